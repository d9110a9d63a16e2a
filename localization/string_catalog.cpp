#include "localization/string_catalog.h"

#include <algorithm>
#include <filesystem>

#include "core/class_registry.h"
#include "data/data_folder.h"
#include "data/json_file.h"

namespace ct {

namespace fs = std::filesystem;

StringCatalog StringCatalog::load(const std::string& dataDir) {
  StringCatalog c;
  const fs::path folder = fs::path(dataDir) / kFolder;
  std::error_code ec;
  for (auto& e : fs::directory_iterator(folder, ec))
    if (e.is_regular_file() && e.path().extension() == ".json") c.files_.push_back(e.path().filename().string());
  if (ec) c.problems_.push_back(std::string(kFolder) + ": cannot read the folder: " + ec.message());
  std::sort(c.files_.begin(), c.files_.end());
  for (std::string& name : c.files_) {
    const std::string shown = std::string(kFolder) + "/" + name;
    name = shown;
    Json doc;
    try {
      doc = readJsonFile((folder / fs::path(shown).filename()).string(), shown);
    } catch (const JsonFileError& err) {
      c.problems_.push_back(err.what());
      continue;
    }
    if (!doc.is_object()) {
      c.problems_.push_back(shown + ": expected an object of \"<English text>\": {language: text}");
      continue;
    }
    for (auto& [english, texts] : doc.items()) {
      const std::string where = shown + ": \"" + english + "\"";
      if (!texts.is_object()) {
        c.problems_.push_back(where + ": expected an object of language: text");
        continue;
      }
      if (auto it = c.entries_.find(english); it != c.entries_.end()) {
        c.problems_.push_back(where + ": already defined in " + it->second.file);
        continue;
      }
      Entry entry;
      entry.file = shown;
      for (auto& [lang, text] : texts.items()) {
        auto key = parseLanguageKey(lang);
        if (!key) c.problems_.push_back(where + ": unknown language '" + lang + "'");
        else if (!text.is_string()) c.problems_.push_back(where + "." + lang + ": expected a string");
        else entry.texts[index(*key)] = text.get<std::string>();
      }
      c.entries_.emplace(english, std::move(entry));
    }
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
