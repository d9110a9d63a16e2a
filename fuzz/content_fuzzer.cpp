// A test content file: read with its place in every message, then every text checked as
// --check does, for the kind of test the first byte picks.
#include <string>
#include <vector>

#include "engine/content_check.h"
#include "engine/test_content.h"
#include "engine/test_kind.h"
#include "data/json_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto& kinds = ct::allTestKinds();
  const ct::TestKind& kind = kinds[data[0] % kinds.size()];
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    auto content = ct::readTestContent(ct::parseJsonText(text, "content/fuzz.json"), "content/fuzz.json");
    std::vector<std::string> problems;
    ct::checkTestTexts(kind, content, problems);
  } catch (const ct::JsonFileError&) {
  }
  return 0;
}
