/*
 * Judges whether a text suits a language and returns the first problem found as a phrase, or an
 * empty string when there is none. textProblem checks emptiness, encoding, blank ends, control
 * characters and markup, then hands over to scriptProblem, which compares the script of each
 * character with the bit mask from scriptsOf. Nothing here keeps state between calls.
 */
#include "localization/text_rules.h"

#include <array>
#include <cctype>
#include <cstdint>

namespace ct {

namespace {

// A script as a bit, so that a language may be written in more than one.
constexpr uint32_t bit(Script s) { return 1u << static_cast<uint32_t>(s); }

// The scripts a language is written in; the first bit named is the one a text must use.
uint32_t scriptsOf(LanguageKey k) {
  // A language not listed falls to Latin, so a new key with another script needs its own case
  // here.
  switch (k) {
    case LanguageKey::Russian:
    case LanguageKey::Bulgarian: return bit(Script::Cyrillic);
    case LanguageKey::Greek: return bit(Script::Greek);
    case LanguageKey::Arabian: return bit(Script::Arabic);
    case LanguageKey::Thai: return bit(Script::Thai);
    case LanguageKey::Hindi: return bit(Script::Devanagari);
    case LanguageKey::Chinese: return bit(Script::Han);
    case LanguageKey::Japanese: return bit(Script::Kana) | bit(Script::Han);
    case LanguageKey::Korean: return bit(Script::Hangul);
    default: return bit(Script::Latin);
  }
}

// Expects a mask with exactly one bit set; a mask of two scripts matches no case and gives
// "unexpected".
const char* scriptName(uint32_t s) {
  switch (s) {
    case bit(Script::Latin): return "Latin";
    case bit(Script::Greek): return "Greek";
    case bit(Script::Cyrillic): return "Cyrillic";
    case bit(Script::Arabic): return "Arabic";
    case bit(Script::Devanagari): return "Devanagari";
    case bit(Script::Thai): return "Thai";
    case bit(Script::Hangul): return "Hangul";
    case bit(Script::Kana): return "kana";
    case bit(Script::Han): return "Han";
    default: return "unexpected";
  }
}

bool isBlank(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == 0xA0 || c == 0x3000; }

bool holdsEntity(std::string_view t) {
  for (size_t i = 0; i + 1 < t.size(); ++i) {
    if (t[i] != '&') continue;
    // An entity is '&', an optional '#', at least one letter or digit, then ';'. In "a & b;" the
    // run after '&' is empty, so it does not count.
    size_t j = i + 1;
    if (j < t.size() && t[j] == '#') ++j;
    size_t start = j;
    while (j < t.size() && std::isalnum(static_cast<unsigned char>(t[j]))) ++j;
    if (j > start && j < t.size() && t[j] == ';') return true;
  }
  return false;
}

}  // namespace

// One pass each, no backtracking: any length of text costs one look at each byte.
bool holdsTag(std::string_view t) {
  for (size_t i = 0; i + 1 < t.size(); ++i)
    if (t[i] == '<' && (std::isalpha(static_cast<unsigned char>(t[i + 1])) || t[i + 1] == '/')) return true;
  return false;
}

bool isOwnScript(LanguageKey lang, Script s) { return (scriptsOf(lang) & bit(s)) != 0; }

std::string scriptProblem(LanguageKey lang, std::string_view text, LatinWords latin) {
  const uint32_t own = scriptsOf(lang);
  std::string scanned(text);
  if (own != bit(Script::Latin)) {
    // Brand names that stay in Latin letters in every script; Chinese writes Twitter as 推特.
    static constexpr std::array<std::string_view, 3> kLatinNames = {"Google Play", "Tavrenix", "Twitter"};
    for (std::string_view n : kLatinNames) {
      if (n == "Twitter" && lang == LanguageKey::Chinese) continue;
      // Blanks of equal length take the name's place, so the search ends once no copy is left and
      // the letters on either side do not join: "Google Play" becomes 11 blanks.
      for (size_t p; (p = scanned.find(n)) != std::string::npos;) scanned.replace(p, n.size(), n.size(), ' ');
    }
  }
  std::u32string cs;
  if (!decodeUtf8(scanned, cs)) return "is not valid UTF-8";
  bool ownLetter = false;
  for (char32_t c : cs) {
    const Script s = scriptOf(c);
    if (s == Script::Neutral) continue;
    // Stands before the own-script test, so these forms are refused for Arabic too.
    if (s == Script::ArabicForms) return "holds Arabic presentation forms ('" + utf8(c) + "'): store Arabic as typed, unshaped";
    if (bit(s) & own) {
      ownLetter = true;
    } else if (s != Script::Latin || latin != LatinWords::Allowed) {
      // own & -own keeps only the lowest set bit, because scriptName takes a single script: a mask
      // of 6 gives 2.
      return "holds a letter of another script ('" + utf8(c) + "'), expected " + scriptName(own & -own);
    }
  }
  // Brand names were blanked above, so a Russian text of nothing but "Google Play" is refused
  // here.
  if (!ownLetter) return std::string("has no letter of its own script (") + scriptName(own & -own) + ")";
  return "";
}

std::string textProblem(LanguageKey lang, std::string_view text, LatinWords latin) {
  if (text.empty()) return "is empty";
  std::u32string cs;
  if (!decodeUtf8(text, cs)) return "is not valid UTF-8";
  // front and back need a non-empty string, which is why an empty text is turned away first.
  if (isBlank(cs.front())) return "begins with a blank";
  if (isBlank(cs.back())) return "ends with a blank";
  for (char32_t c : cs)
    if (c < 0x20 || c == 0x7F || c == 0xFEFF || c == 0xFFFD) return "holds a control or replacement character";
  if (holdsTag(text) || holdsEntity(text)) return "holds markup";
  return scriptProblem(lang, text, latin);
}

}  // namespace ct
