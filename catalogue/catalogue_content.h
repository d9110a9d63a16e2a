// The catalogue module's shipped texts: the 26 test titles of the catalogue (from the string
// catalog's content/strings/test_titles.json, in file order) and the five other apps of the
// maker that the promotion panel and the house ad present (content/other_apps.json).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "localization/language_key.h"

namespace ct {

// Titles indexed by LanguageKey, then by entry number (0..25).
struct CatalogueTitles {
  static constexpr const char* kFile = "content/strings/test_titles.json";
  static constexpr int kEntries = 26;
  std::array<std::vector<std::string>, kLanguageCount> titles;

  // Throws JsonFileError ("FILE: PATH: problem") when the file is missing or incomplete.
  static CatalogueTitles load(const std::string& dataDir);
  // The same, read once per data folder.
  static std::shared_ptr<const CatalogueTitles> shared(const std::string& dataDir);
};

// Icons, store pages, titles and download invitations of the maker's other apps; the texts indexed by
// LanguageKey, then by app (0..4). The menu's panel reads only the core languages' entries, the
// house ad every language's.
struct OtherApps {
  static constexpr const char* kFile = "content/other_apps.json";
  static constexpr int kApps = 5;
  std::vector<std::string> icons;   // picture paths in the data folder
  std::vector<std::string> stores;  // the apps' store pages (web addresses)
  std::array<std::vector<std::string>, kLanguageCount> titles, descriptions;

  static OtherApps load(const std::string& dataDir);
  static std::shared_ptr<const OtherApps> shared(const std::string& dataDir);
};

// The content check of --check and the tests: both files complete, every text written by the
// rules of its language.
void checkCatalogueContent(const std::string& dataDir, std::vector<std::string>& problems);

}  // namespace ct
