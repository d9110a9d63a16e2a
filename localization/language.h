// Language: keeps one fixed interface label in the stored interface language. The label holds
// its text in all 32 languages; the added languages come from the built-in interface text
// table when its English text is one of the table's keys.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "localization/language_key.h"
#include "core/class_registry.h"
#include "core/component.h"

namespace ct {

class UiTextTable;

class Language : public Component {
 public:
  static constexpr int kColumnSlots = 50;  // rows 0..33 hold the table, the rest stay empty
  static constexpr int32_t kNoRow = -100;

  Language();
  static void bind(Binder<Language>& b);
  void awake() override;
  void start() override;
  void update() override;

  // Matches the English text against the table and copies the matched row into the
  // added-language texts, then runs the label step.
  void TextHome();
  // Runs the label step at once (for a button or another event of the screen).
  void ResLan();

  Object* MyText = nullptr;
  std::array<std::string, kLanguageCount> texts;                   // Language<Key>
  std::array<std::vector<std::string>, kAddedLanguageCount> columns;  // L<Key>, indexed by row
  int32_t NameT = kNoRow;

 private:
  // Sets the label to the text of the stored language; changes nothing for no or an unknown key.
  void labelStep();

  std::shared_ptr<const UiTextTable> table_;
  bool columnsFilled_ = false;
  std::bitset<kLanguageCount> explicit_;  // texts given by their own field, which the shorthand leaves alone
};

}  // namespace ct
