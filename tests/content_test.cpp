// Every text the app ships, in screens/ and content/, is drawn by a font that has each of its
// characters (no missing-glyph boxes), the configuration check passes on the shipped data, and
// texts that must agree across results do so in every language.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "app/app.h"
#include "app/data_location.h"
#include "engine/test_content.h"
#include "localization/han_face.h"
#include "localization/language_key.h"
#include "data/json_file.h"
#include "support/shipped_texts.h"
#include "sdl/text_renderer.h"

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
        if (!fontCovers(text, hanFaceFor(language), &missing))
          failures.push_back(fs::relative(e.path(), root).string() + " (" + language + "): '" + missing + "' in " + text);
      });
    }
  }
  EXPECT_GT(texts, 20000);
  EXPECT_FALSE(fontCovers("A \U00013000", HanFace::SC));  // the check does find a missing glyph
  for (size_t i = 0; i < failures.size() && i < 20; ++i) ADD_FAILURE() << failures[i];
}

TEST(ShippedTexts, TheConfigurationCheckPasses) {
  ClassRegistry registry;
  registerAllTypes(registry);
  auto problems = checkConfiguration(registry, CT_SOURCE_DIR);
  for (auto& p : problems) ADD_FAILURE() << p;
}

// A text's first sentence with the mark that ends it: a full stop (".", "。", "।"), or in Thai,
// which writes none, the blank after it. Empty when the text has no such mark.
std::string openingSentence(const std::string& text, LanguageKey language) {
  const std::vector<std::string_view> stops =
      language == LanguageKey::Thai ? std::vector<std::string_view>{" "} : std::vector<std::string_view>{".", "。", "।"};
  size_t end = std::string::npos;
  for (std::string_view stop : stops) {
    const size_t at = text.find(stop);
    if (at != std::string::npos) end = std::min(end, at + stop.size());
  }
  return end == std::string::npos ? std::string() : text.substr(0, end);
}

// The manager test's two low results bring the same news first: a rewording of one of them in
// any language must keep the other's opening.
TEST(ShippedTexts, ManagerTestLowResultsOpenWithTheSameSentence) {
  std::string error;
  const auto content = loadTestContent(CT_SOURCE_DIR, "content/test12.json", &error);
  ASSERT_TRUE(content) << error;
  for (int i = 0; i < kLanguageCount; ++i) {
    const auto language = static_cast<LanguageKey>(i);
    const auto& results = content->results[i];
    ASSERT_TRUE(results && results->size() >= 2) << name(language);
    const std::string opening = openingSentence((*results)[0], language);
    EXPECT_FALSE(opening.empty()) << name(language) << ": " << (*results)[0];
    EXPECT_EQ(opening, openingSentence((*results)[1], language)) << name(language);
  }
}

TEST(DataFolder, CandidatesComeInOrderAndTheFirstWithTheDataWins) {
  using Env = std::map<std::string, std::string>;
  const std::string share = (fs::path("/opt/ct/bin") / CT_INSTALL_DATA_FROM_BIN).lexically_normal().string();
  struct Case {
    Env env;
    std::string executable;
    std::vector<std::string> candidates;
  } cases[] = {
      {{{"CT_DATA_DIR", "/data"}, {"HOME", "/home/u"}}, "/opt/ct/bin/careertests", {"/data"}},
      {{{"HOME", "/home/u"}},
       "/opt/ct/bin/careertests",
       {"/opt/ct/bin", share, "/home/u/.local/share/careertests", "/usr/local/share/careertests",
        "/usr/share/careertests"}},
      // Relative XDG entries are ignored; empty ones mean the default.
      {{{"CT_DATA_DIR", ""}, {"XDG_DATA_HOME", "/x"}, {"XDG_DATA_DIRS", "/a:rel/b:/c"}},
       "/opt/ct/bin/careertests",
       {"/opt/ct/bin", share, "/x/careertests", "/a/careertests", "/c/careertests"}},
      {{{"XDG_DATA_HOME", "rel"}, {"XDG_DATA_DIRS", ""}},
       "",
       {"/usr/local/share/careertests", "/usr/share/careertests"}},
  };
  for (const Case& c : cases) {
    auto env = [&](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(dataFolderCandidates(env, c.executable), c.candidates) << c.executable;
  }

  // A build-tree binary (this test's own) runs on its sources, after the folders beside it.
  auto none = [](const char*) -> const char* { return nullptr; };
  const auto own = dataFolderCandidates(none, executablePath());
  ASSERT_GE(own.size(), 3u);
  EXPECT_EQ(own[2], CT_SOURCE_DIR);
  EXPECT_EQ(findDataFolder(own), CT_SOURCE_DIR);
  EXPECT_EQ(findDataFolder({"/nonexistent", CT_SOURCE_DIR "/screens", CT_SOURCE_DIR}), CT_SOURCE_DIR);
  EXPECT_EQ(findDataFolder({"/nonexistent"}), std::nullopt);
}

}  // namespace
}  // namespace ct
