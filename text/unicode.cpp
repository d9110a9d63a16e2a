// On ICU: its UTF-8 macros and its script and block properties.
#include "text/unicode.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

namespace ct {

namespace {

// Walks s once, handing f each character with the byte offset where it starts. An ill-formed
// sequence does not stop the walk: f gets U+FFFD for it and the result turns false.
template <class F>
bool eachCodePoint(std::string_view s, F&& f) {
  bool wellFormed = true;
  int32_t i = 0;
  const int32_t n = static_cast<int32_t>(s.size());
  while (i < n) {
    // U8_NEXT moves i past the sequence it reads, so the start is kept first: "aéb" gives offsets
    // 0, 1 and 3.
    const int32_t at = i;
    UChar32 c;
    U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), i, n, c);
    if (c < 0) wellFormed = false;
    f(c < 0 ? char32_t{0xFFFD} : static_cast<char32_t>(c), static_cast<uint32_t>(at));
  }
  return wellFormed;
}

}  // namespace

bool decodeUtf8(std::string_view text, std::u32string& out) {
  out.clear();
  // A character takes at least one byte, so the byte count is an upper bound.
  out.reserve(text.size());
  return eachCodePoint(text, [&](char32_t c, uint32_t) { out.push_back(c); });
}

std::u32string decodeUtf8Lossy(std::string_view text) {
  std::u32string out;
  // The result can be dropped because out is filled to the end even when decodeUtf8 returns false.
  decodeUtf8(text, out);
  return out;
}

std::vector<CodePoint> codePoints(std::string_view text) {
  std::vector<CodePoint> out;
  out.reserve(text.size());
  eachCodePoint(text, [&](char32_t c, uint32_t at) { out.push_back({c, at}); });
  return out;
}

void appendUtf8(std::string& out, char32_t c) {
  // U8_APPEND_UNSAFE checks nothing, so surrogates and values past U+10FFFF are replaced first;
  // what remains fits the four bytes of buf.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  char buf[4];
  int32_t len = 0;
  U8_APPEND_UNSAFE(buf, len, static_cast<UChar32>(c));
  out.append(buf, static_cast<size_t>(len));
}

std::string utf8(char32_t c) {
  std::string s;
  appendUtf8(s, c);
  return s;
}

Script scriptOf(char32_t c) {
  const auto u = static_cast<UChar32>(c);
  UErrorCode err = U_ZERO_ERROR;
  switch (uscript_getScript(u, &err)) {
    case USCRIPT_COMMON:
    case USCRIPT_INHERITED: return Script::Neutral;
    case USCRIPT_LATIN: return Script::Latin;
    case USCRIPT_GREEK: return Script::Greek;
    case USCRIPT_CYRILLIC: return Script::Cyrillic;
    case USCRIPT_ARABIC: {
      // ICU gives both forms the Arabic script, so the block tells them apart: U+0627 is Arabic,
      // U+FE8D ArabicForms.
      const UBlockCode b = ublock_getCode(u);
      return b == UBLOCK_ARABIC_PRESENTATION_FORMS_A || b == UBLOCK_ARABIC_PRESENTATION_FORMS_B ? Script::ArabicForms
                                                                                                 : Script::Arabic;
    }
    case USCRIPT_DEVANAGARI: return Script::Devanagari;
    case USCRIPT_THAI: return Script::Thai;
    case USCRIPT_HANGUL: return Script::Hangul;
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA: return Script::Kana;
    case USCRIPT_HAN: return Script::Han;
    default: return Script::Other;
  }
}

bool isArabicLetter(char32_t c) { return scriptOf(c) == Script::Arabic && u_isalpha(static_cast<UChar32>(c)); }

bool isArabicScript(char32_t c) {
  const Script s = scriptOf(c);
  // The block test adds shared characters such as the comma U+060C, which scriptOf calls Neutral.
  return s == Script::Arabic || s == Script::ArabicForms || ublock_getCode(static_cast<UChar32>(c)) == UBLOCK_ARABIC;
}

bool containsArabicLetters(std::string_view utf8) {
  bool found = false;
  // No Arabic letter lies below U+0600, so plain Latin text skips the property lookups, as does
  // everything after the first hit.
  eachCodePoint(utf8, [&](char32_t c, uint32_t) { found = found || (c >= 0x0600 && isArabicLetter(c)); });
  return found;
}

}  // namespace ct
