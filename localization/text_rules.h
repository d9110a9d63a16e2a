// Rules every shipped text of a language follows: written in the language's own script, no
// markup, no blank at either end, Arabic in logical order. Used by the content checks.
#pragma once

#include <string>
#include <string_view>

#include "localization/language_key.h"
#include "text/unicode.h"

namespace ct {

// How strictly a text of a non-Latin language keeps to its script.
enum class LatinWords {
  BrandsOnly,  // only "Google Play", "Tavrenix" and "Twitter" (not in Chinese) stay in Latin letters
  Allowed,     // Latin words may stand beside the language's own letters (titles that keep a loanword)
};

// Whether the language is written in the script (Japanese in kana and Han).
bool isOwnScript(LanguageKey lang, Script s);

// Why `text` breaks a rule for language `lang`, or "" when it keeps them all.
std::string textProblem(LanguageKey lang, std::string_view text, LatinWords latin = LatinWords::BrandsOnly);

// The script rule alone: letters of the language's own script (at least one) and no other.
std::string scriptProblem(LanguageKey lang, std::string_view text, LatinWords latin = LatinWords::BrandsOnly);

// Whether a text holds a markup tag ("<b>", "</i>", "<br/>", closed or not). textProblem also
// refuses character entities ("&amp;"); test texts keep some as written ("&gt;&lt;").
bool holdsTag(std::string_view text);

}  // namespace ct
