// How a stored text reaches the screen: Arabic through the platform's shaper, always from the
// stored logical-order text; every other language as stored.
#pragma once

#include <string>

#include "localization/language_key.h"
#include "platform/services.h"

namespace ct {

inline std::string displayText(const Services& services, LanguageKey lang, const std::string& text) {
  return lang == LanguageKey::Arabian ? arabicDisplayForm(services, text) : text;
}

}  // namespace ct
