#include "localization/ui_text_table.h"

#include <filesystem>

#include "localization/string_catalog.h"
#include "data/data_folder.h"
#include "data/json_file.h"

namespace ct {

UiTextTable UiTextTable::load(const std::string& dataDir) {
  const std::string shown = kFile;
  Json doc;
  try {
    doc = readJsonFile((std::filesystem::path(dataDir) / kFile).string(), shown);
  } catch (const JsonFileError& e) {
    throw UiTextTableError(e.what());
  }
  auto fail = [&](const std::string& what) { throw UiTextTableError(shown + ": " + what); };
  if (!doc.is_object() || !doc.contains("columns") || !doc.contains("rows"))
    fail("expected an object with \"columns\" and \"rows\"");
  const Json& columns = doc["columns"];
  if (!columns.is_array() || columns.size() != kAddedLanguages.size())
    fail("\"columns\" must list the 21 added languages");
  for (size_t i = 0; i < kAddedLanguages.size(); ++i)
    if (!columns[i].is_string() || columns[i].get<std::string>() != kAddedLanguages[i])
      fail("column " + std::to_string(i) + " must be \"" + std::string(kAddedLanguages[i]) + "\"");
  const Json& rows = doc["rows"];
  if (!rows.is_array() || rows.size() != kRows) fail("\"rows\" must hold " + std::to_string(kRows) + " rows");

  UiTextTable t;
  for (size_t r = 0; r < rows.size(); ++r) {
    const std::string where = "row " + std::to_string(r);
    const Json& row = rows[r];
    if (!row.is_object()) fail(where + ": expected an object");
    for (auto& [k, v] : row.items()) {
      if (k != "key" && !parseLanguageKey(k).has_value()) fail(where + ": unknown key '" + k + "'");
      if (auto l = parseLanguageKey(k); l && isCore(*l)) fail(where + ": " + k + " is not an added language");
      if (!v.is_string()) fail(where + "." + k + ": expected a string");
    }
    UiTextRow out;
    if (!row.contains("key")) fail(where + ": no \"key\"");
    out.key = row["key"].get<std::string>();
    for (size_t i = 0; i < kAddedLanguages.size(); ++i) {
      const std::string lang(kAddedLanguages[i]);
      if (!row.contains(lang)) fail(where + ": no " + lang + " text");
      out.texts[i] = row[lang].get<std::string>();
    }
    t.rows_.push_back(std::move(out));
  }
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
      if (const int row = table->match(english); row >= 0)
        return table->rows()[row].texts[index(lang) - kCoreLanguageCount];
    } catch (const UiTextTableError&) {
      return std::nullopt;
    }
  }
  const StringCatalog::Entry* entry = StringCatalog::shared(dataDir)->find(english);
  if (!entry) return std::nullopt;
  if (lang == LanguageKey::English) return entry->texts[index(lang)].value_or(english);
  return entry->texts[index(lang)];
}

}  // namespace ct
