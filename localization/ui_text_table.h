// The built-in interface texts of the 21 added languages: 34 rows, each an English match key
// with one text per added language, kept in content/ui_text_table.json. Loaded once per data
// folder and shared, read-only, by every label of every screen.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "localization/language_key.h"
#include "core/class_registry.h"

namespace ct {

struct UiTextRow {
  std::string key;                                     // the English text a label matches
  std::array<std::string, kAddedLanguageCount> texts;  // Danish .. Romanian
};

class UiTextTable {
 public:
  static constexpr int kRows = 34;
  static constexpr const char* kFile = "content/ui_text_table.json";

  // Reads and checks the shape of the table file under `dataDir`; throws JsonFileError
  // naming the file, the place in it and the problem.
  static UiTextTable load(const std::string& dataDir);
  // The same, read once per data folder; a failure is remembered and thrown again.
  static std::shared_ptr<const UiTextTable> shared(const std::string& dataDir);

  const std::vector<UiTextRow>& rows() const { return rows_; }
  // The row whose key equals `english` exactly, the later of two equal keys; -1 for none.
  int match(const std::string& english) const;

 private:
  std::vector<UiTextRow> rows_;
};

// The text an interface label keyed by `english` shows in `lang`, as a Language label resolves
// it: the table's cell for an added language when the table has the key, else the string
// catalog's text; none when neither has one (or the table cannot be read for an added language).
std::optional<std::string> interfaceText(const std::string& dataDir, const std::string& english, LanguageKey lang);

}  // namespace ct
