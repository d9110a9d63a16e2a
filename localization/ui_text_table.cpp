/*
 * Loads the table of added-language texts and looks them up by their English key. load checks the
 * column list and the members of each row before it copies the row, and shared keeps one table per
 * data folder. interfaceText joins the table with the string catalog: an added language tries the
 * table first, a core language goes straight to the catalog.
 */
#include "localization/ui_text_table.h"

#include "localization/string_catalog.h"
#include "data/data_folder.h"
#include "data/json_file.h"

namespace ct {

UiTextTable UiTextTable::load(const std::string& dataDir) {
  const Json doc = readDataFile(dataDir, kFile);
  const JsonAt root = JsonAt(doc, kFile).object({"columns", "rows"});
  const JsonAt columns = root["columns"].list(kAddedLanguageCount, "added languages");
  for (size_t i = 0; i < kAddedLanguages.size(); ++i)
    if (columns[i].string() != kAddedLanguages[i]) columns[i].fail("expected \"" + std::string(kAddedLanguages[i]) + "\"");
  UiTextTable t;
  root["rows"].list(kRows, "rows").eachElement([&](const JsonAt& row) {
    row.eachMember([](const std::string& k, const JsonAt& v) {
      if (k == "key") return;
      const auto lang = parseLanguageKey(k);
      // fail has to throw here, because the next line dereferences lang.
      if (!lang) v.fail("'" + k + "' is no language key");
      if (isCore(*lang)) v.fail(k + " is not an added language: its texts are in " + StringCatalog::kFolder + "/");
    });
    UiTextRow out;
    out.key = row["key"].string();
    for (size_t i = 0; i < kAddedLanguages.size(); ++i) out.texts[i] = row[kAddedLanguages[i]].string();
    t.rows_.push_back(std::move(out));
  });
  return t;
}

std::shared_ptr<const UiTextTable> UiTextTable::shared(const std::string& dataDir) {
  return DataCache::get<UiTextTable>(dataDir, kFile, [&] { return load(dataDir); });
}

int UiTextTable::match(const std::string& english) const {
  // Every key is compared, no early exit: where two keys are equal the later row wins.
  int found = -1;
  for (size_t r = 0; r < rows_.size(); ++r)
    if (rows_[r].key == english) found = static_cast<int>(r);
  return found;
}

std::optional<std::string> interfaceText(const std::string& dataDir, const std::string& english, LanguageKey lang) {
  if (!isCore(lang)) {
    try {
      const auto table = UiTextTable::shared(dataDir);
      // The table's texts start at Danish, so the core count is taken off: Danish is 11 - 11 = 0,
      // Romanian 31 - 11 = 20. Without a matching row the catalog is tried next.
      if (const int row = table->match(english); row >= 0)
        return table->rows()[row].texts[index(lang) - kCoreLanguageCount];
    } catch (const JsonFileError&) {
      // An unreadable table ends the lookup without trying the catalog.
      return std::nullopt;
    }
  }
  const StringCatalog::Entry* entry = StringCatalog::shared(dataDir)->find(english);
  if (!entry) return std::nullopt;
  // The entry's key is itself the English text, so it serves when the entry gives no English of
  // its own.
  if (lang == LanguageKey::English) return entry->texts[index(lang)].value_or(english);
  return entry->texts[index(lang)];
}

}  // namespace ct
