// Scenario files: plain-text scripts that drive a headless run step by step and check what the
// app shows. Exit status 0 when every expectation holds, 1 at the first that does not, 2 when the
// scenario file itself is wrong.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "runtime/runtime.h"

namespace ct {

struct ScenarioStep {
  int line = 0;
  std::vector<std::string> words;  // the command and its arguments, quotes removed
};

struct ScenarioParse {
  std::vector<ScenarioStep> steps;
  std::vector<std::string> errors;  // "FILE:LINE: message"
};

ScenarioParse parseScenario(const std::string& text, const std::string& file);

// The most frames one `frames` or `seconds` step may run: a typo in a number ends the run with a
// message instead of running for ever.
inline constexpr long kMaxFramesPerStep = 10'000'000;

class ScenarioRunner {
 public:
  ScenarioRunner(Runtime& runtime, std::ostream& out, std::ostream& err)
      : rt_(runtime), out_(out), err_(err) {}
  // Runs the file; returns the exit status.
  int run(const std::string& path);
  int runText(const std::string& text, const std::string& file);

 private:
  Runtime& rt_;
  std::ostream& out_;
  std::ostream& err_;
};

}  // namespace ct
