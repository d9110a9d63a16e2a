// Every text the app ships, in screens/ and content/, is drawn by a font that has each of its
// characters (no missing-glyph boxes), and the configuration check passes on the shipped data.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/app.h"
#include "localization/language_key.h"
#include "platform/json_file.h"
#include "support/shipped_texts.h"
#include "platform/text_renderer.h"

namespace ct {
namespace {

namespace fs = std::filesystem;

TEST(ShippedTexts, EveryCharacterHasAGlyph) {
  const fs::path root = CT_SOURCE_DIR;
  int texts = 0;
  std::vector<std::string> failures;
  for (const char* dir : {"content", "screens"}) {
    for (auto& e : fs::recursive_directory_iterator(root / dir)) {
      if (e.path().extension() != ".json") continue;
      Json doc = readJsonFile(e.path().string());
      testing::eachString(doc, "English", [&](const std::string& text, const std::string& language) {
        ++texts;
        std::string missing;
        if (!fontCovers(text, language, &missing))
          failures.push_back(fs::relative(e.path(), root).string() + " (" + language + "): '" + missing + "' in " + text);
      });
    }
  }
  EXPECT_GT(texts, 20000);
  EXPECT_FALSE(fontCovers("A \U00013000", "English"));  // the check does find a missing glyph
  for (size_t i = 0; i < failures.size() && i < 20; ++i) ADD_FAILURE() << failures[i];
}

TEST(ShippedTexts, TheConfigurationCheckPasses) {
  ClassRegistry registry;
  registerAllTypes(registry);
  auto problems = checkConfiguration(registry, CT_SOURCE_DIR);
  for (auto& p : problems) ADD_FAILURE() << p;
}

}  // namespace
}  // namespace ct
