// Every text the app ships, in screens/ and content/, is drawn by a font that has each of its
// characters (no missing-glyph boxes), and the configuration check passes on the shipped data.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "app/app.h"
#include "app/data_location.h"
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
