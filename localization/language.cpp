#include "localization/language.h"

#include "core/json_value.h"

#include "data/json_file.h"
#include "localization/display_text.h"
#include "localization/string_catalog.h"
#include "localization/ui_text_table.h"
#include "core/object.h"

namespace ct {

Language::Language() {
  for (auto& column : columns) column.assign(kColumnSlots, std::string());
}

void Language::awake() {
  // A table that cannot be read has already refused the screen (see the check in bind).
  try {
    table_ = UiTextTable::shared(services().dataDir);
  } catch (const JsonFileError&) {
    table_.reset();
  }
}

void Language::start() { labelStep(); }

void Language::update() {
  TextHome();
  labelStep();
}

void Language::TextHome() {
  if (table_) {
    // The table's texts are constants: filling our columns once gives what refilling them on
    // every call would.
    if (!columnsFilled_) {
      for (int i = 0; i < kAddedLanguageCount; ++i)
        for (size_t r = 0; r < table_->rows().size(); ++r) columns[i][r] = table_->rows()[r].texts[i];
      columnsFilled_ = true;
    }
    if (int row = table_->match(texts[index(LanguageKey::English)]); row >= 0) NameT = row;
  }
  // The field decides, not this call's match: a row once matched stays matched.
  if (NameT != kNoRow)
    for (int i = 0; i < kAddedLanguageCount; ++i) texts[kCoreLanguageCount + i] = columns[i][NameT];
  labelStep();
}

void Language::ResLan() { labelStep(); }

void Language::labelStep() {
  const auto key = parseLanguageKey(settings().get(kLanguageSetting));
  if (!key || !MyText) return;
  TextLabel* label = MyText->findLabel();
  if (!label) return;
  // Set on every run, and Arabic shaped from the stored text each time, never from the label.
  showText(*label, services(), *key, texts[index(*key)]);
}

void Language::bind(Binder<Language>& b) {
  b.field("MyText", &Language::MyText)
      .family("Language", &Language::texts, kLanguageNames)
      .family("L", &Language::columns, kAddedLanguages)
      .field("NameT", &Language::NameT)
      .op("TextHome", &Language::TextHome)
      .op("ResLan", &Language::ResLan);

  // Each Language<Key> is also applied through a custom entry that remembers it was given, so
  // that it overrides the "text" shorthand wherever the two stand in the file.
  for (int i = 0; i < kLanguageCount; ++i)
    b.custom("Language" + std::string(kLanguageNames[i]), [i](Language& c, const Json& v, LoadContext& ctx) {
      FieldTraits<std::string>::apply(c.texts[i], v, ctx);
      c.explicit_.set(i);
    });

  // "text": "<English>" fills every language the string catalog has for that English text.
  b.custom("text", [](Language& c, const Json& v, LoadContext& ctx) {
    if (!v.is_string()) throw ConfigError("expected the English text of an entry of content/strings/");
    const std::string english = v.get<std::string>();
    auto catalog = StringCatalog::shared(ctx.services ? ctx.services->dataDir : std::string());
    const StringCatalog::Entry* entry = catalog->find(english);
    if (!entry) {
      std::string msg = "no text \"" + english + "\" in " + StringCatalog::kFolder + "/";
      if (!catalog->problems().empty()) msg += " (" + catalog->problems().front() + ")";
      throw ConfigError(msg);
    }
    for (int i = 0; i < kLanguageCount; ++i)
      if (!c.explicit_[i] && entry->texts[i]) c.texts[i] = *entry->texts[i];
    if (!c.explicit_[index(LanguageKey::English)]) c.texts[index(LanguageKey::English)] = english;
  });

  b.check([](Language& c, Checker& k) {
    if (!c.MyText) k.fail("MyText is unset: it names the object whose label this component keeps");
    else if (!c.MyText->findLabel())
      k.fail("MyText '" + c.MyText->id + "' has no text label on itself or among its descendants");
    if (c.NameT != kNoRow && (c.NameT < 0 || c.NameT >= UiTextTable::kRows))
      k.fail("NameT is " + std::to_string(c.NameT) + "; it is -100 (no row) or a row from 0 to " +
             std::to_string(UiTextTable::kRows - 1));
    for (int i = 0; i < kAddedLanguageCount; ++i)
      if (static_cast<int>(c.columns[i].size()) < UiTextTable::kRows)
        k.fail("L" + std::string(kAddedLanguages[i]) + " holds " + std::to_string(c.columns[i].size()) +
               " slots; the interface text table needs " + std::to_string(UiTextTable::kRows));
    try {
      UiTextTable::shared(k.services ? k.services->dataDir : std::string());
    } catch (const JsonFileError& e) {
      k.failInFile(e.what());  // the table's own line, once, not one per label
    }
  });
}

}  // namespace ct
