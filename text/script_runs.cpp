// On ICU's script property.
#include "text/script_runs.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <cstdio>
#include <optional>

#include "text/fribidi_shaper.h"
#include "text/unicode.h"

namespace ct {

namespace {

// A script group: ICU script code, with Han and the kana merged (one font, one shaping run)
// and -1 for characters that take the script of their neighbours (common, inherited).
int scriptGroup(UChar32 c) {
  UErrorCode err = U_ZERO_ERROR;
  UScriptCode s = uscript_getScript(c, &err);
  switch (s) {
    case USCRIPT_COMMON:
    case USCRIPT_INHERITED:
    case USCRIPT_UNKNOWN:
    case USCRIPT_INVALID_CODE:
      return -1;
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA:
    case USCRIPT_KATAKANA_OR_HIRAGANA:
    case USCRIPT_BOPOMOFO:
    case USCRIPT_HAN:
      return USCRIPT_HAN;
    default:
      return s;
  }
}

const char* scriptTag(int group) {
  if (group < 0) return "Latn";
  const char* tag = uscript_getShortName(static_cast<UScriptCode>(group));
  return tag ? tag : "Latn";
}

FontFamily preferredFamily(int group, HanFace han) {
  switch (group) {
    case USCRIPT_ARABIC: return kNotoArabic;
    case USCRIPT_DEVANAGARI: return kNotoDevanagari;
    case USCRIPT_THAI: return kNotoThai;
    case USCRIPT_HAN:
    case USCRIPT_HANGUL: return cjkFamily(han);
    default: return kNotoSans;
  }
}

// Characters that need no glyph of their own (controls, joiners, variation selectors).
bool needsNoGlyph(UChar32 c) {
  return u_iscntrl(c) || u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

bool isMark(UChar32 c) {
  const int8_t t = u_charType(c);
  return t == U_NON_SPACING_MARK || t == U_ENCLOSING_MARK || t == U_COMBINING_SPACING_MARK;
}

std::string describe(UChar32 c) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "U+%04X '", static_cast<unsigned>(c));
  std::string s = buf;
  appendUtf8(s, static_cast<char32_t>(c));
  return s + "'";
}

bool anyFontHas(GlyphCoverage& fonts, HanFace han, UChar32 c, int group) {
  if (fonts.has(preferredFamily(group, han), c)) return true;
  for (FontFamily f : fallbackChain(han))
    if (fonts.has(f, c)) return true;
  return false;
}

FontFamily familyFor(GlyphCoverage& fonts, HanFace han, UChar32 c, int group) {
  const FontFamily pref = preferredFamily(group, han);
  if (fonts.has(pref, c)) return pref;
  for (FontFamily f : fallbackChain(han))
    if (fonts.has(f, c)) return f;
  return pref;  // nothing has it: the run's own font draws its missing-glyph box
}

}  // namespace

std::vector<ScriptRun> scriptRuns(const std::string& text, HanFace han, GlyphCoverage& fonts) {
  std::vector<ScriptRun> runs;
  std::vector<CodePoint> cps = codePoints(text);
  if (cps.empty()) return runs;
  std::vector<int> groups(cps.size());
  int last = -1;
  for (size_t i = 0; i < cps.size(); ++i) {
    int g = scriptGroup(cps[i].c);
    if (g < 0) g = last;
    groups[i] = g;
    last = g;
  }
  int first = USCRIPT_LATIN;
  for (int g : groups)
    if (g >= 0) {
      first = g;
      break;
    }
  for (int& g : groups)
    if (g < 0) g = first;
    else break;

  auto endOf = [&](size_t i) { return i + 1 < cps.size() ? cps[i + 1].offset : text.size(); };
  size_t i = 0;
  while (i < cps.size()) {
    size_t j = i;
    while (j < cps.size() && groups[j] == groups[i]) ++j;
    const int group = groups[i];
    const char* tag = scriptTag(group);
    // The whole run in one font if some font of the chain has all of it.
    auto coversAll = [&](FontFamily f) {
      for (size_t k = i; k < j; ++k)
        if (!needsNoGlyph(cps[k].c) && !fonts.has(f, cps[k].c)) return false;
      return true;
    };
    std::optional<FontFamily> whole;
    if (coversAll(preferredFamily(group, han))) {
      whole = preferredFamily(group, han);
    } else {
      for (FontFamily f : fallbackChain(han))
        if (coversAll(f)) {
          whole = f;
          break;
        }
    }
    if (whole) {
      runs.push_back({cps[i].offset, endOf(j - 1), *whole, tag});
    } else {
      // Character by character; marks and invisible characters stay with their base.
      FontFamily current = familyFor(fonts, han, cps[i].c, group);
      size_t start = i;
      for (size_t k = i + 1; k < j; ++k) {
        const UChar32 c = cps[k].c;
        const FontFamily f = (isMark(c) || needsNoGlyph(c)) ? current : familyFor(fonts, han, c, group);
        if (f != current) {
          runs.push_back({cps[start].offset, cps[k].offset, current, tag});
          start = k;
          current = f;
        }
      }
      runs.push_back({cps[start].offset, endOf(j - 1), current, tag});
    }
    i = j;
  }
  return runs;
}

bool chainCovers(const std::string& utf8, HanFace han, GlyphCoverage& fonts, std::string* missing) {
  if (missing) missing->clear();
  bool ok = true;
  auto check = [&](const std::string& text) {
    std::vector<CodePoint> cps = codePoints(text);
    int last = USCRIPT_LATIN;
    for (const CodePoint& cp : cps) {
      int g = scriptGroup(cp.c);
      if (g < 0) g = last;
      last = g;
      if (needsNoGlyph(cp.c) || anyFontHas(fonts, han, cp.c, g)) continue;
      ok = false;
      if (missing) {
        const std::string d = describe(cp.c);
        if (missing->find(d) == std::string::npos) *missing += (missing->empty() ? "" : " ") + d;
      }
    }
  };
  check(utf8);
  // What is drawn for logical-order Arabic is its display form: that must be covered too.
  if (containsArabicLetters(utf8)) check(FribidiArabicShaper().shape(utf8));
  return ok;
}

}  // namespace ct
