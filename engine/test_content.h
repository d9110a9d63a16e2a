// A test's content file (content/<test>.json): its numbers and its texts per language, read
// once per run and shared by every visit of the test's screen.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/json_type.h"

#include "engine/test_kind.h"

namespace ct {

struct TestContent {
  int questionLimit = 0;
  int firstQuestionIndex = 0;
  int counterTotal = 0;
  int resultSlots = 0;
  std::vector<ResultBand> bands;
  std::vector<Color> colors;  // empty: the common cycle
  // Per language, in LanguageKey order; absent for languages the test does not hold.
  std::array<std::optional<std::vector<std::string>>, kLanguageCount> questions, results;
};

// The content of one parsed file, uncached; throws JsonFileError naming `file` and the place.
TestContent readTestContent(const Json& doc, const std::string& file);

// Reads and caches a content file; null with *error set ("FILE: problem") when it cannot.
std::shared_ptr<const TestContent> loadTestContent(const std::string& dataDir, const std::string& file,
                                                   std::string* error);

}  // namespace ct
