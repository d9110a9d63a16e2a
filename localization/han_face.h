// Which face of the CJK collection draws Han characters: the one of the stored interface
// language for Japanese and Korean, the Simplified Chinese one for every other language.
#pragma once

#include <string_view>

#include "localization/language_key.h"
#include "core/front_end.h"

namespace ct {

inline HanFace hanFaceFor(std::string_view storedLanguage) {
  const auto key = parseLanguageKey(storedLanguage);
  if (key == LanguageKey::Japanese) return HanFace::JP;
  if (key == LanguageKey::Korean) return HanFace::KR;
  return HanFace::SC;
}

}  // namespace ct
