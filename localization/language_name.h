// LanguageName: shows one language's own name ("Dansk", "العربية") on its label, whatever the
// interface language; Arabic in its display form like every other shown Arabic text. The names
// come from content/language_names.json, so screens do not copy them.
#pragma once

#include <string>

#include "core/class_registry.h"
#include "core/component.h"

namespace ct {

class LanguageName : public Component {
 public:
  static void bind(Binder<LanguageName>& b);
  void start() override;

  std::string language;  // the LanguageKey whose name the label shows
};

}  // namespace ct
