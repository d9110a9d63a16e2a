// Interface and title texts by their English text, for the `"text": "<English>"` shorthand of
// the Language label: every JSON file in content/strings/ maps an English text to its
// translations, {"<English>": {"English": ..., "Spanish": ..., ...}}. Loaded once per data folder.
#pragma once

#include <array>
#include <bitset>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "localization/language_key.h"

namespace ct {

class StringCatalog {
 public:
  static constexpr const char* kFolder = "content/strings";

  struct Entry {
    std::string file;  // where it is defined, e.g. "content/strings/interface.json"
    std::array<std::optional<std::string>, kLanguageCount> texts;
    std::bitset<kLanguageCount> malformed;  // given, but no string: among problems() already
  };

  // Reads every *.json of content/strings/ under `dataDir` in name order. Problems of shape
  // (bad JSON, an unknown language, a text that is no string, a key defined twice) go to
  // problems() and leave the rest usable; the first definition of a key counts.
  static StringCatalog load(const std::string& dataDir);
  // The same, read once per data folder.
  static std::shared_ptr<const StringCatalog> shared(const std::string& dataDir);

  const Entry* find(const std::string& english) const;
  const std::map<std::string, Entry>& entries() const { return entries_; }
  const std::vector<std::string>& problems() const { return problems_; }
  const std::vector<std::string>& files() const { return files_; }

 private:
  std::map<std::string, Entry> entries_;
  std::vector<std::string> problems_;
  std::vector<std::string> files_;
};

}  // namespace ct
