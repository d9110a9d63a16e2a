/*
 * Turns two JSON files of the data folder into tables indexed by language and then by entry or
 * app. The load functions read a file afresh and throw JsonFileError at the first broken rule, so
 * a table that is returned is complete. The shared functions run the same load through DataCache
 * for callers that only read. The content check calls load directly and turns what it throws into
 * lines of the problem list.
 */
#include "catalogue/catalogue_content.h"

#include <filesystem>

#include "core/picture_file.h"
#include "localization/text_rules.h"
#include "data/data_folder.h"
#include "data/json_file.h"

namespace ct {

namespace {

std::string nonEmptyText(const JsonAt& v, const char* what) {
  std::string s = v.string();
  if (s.empty()) v.fail(std::string("expected a non-empty ") + what);
  return s;
}

// `count` non-empty texts.
std::vector<std::string> textList(const JsonAt& list, size_t count) {
  std::vector<std::string> out;
  list.list(count, "texts").eachElement([&](const JsonAt& e) { out.push_back(nonEmptyText(e, "text")); });
  return out;
}

// T must offer a static kFile and load: kFile with the folder names the cache entry, and load
// fills it.
template <class T>
std::shared_ptr<const T> cached(const std::string& dataDir) {
  return DataCache::get<T>(dataDir, T::kFile, [&] { return T::load(dataDir); });
}

}  // namespace

CatalogueTitles CatalogueTitles::load(const std::string& dataDir) {
  const auto doc = readDataFile(dataDir, kFile);
  const JsonAt root(doc, kFile);
  // The count is checked before any member is read; as each member then adds one text to every
  // language's column, all columns end with exactly kEntries texts.
  if (!doc.is_object() || doc.size() != static_cast<size_t>(kEntries))
    root.fail("expected the " + std::to_string(kEntries) + " catalogue titles, entry 0 first");
  CatalogueTitles t;
  for (auto& column : t.titles) column.reserve(kEntries);
  // The file's order is the entry order. An empty title is the string catalog's to name.
  root.eachMember([&](const std::string&, const JsonAt& texts) {
    // The same i picks the column and the name looked up in the file, so kLanguageNames must stay
    // in LanguageKey order.
    for (int i = 0; i < kLanguageCount; ++i) t.titles[i].push_back(texts[kLanguageNames[i]].string());
  });
  return t;
}

std::shared_ptr<const CatalogueTitles> CatalogueTitles::shared(const std::string& dataDir) {
  return cached<CatalogueTitles>(dataDir);
}

OtherApps OtherApps::load(const std::string& dataDir) {
  const auto doc = readDataFile(dataDir, kFile);
  const JsonAt root = JsonAt(doc, kFile).object({"comment", "icons", "stores", "titles", "descriptions"});
  OtherApps a;
  root["icons"].list(kApps, "picture paths").eachElement([&](const JsonAt& icon) {
    a.icons.push_back(nonEmptyText(icon, "picture path"));
  });
  root["stores"].list(kApps, "web addresses").eachElement([&](const JsonAt& store) {
    std::string url = nonEmptyText(store, "web address");
    // A store page goes to the system browser: a web address, never a file or a program.
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) store.fail("expected a web address");
    a.stores.push_back(std::move(url));
  });
  for (int i = 0; i < kLanguageCount; ++i) {
    a.titles[i] = textList(root["titles"][kLanguageNames[i]], kApps);
    a.descriptions[i] = textList(root["descriptions"][kLanguageNames[i]], kApps);
  }
  return a;
}

std::shared_ptr<const OtherApps> OtherApps::shared(const std::string& dataDir) { return cached<OtherApps>(dataDir); }

void checkCatalogueContent(const std::string& dataDir, std::vector<std::string>& problems) {
  // The titles' own rules are the string catalog's, checked with it; here only what the
  // catalogue needs of them.
  try {
    // Run only for what it throws; the table is dropped. One fault at most is reported here, since
    // load stops at the first.
    CatalogueTitles::load(dataDir);
  } catch (const JsonFileError& e) {
    problems.push_back(e.what());
  }
  // A try of its own, so that a fault in the titles doesn't hide those of the other apps.
  try {
    const OtherApps apps = OtherApps::load(dataDir);
    // Unlike load's faults, these are all collected: a bad third picture gives
    // "content/other_apps.json: icons[2]: " and the reason, and the loop goes on.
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
  } catch (const JsonFileError& e) {
    problems.push_back(e.what());
  }
}

}  // namespace ct
