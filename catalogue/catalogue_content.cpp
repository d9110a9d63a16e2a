#include "catalogue/catalogue_content.h"

#include <filesystem>

#include "core/picture_file.h"
#include "localization/text_rules.h"
#include "data/data_folder.h"
#include "data/json_file.h"

namespace ct {

namespace {

Json readContent(const std::string& dataDir, const char* file) {
  try {
    return readJsonFile((std::filesystem::path(dataDir) / file).string(), file);
  } catch (const JsonFileError& e) {
    throw CatalogueContentError(e.what());
  }
}

// One language's list of `count` non-empty strings under doc[group][language].
std::vector<std::string> textList(const Json& doc, const char* file, const char* group,
                                  std::string_view language, size_t count) {
  const std::string where = std::string(file) + ": " + group + "." + std::string(language);
  if (!doc.contains(group) || !doc[group].is_object() || !doc[group].contains(std::string(language)))
    throw CatalogueContentError(where + ": missing");
  const auto& list = doc[group][std::string(language)];
  if (!list.is_array() || list.size() != count)
    throw CatalogueContentError(where + ": expected a list of " + std::to_string(count) + " texts");
  std::vector<std::string> out;
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i].is_string() || list[i].get<std::string>().empty())
      throw CatalogueContentError(where + "[" + std::to_string(i) + "]: expected a non-empty text");
    out.push_back(list[i].get<std::string>());
  }
  return out;
}

template <class T>
std::shared_ptr<const T> cached(const std::string& dataDir) {
  return DataCache::get<T>(dataDir, T::kFile, [&] { return T::load(dataDir); });
}

}  // namespace

CatalogueTitles CatalogueTitles::load(const std::string& dataDir) {
  const auto doc = readContent(dataDir, kFile);
  if (!doc.is_object() || doc.size() != static_cast<size_t>(kEntries))
    throw CatalogueContentError(std::string(kFile) + ": expected the " + std::to_string(kEntries) +
                                " catalogue titles, entry 0 first");
  CatalogueTitles t;
  for (auto& column : t.titles) column.reserve(kEntries);
  int entry = 0;
  // The file's order is the entry order.
  for (auto& [english, texts] : doc.items()) {
    const std::string where = std::string(kFile) + ": entry " + std::to_string(entry) + " \"" + english + "\"";
    for (int i = 0; i < kLanguageCount; ++i) {
      const std::string lang(kLanguageNames[i]);
      if (!texts.is_object() || !texts.contains(lang) || !texts[lang].is_string() ||
          texts[lang].get<std::string>().empty())
        throw CatalogueContentError(where + ": no title in " + lang);
      t.titles[i].push_back(texts[lang].get<std::string>());
    }
    ++entry;
  }
  return t;
}

std::shared_ptr<const CatalogueTitles> CatalogueTitles::shared(const std::string& dataDir) {
  return cached<CatalogueTitles>(dataDir);
}

OtherApps OtherApps::load(const std::string& dataDir) {
  const auto doc = readContent(dataDir, kFile);
  OtherApps a;
  const auto* icons = doc.is_object() && doc.contains("icons") ? &doc["icons"] : nullptr;
  if (!icons || !icons->is_array() || icons->size() != static_cast<size_t>(kApps))
    throw CatalogueContentError(std::string(kFile) + ": icons: expected a list of " + std::to_string(kApps) + " picture paths");
  for (const auto& icon : *icons) {
    if (!icon.is_string() || icon.get<std::string>().empty())
      throw CatalogueContentError(std::string(kFile) + ": icons[" + std::to_string(a.icons.size()) + "]: expected a picture path");
    a.icons.push_back(icon.get<std::string>());
  }
  for (int i = 0; i < kLanguageCount; ++i) {
    a.titles[i] = textList(doc, kFile, "titles", kLanguageNames[i], kApps);
    a.descriptions[i] = textList(doc, kFile, "descriptions", kLanguageNames[i], kApps);
  }
  return a;
}

std::shared_ptr<const OtherApps> OtherApps::shared(const std::string& dataDir) { return cached<OtherApps>(dataDir); }

void checkCatalogueContent(const std::string& dataDir, std::vector<std::string>& problems) {
  // The titles' own rules are the string catalog's, checked with it; here only what the
  // catalogue needs of them.
  try {
    CatalogueTitles::load(dataDir);
  } catch (const CatalogueContentError& e) {
    problems.push_back(e.what());
  }
  try {
    const OtherApps apps = OtherApps::load(dataDir);
    for (size_t n = 0; n < apps.icons.size(); ++n) {
      if (std::string why = pictureFileProblem(dataDir, apps.icons[n]); !why.empty())
        problems.push_back(std::string(OtherApps::kFile) + ": icons[" + std::to_string(n) + "]: " + why);
    }
    for (int i = 0; i < kLanguageCount; ++i) {
      const auto lang = static_cast<LanguageKey>(i);
      for (auto [group, list] : {std::pair{"titles", &apps.titles[i]}, std::pair{"descriptions", &apps.descriptions[i]}})
        for (size_t n = 0; n < list->size(); ++n)
          // App names such as "IQ" may keep Latin letters beside the language's own script.
          if (auto why = textProblem(lang, (*list)[n], LatinWords::Allowed); !why.empty())
            problems.push_back(std::string(OtherApps::kFile) + ": " + group + "." + std::string(name(lang)) + "[" +
                               std::to_string(n) + "] " + why);
    }
  } catch (const CatalogueContentError& e) {
    problems.push_back(e.what());
  }
}

}  // namespace ct
