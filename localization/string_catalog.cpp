/*
 * Builds a map from English text to translations out of a folder of JSON files and answers lookups
 * in it. load works file by file, entry by entry and text by text, each level wrapped in noting,
 * so that a problem costs only the part it sits in. shared keeps one loaded catalog per data
 * folder for find to search.
 */
#include "localization/string_catalog.h"

#include <algorithm>
#include <filesystem>

#include "core/class_registry.h"
#include "data/data_folder.h"
#include "data/json_file.h"

namespace ct {

namespace fs = std::filesystem;

namespace {

// Runs `read`; a problem it meets becomes a line of `problems` and the rest is read on.
template <class Read>
void noting(std::vector<std::string>& problems, Read&& read) {
  try {
    read();
  } catch (const JsonFileError& e) {
    problems.push_back(e.what());
  }
}

}  // namespace

StringCatalog StringCatalog::load(const std::string& dataDir) {
  StringCatalog c;
  const fs::path folder = fs::path(dataDir) / kFolder;
  std::error_code ec;
  for (auto& e : fs::directory_iterator(folder, ec))
    if (e.is_regular_file() && e.path().extension() == ".json") c.files_.push_back(e.path().filename().string());
  if (ec) c.problems_.push_back(std::string(kFolder) + ": cannot read the folder: " + ec.message());
  // Directory order is unspecified and the first definition of a text counts, so sorting fixes
  // which file wins: a.json beats b.json.
  std::sort(c.files_.begin(), c.files_.end());
  for (std::string& name : c.files_) {
    name = std::string(kFolder) + "/" + name;
    noting(c.problems_, [&] {
      const Json doc = readDataFile(dataDir, name);
      const JsonAt file(doc, name);
      if (!doc.is_object()) file.fail("expected an object of \"<English text>\": {language: text}");
      file.eachMember([&](const std::string& english, const JsonAt& texts) {
        noting(c.problems_, [&] {
          if (auto it = c.entries_.find(english); it != c.entries_.end())
            texts.fail("already defined in " + it->second.file);
          if (!texts.json().is_object()) texts.fail("expected an object of language: text");
          Entry entry;
          entry.file = name;
          texts.eachMember([&](const std::string& lang, const JsonAt& text) {
            noting(c.problems_, [&] {
              const auto key = parseLanguageKey(lang);
              if (!key) text.fail("unknown language '" + lang + "'");
              // Set before string() throws on a value that is no string, so the mark survives
              // while the text stays empty.
              entry.malformed[index(*key)] = !text.json().is_string();
              entry.texts[index(*key)] = text.string();
            });
          });
          // Reached even when some texts failed, since the inner noting caught them: an entry with
          // one unknown language keeps its other texts.
          c.entries_.emplace(english, std::move(entry));
        });
      });
    });
  }
  return c;
}

std::shared_ptr<const StringCatalog> StringCatalog::shared(const std::string& dataDir) {
  return DataCache::get<StringCatalog>(dataDir, kFolder, [&] { return load(dataDir); });
}

const StringCatalog::Entry* StringCatalog::find(const std::string& english) const {
  auto it = entries_.find(english);
  return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace ct
