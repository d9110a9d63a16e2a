#include "localization/text_rules.h"

#include <array>
#include <cctype>
#include <cstdint>

namespace ct {

namespace {

enum Script : uint32_t {
  kNeutral = 0,  // digits, punctuation, blanks, symbols, combining marks
  kLatin = 1u << 0,
  kGreek = 1u << 1,
  kCyrillic = 1u << 2,
  kArabic = 1u << 3,
  kArabicForms = 1u << 4,  // presentation forms: shaped text, never stored
  kDevanagari = 1u << 5,
  kThai = 1u << 6,
  kHangul = 1u << 7,
  kKana = 1u << 8,
  kHan = 1u << 9,
  kOther = 1u << 10,
};

Script scriptOf(char32_t c) {
  auto in = [c](char32_t a, char32_t b) { return c >= a && c <= b; };
  if (in('A', 'Z') || in('a', 'z')) return kLatin;
  if (c < 0x80) return kNeutral;
  if (c == 0xD7 || c == 0xF7) return kNeutral;
  if (in(0xC0, 0x24F) || in(0x1E00, 0x1EFF)) return kLatin;
  if (in(0x80, 0xBF) || in(0x2B0, 0x36F)) return kNeutral;
  if (in(0x370, 0x3FF) || in(0x1F00, 0x1FFF)) return kGreek;
  if (in(0x400, 0x52F)) return kCyrillic;
  if (in(0x600, 0x6FF) || in(0x750, 0x77F) || in(0x8A0, 0x8FF)) return kArabic;
  if (in(0xFB50, 0xFDFF) || in(0xFE70, 0xFEFF)) return kArabicForms;
  if (in(0x900, 0x97F)) return kDevanagari;
  if (in(0xE00, 0xE7F)) return kThai;
  if (in(0x1100, 0x11FF) || in(0x3130, 0x318F) || in(0xAC00, 0xD7AF)) return kHangul;
  if (in(0x3040, 0x30FF) || in(0x31F0, 0x31FF) || in(0xFF66, 0xFF9F)) return kKana;
  if (in(0x3400, 0x4DBF) || in(0x4E00, 0x9FFF) || in(0xF900, 0xFAFF) || in(0x20000, 0x2FFFF)) return kHan;
  // General punctuation, currency and letter-like symbols, CJK and full-width punctuation.
  if (in(0x2000, 0x214F) || in(0x3000, 0x303F) || in(0xFE30, 0xFE4F) || in(0xFF00, 0xFF65)) return kNeutral;
  return kOther;
}

// The scripts a language is written in; the first bit named is the one a text must use.
uint32_t scriptsOf(LanguageKey k) {
  switch (k) {
    case LanguageKey::Russian:
    case LanguageKey::Bulgarian: return kCyrillic;
    case LanguageKey::Greek: return kGreek;
    case LanguageKey::Arabian: return kArabic;
    case LanguageKey::Thai: return kThai;
    case LanguageKey::Hindi: return kDevanagari;
    case LanguageKey::Chinese: return kHan;
    case LanguageKey::Japanese: return kKana | kHan;
    case LanguageKey::Korean: return kHangul;
    default: return kLatin;
  }
}

const char* scriptName(uint32_t s) {
  switch (s) {
    case kLatin: return "Latin";
    case kGreek: return "Greek";
    case kCyrillic: return "Cyrillic";
    case kArabic: return "Arabic";
    case kDevanagari: return "Devanagari";
    case kThai: return "Thai";
    case kHangul: return "Hangul";
    case kKana: return "kana";
    case kHan: return "Han";
    default: return "unexpected";
  }
}

bool isBlank(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == 0xA0 || c == 0x3000; }

std::string utf8(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

// Tags ("<b>", "</i>", "<br/>") and character entities ("&amp;", "&#39;").
bool holdsMarkup(std::string_view t) {
  for (size_t i = 0; i + 1 < t.size(); ++i) {
    if (t[i] == '<' && (std::isalpha(static_cast<unsigned char>(t[i + 1])) || t[i + 1] == '/')) return true;
    if (t[i] == '&') {
      size_t j = i + 1;
      if (j < t.size() && t[j] == '#') ++j;
      size_t start = j;
      while (j < t.size() && std::isalnum(static_cast<unsigned char>(t[j]))) ++j;
      if (j > start && j < t.size() && t[j] == ';') return true;
    }
  }
  return false;
}

}  // namespace

bool decodeUtf8(std::string_view s, std::u32string& out) {
  out.clear();
  for (size_t i = 0; i < s.size();) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    size_t n = 0;
    char32_t c = b;
    if (b >= 0x80) {
      if ((b & 0xE0) == 0xC0) n = 1, c = b & 0x1F;
      else if ((b & 0xF0) == 0xE0) n = 2, c = b & 0x0F;
      else if ((b & 0xF8) == 0xF0) n = 3, c = b & 0x07;
      else return false;
    }
    if (i + n >= s.size() && n > 0) return false;
    for (size_t k = 1; k <= n; ++k) {
      const unsigned char x = static_cast<unsigned char>(s[i + k]);
      if ((x & 0xC0) != 0x80) return false;
      c = (c << 6) | (x & 0x3F);
    }
    out.push_back(c);
    i += n + 1;
  }
  return true;
}

std::string scriptProblem(LanguageKey lang, std::string_view text, LatinWords latin) {
  const uint32_t own = scriptsOf(lang);
  std::string scanned(text);
  if (own != kLatin) {
    // Brand names that stay in Latin letters in every script; Chinese writes Twitter as 推特.
    static constexpr std::array<std::string_view, 3> kLatinNames = {"Google Play", "Tavrenix", "Twitter"};
    for (std::string_view n : kLatinNames) {
      if (n == "Twitter" && lang == LanguageKey::Chinese) continue;
      for (size_t p; (p = scanned.find(n)) != std::string::npos;) scanned.replace(p, n.size(), n.size(), ' ');
    }
  }
  std::u32string cs;
  if (!decodeUtf8(scanned, cs)) return "is not valid UTF-8";
  bool ownLetter = false;
  for (char32_t c : cs) {
    Script s = scriptOf(c);
    if (s == kNeutral) continue;
    if (s == kArabicForms) return "holds Arabic presentation forms ('" + utf8(c) + "'): store Arabic as typed, unshaped";
    if (s & own) {
      ownLetter = true;
    } else if (s != kLatin || latin != LatinWords::Allowed) {
      return "holds a letter of another script ('" + utf8(c) + "'), expected " + scriptName(own & -own);
    }
  }
  if (!ownLetter) return std::string("has no letter of its own script (") + scriptName(own & -own) + ")";
  return "";
}

std::string textProblem(LanguageKey lang, std::string_view text, LatinWords latin) {
  if (text.empty()) return "is empty";
  std::u32string cs;
  if (!decodeUtf8(text, cs)) return "is not valid UTF-8";
  if (isBlank(cs.front())) return "begins with a blank";
  if (isBlank(cs.back())) return "ends with a blank";
  for (char32_t c : cs)
    if (c < 0x20 || c == 0x7F || c == 0xFFFD) return "holds a control or replacement character";
  if (holdsMarkup(text)) return "holds markup";
  return scriptProblem(lang, text, latin);
}

}  // namespace ct
