#include "localization/language_name.h"

#include "data/json_file.h"
#include "localization/display_text.h"
#include "localization/language_names.h"
#include "core/object.h"

namespace ct {

void LanguageName::start() {
  const auto key = parseLanguageKey(language);
  TextLabel* label = object().findLabel();
  if (!key || !label) return;  // refused when the screen loads
  try {
    showText(*label, services(), *key, (*sharedLanguageNames(services().dataDir))[index(*key)]);
  } catch (const JsonFileError&) {
    // also refused when the screen loads
  }
}

void LanguageName::bind(Binder<LanguageName>& b) {
  b.field("language", &LanguageName::language);
  b.check([](LanguageName& c, Checker& k) {
    if (!parseLanguageKey(c.language)) k.fail("language '" + c.language + "' is no language key");
    if (!c.object().findLabel()) k.fail("the object has no text label on itself or among its descendants");
    try {
      sharedLanguageNames(k.services ? k.services->dataDir : std::string());
    } catch (const JsonFileError& e) {
      k.failInFile(e.what());  // the file's own line, once, not one per name
    }
  });
}

}  // namespace ct
