// UTF-8 decoding and the script of a character, for everything that looks at text by
// character: the renderer, the Arabic shaper and the content checks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ct {

// Decodes UTF-8; false on an ill-formed sequence (overlong forms and surrogates included).
bool decodeUtf8(std::string_view text, std::u32string& out);
// Decodes UTF-8 with each ill-formed sequence read as U+FFFD.
std::u32string decodeUtf8Lossy(std::string_view text);

struct CodePoint {
  char32_t c;
  uint32_t offset;  // of its first byte in the text
};
// The characters of a text with their byte offsets, ill-formed sequences as U+FFFD.
std::vector<CodePoint> codePoints(std::string_view text);

void appendUtf8(std::string& out, char32_t c);
std::string utf8(char32_t c);

// The scripts the app's languages are written in. Neutral: what any script uses (digits,
// punctuation, blanks, symbols, combining marks).
enum class Script { Neutral, Latin, Greek, Cyrillic, Arabic, ArabicForms, Devanagari, Thai, Hangul, Kana, Han, Other };
// ArabicForms are the presentation forms: the display form of shaped Arabic, never stored.
Script scriptOf(char32_t c);

// Letters of the Arabic script in logical form (not presentation forms).
bool isArabicLetter(char32_t c);
bool containsArabicLetters(std::string_view utf8);
// Arabic of either form: letters, marks, presentation forms and the characters of the Arabic
// block that other scripts share (the Arabic comma and question mark).
bool isArabicScript(char32_t c);

}  // namespace ct
