/*
 * Reads the languages' own names into an array ordered by LanguageKey, so that names[index(key)]
 * is the name of that key, and shares one loaded copy per data folder through DataCache.
 */
#include "localization/language_names.h"

#include "data/data_folder.h"
#include "data/json_file.h"

namespace ct {

LanguageNames loadLanguageNames(const std::string& dataDir) {
  const Json doc = readDataFile(dataDir, kLanguageNamesFile);
  const JsonAt root = JsonAt(doc, kLanguageNamesFile).object(kLanguageNames);
  LanguageNames names;
  for (int i = 0; i < kLanguageCount; ++i) names[i] = root[kLanguageNames[i]].string();
  return names;
}

std::shared_ptr<const LanguageNames> sharedLanguageNames(const std::string& dataDir) {
  return DataCache::get<LanguageNames>(dataDir, kLanguageNamesFile, [&] { return loadLanguageNames(dataDir); });
}

}  // namespace ct
