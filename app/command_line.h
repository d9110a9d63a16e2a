// The command line, read apart from running it: what to do, or why it cannot be done.
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace ct {

enum class Action { Run, Help, Version, Check, ListScreens };

struct CommandLine {
  Action action = Action::Run;
  std::string screen;    // empty: the first screen of screens/app.json
  std::string settings;  // empty: the default file (a temporary one when headless)
  std::string script;
  bool headless = false;
  bool operator==(const CommandLine&) const = default;
};

// A command line that cannot run: one line for standard error (no newline) and the exit status.
struct UsageError {
  std::string message;
  int status = 2;
};

// `args` are the arguments after the program's name. Long options take their value as the next
// argument or after '='; of repeated values the last counts. --help and --version end the
// reading, so what follows them is not looked at.
std::variant<CommandLine, UsageError> parseCommandLine(const std::vector<std::string>& args);

// The text of --help and of --version, with their final newline.
const std::string& helpText();
std::string versionText();

}  // namespace ct
