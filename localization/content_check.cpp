#include "localization/content_check.h"

#include <map>
#include <optional>

#include "data/json_file.h"
#include "localization/language_key.h"
#include "localization/language_names.h"
#include "localization/string_catalog.h"
#include "localization/text_rules.h"
#include "localization/ui_text_table.h"

namespace ct {

namespace {

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// Returns the table for the catalog's checks, or none when it cannot be read.
std::optional<UiTextTable> checkTable(const std::string& dataDir, std::vector<std::string>& problems) {
  std::optional<UiTextTable> table;
  try {
    table = UiTextTable::load(dataDir);
  } catch (const JsonFileError& e) {
    problems.push_back(e.what());
    return table;
  }
  const std::string file = UiTextTable::kFile;
  std::map<std::string, size_t> firstRow;
  const auto& rows = table->rows();
  for (size_t r = 0; r < rows.size(); ++r) {
    const std::string where = file + ": row " + std::to_string(r) + " " + quoted(rows[r].key);
    if (auto why = textProblem(LanguageKey::English, rows[r].key); !why.empty())
      problems.push_back(where + ": the key " + why);
    for (int i = 0; i < kAddedLanguageCount; ++i) {
      const auto lang = static_cast<LanguageKey>(kCoreLanguageCount + i);
      if (auto why = textProblem(lang, rows[r].texts[i]); !why.empty())
        problems.push_back(where + ": " + std::string(name(lang)) + " " + why);
    }
    // The later of two equal keys hides the earlier row, so both must say the same.
    auto [it, fresh] = firstRow.emplace(rows[r].key, r);
    if (!fresh && rows[it->second].texts != rows[r].texts)
      problems.push_back(where + ": repeats the key of row " + std::to_string(it->second) +
                         " with other texts; only this row is ever shown");
  }
  return table;
}

void checkCatalog(const std::string& dataDir, const std::optional<UiTextTable>& table,
                  std::vector<std::string>& problems) {
  const StringCatalog catalog = StringCatalog::load(dataDir);
  problems.insert(problems.end(), catalog.problems().begin(), catalog.problems().end());
  if (catalog.files().empty() && catalog.problems().empty())
    problems.push_back(std::string(StringCatalog::kFolder) + ": no string files");
  for (const auto& [english, entry] : catalog.entries()) {
    const std::string where = entry.file + ": " + quoted(english);
    const bool tableKey = table && table->match(english) >= 0;
    const auto& en = entry.texts[index(LanguageKey::English)];
    if (!en || *en != english) problems.push_back(where + ": the English text must equal the entry's key");
    std::string missing;
    for (int i = 0; i < kLanguageCount; ++i) {
      const auto lang = static_cast<LanguageKey>(i);
      const std::string langName(name(lang));
      const auto& text = entry.texts[i];
      if (!text) {
        // A label takes its core texts from here always, its added ones unless the table has the key.
        // A text of the wrong type has its own line already.
        // Without a table (its own line says why) the added languages cannot be judged.
        if ((isCore(lang) || (table && !tableKey)) && !entry.malformed[i]) missing += (missing.empty() ? "" : ", ") + langName;
        continue;
      }
      if (!isCore(lang) && tableKey)
        problems.push_back(where + ": " + langName +
                           " is never shown: the interface text table supplies the added languages of this key");
      // Titles may keep a Latin loanword beside their own script.
      if (auto why = textProblem(lang, *text, LatinWords::Allowed); !why.empty())
        problems.push_back(where + ": " + langName + " " + why);
    }
    if (!missing.empty()) problems.push_back(where + ": no text in " + missing);
  }
}

void checkLanguageNames(const std::string& dataDir, std::vector<std::string>& problems) {
  LanguageNames names;
  try {
    names = loadLanguageNames(dataDir);
  } catch (const JsonFileError& e) {
    problems.push_back(e.what());
    return;
  }
  for (int i = 0; i < kLanguageCount; ++i) {
    const auto lang = static_cast<LanguageKey>(i);
    if (auto why = textProblem(lang, names[i]); !why.empty())
      problems.push_back(std::string(kLanguageNamesFile) + ": " + std::string(name(lang)) + " " + why);
  }
}

}  // namespace

void checkLocalizationContent(const std::string& dataDir, std::vector<std::string>& problems) {
  const auto table = checkTable(dataDir, problems);
  checkCatalog(dataDir, table, problems);
  checkLanguageNames(dataDir, problems);
}

}  // namespace ct
