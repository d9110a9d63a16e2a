#include "localization/language_names.h"

#include <filesystem>

#include "data/data_folder.h"
#include "data/json_file.h"

namespace ct {

LanguageNames loadLanguageNames(const std::string& dataDir) {
  const std::string file = kLanguageNamesFile;
  Json doc;
  try {
    doc = readJsonFile((std::filesystem::path(dataDir) / file).string(), file);
  } catch (const JsonFileError& e) {
    throw LanguageNamesError(e.what());
  }
  if (!doc.is_object()) throw LanguageNamesError(file + ": expected an object of language: its own name");
  for (auto& [k, v] : doc.items()) {
    if (!parseLanguageKey(k)) throw LanguageNamesError(file + ": unknown language '" + k + "'");
    if (!v.is_string()) throw LanguageNamesError(file + ": " + k + ": expected a string");
  }
  LanguageNames names;
  for (int i = 0; i < kLanguageCount; ++i) {
    const std::string key(kLanguageNames[i]);
    if (!doc.contains(key)) throw LanguageNamesError(file + ": no name for " + key);
    names[i] = doc[key].get<std::string>();
  }
  return names;
}

std::shared_ptr<const LanguageNames> sharedLanguageNames(const std::string& dataDir) {
  return DataCache::get<LanguageNames>(dataDir, kLanguageNamesFile, [&] { return loadLanguageNames(dataDir); });
}

}  // namespace ct
