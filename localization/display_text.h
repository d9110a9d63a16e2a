// How a stored text reaches the screen: Arabic through the platform's shaper, always from the
// stored logical-order text; every other language as stored.
#pragma once

#include <string>

#include "localization/language_key.h"
#include "core/object.h"
#include "core/services.h"

namespace ct {

// Labels are set every frame: a text shown as stored is copied into the label's own buffer,
// which then allocates nothing while the text stays the same.
inline void showText(TextLabel& label, const Services& services, LanguageKey lang, const std::string& text) {
  if (lang == LanguageKey::Arabian)
    showArabic(label, services, text);
  else
    label.setText(text);
}

}  // namespace ct
