// Text layout and rasterising for the SDL front end. A label's text is split into runs by
// script, each run drawn by the first font of the chain that has its glyphs and shaped by
// HarfBuzz (through SDL2_ttf) with its own script; ICU finds the line breaks.
#include "sdl/text_renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <thai/thbrk.h>
#include <thai/thwbrk.h>
#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utext.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <strings.h>
#include <map>
#include <optional>
#include <unordered_map>

#include "text/fribidi_shaper.h"
#include "text/unicode.h"

namespace ct {

namespace {

enum Family : int {
  kNotoSans,
  kNotoArabic,
  kNotoDevanagari,
  kNotoThai,
  kCjkJP,
  kCjkKR,
  kCjkSC,
  kDejaVu,
  kFamilyCount
};

constexpr const char* kFamilyNames[kFamilyCount] = {
    "Noto Sans",        "Noto Sans Arabic", "Noto Sans Devanagari", "Noto Sans Thai",
    "Noto Sans CJK JP", "Noto Sans CJK KR", "Noto Sans CJK SC",     "DejaVu Sans"};

Family cjkFamily(HanFace f) {
  switch (f) {
    case HanFace::JP: return kCjkJP;
    case HanFace::KR: return kCjkKR;
    default: return kCjkSC;
  }
}

// The order in which fonts are tried for a character that its script's own font lacks.
std::array<Family, 6> chainFor(HanFace f) {
  return {kNotoSans, kNotoArabic, kNotoDevanagari, kNotoThai, cjkFamily(f), kDejaVu};
}

constexpr int kOpenSize = 48;

// One face of one family, located through fontconfig and opened on first use.
struct Face {
  bool looked = false;
  bool failed = false;
  std::string file;
  int index = 0;
  bool syntheticBold = false;
  TTF_Font* font = nullptr;
  int size = kOpenSize;
  std::string script;
  std::unordered_map<char32_t, bool> glyphs;
};

bool sameFamily(FcPattern* match, const char* wanted) {
  FcChar8* fam = nullptr;
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &fam) == FcResultMatch; ++i)
    if (strcasecmp(reinterpret_cast<const char*>(fam), wanted) == 0) return true;
  return false;
}

}  // namespace

// The fonts of the chain, shared by every renderer of the process: fontconfig is asked once
// per family and a font file is opened the first time one of its characters is needed.
class FontLibrary {
 public:
  static FontLibrary& shared() {
    static FontLibrary* library = new FontLibrary;  // lives until exit: fonts outlast renderers
    return *library;
  }

  // The family's font at `size` with HarfBuzz set to `script`; null if the family is missing.
  TTF_Font* font(Family f, bool bold, int size, const char* script) {
    Face& face = open(f, bold);
    if (!face.font) return nullptr;
    if (face.size != size) {
      TTF_SetFontSize(face.font, size);
      face.size = size;
    }
    if (face.script != script) {
      TTF_SetFontScriptName(face.font, script);
      face.script = script;
    }
    return face.font;
  }

  bool has(Family f, char32_t c) {
    Face& face = open(f, false);
    if (!face.font) return false;
    auto it = face.glyphs.find(c);
    if (it != face.glyphs.end()) return it->second;
    bool provided = TTF_GlyphIsProvided32(face.font, c) != 0;
    face.glyphs.emplace(c, provided);
    return provided;
  }

 private:
  FontLibrary() {
    if (!TTF_WasInit() && TTF_Init() != 0)
      std::fprintf(stderr, "fonts: cannot start SDL2_ttf: %s\n", TTF_GetError());
  }

  Face& open(Family f, bool bold) {
    Face& face = faces_[f][bold ? 1 : 0];
    if (face.font || face.failed) return face;
    if (!face.looked) locate(f, bold, face);
    if (face.file.empty()) {
      face.failed = true;
      return face;
    }
    face.font = TTF_OpenFontIndex(face.file.c_str(), kOpenSize, face.index);
    if (!face.font) {
      std::fprintf(stderr, "fonts: cannot open %s (face %d) of '%s': %s\n", face.file.c_str(),
                   face.index, kFamilyNames[f], TTF_GetError());
      face.failed = true;
      return face;
    }
    TTF_SetFontHinting(face.font, TTF_HINTING_LIGHT);
    TTF_SetFontDirection(face.font, TTF_DIRECTION_LTR);  // display forms are in visual order
    if (face.syntheticBold) TTF_SetFontStyle(face.font, TTF_STYLE_BOLD);
    return face;
  }

  void locate(Family f, bool bold, Face& face) {
    face.looked = true;
    if (!fcReady_) {
      fcReady_ = true;
      fcOk_ = FcInit() == FcTrue;
      if (!fcOk_) std::fprintf(stderr, "fonts: fontconfig could not be initialised\n");
    }
    if (!fcOk_) return;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kFamilyNames[f]));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    // fontconfig always answers with something; only the family asked for will do.
    if (match && sameFamily(match, kFamilyNames[f])) {
      FcChar8* file = nullptr;
      int index = 0, weight = FC_WEIGHT_REGULAR;
      FcPatternGetString(match, FC_FILE, 0, &file);
      FcPatternGetInteger(match, FC_INDEX, 0, &index);
      FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
      if (file) {
        face.file = reinterpret_cast<const char*>(file);
        face.index = index;
        face.syntheticBold = bold && weight < FC_WEIGHT_DEMIBOLD;
      }
    } else if (!bold) {
      std::fprintf(stderr,
                   "fonts: no font of family '%s' found through fontconfig; its characters fall "
                   "back to the next font of the chain\n",
                   kFamilyNames[f]);
    }
    if (match) FcPatternDestroy(match);
    if (face.file.empty() && bold) {
      // No bold face installed: embolden the regular one.
      Face& regular = faces_[f][0];
      if (!regular.looked) locate(f, false, regular);
      face.file = regular.file;
      face.index = regular.index;
      face.syntheticBold = true;
    }
  }

  Face faces_[kFamilyCount][2];
  bool fcReady_ = false;
  bool fcOk_ = false;
};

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

Family preferredFamily(int group, HanFace han) {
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

// A stretch of text drawn by one font with one script.
struct Run {
  size_t begin, end;  // bytes
  Family family;
  const char* script;
};

// Label sizes and box widths come from screen files: they are clamped before they become
// ints, so an absurd value gives an oversized label rather than an overflow. A font size
// beyond the reference height fits no label anyway.
constexpr float kMaxFontSize = 2048.0f;
constexpr float kMaxBoxWidth = 1048576.0f;
int clampToInt(float v, float lo, float hi) { return static_cast<int>(v >= hi ? hi : v > lo ? v : lo); }

size_t trimmedEnd(const std::string& s, size_t begin, size_t end) {
  while (end > begin && (s[end - 1] == ' ' || s[end - 1] == '\t')) --end;
  return end;
}

}  // namespace

struct TextRenderer::Impl {
  Impl(SDL_Renderer* r, bool m) : renderer(r), masks(m), fonts(FontLibrary::shared()) {}
  ~Impl() {
    for (auto& [key, e] : raster) release(e);
  }

  SDL_Renderer* renderer;
  bool masks;
  FontLibrary& fonts;
  FribidiArabicShaper shaper;
  HanFace han = HanFace::SC;

  struct LayoutEntry {
    TextLayout layout;
    uint64_t lastUsed = 0;
  };
  struct RasterEntry {
    SDL_Texture* texture = nullptr;
    std::unique_ptr<TextMask> mask;  // map nodes stay put, so quads may point into them
    uint64_t id = 0;
    int w = 0, h = 0;
    int left = 0;      // from the start of the line to the texture's left edge
    int baseline = 0;  // from the top of the texture
    uint64_t lastUsed = 0;
  };
  std::unordered_map<std::string, LayoutEntry> layouts;
  std::unordered_map<std::string, RasterEntry> raster;
  // The cache keys of the label being drawn, built in place every frame: they keep their
  // capacity, so looking up an unchanged label allocates nothing.
  std::string layoutKey, rasterKey;
  static void release(RasterEntry& e) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    e.texture = nullptr;
    e.mask.reset();
  }
  uint64_t frame = 0;
  uint64_t nextId = 1;
  std::map<std::string, std::unique_ptr<icu::BreakIterator>> lineBreakers;
  std::unique_ptr<icu::BreakIterator> graphemes;
  struct ThaiBreakerDelete {
    void operator()(ThBrk* b) const { th_brk_delete(b); }
  };
  std::unique_ptr<ThBrk, ThaiBreakerDelete> thai;

  // --- fonts and runs ---

  bool anyFontHas(UChar32 c, int group) {
    if (fonts.has(preferredFamily(group, han), c)) return true;
    for (Family f : chainFor(han))
      if (fonts.has(f, c)) return true;
    return false;
  }

  Family familyFor(UChar32 c, int group) {
    const Family pref = preferredFamily(group, han);
    if (fonts.has(pref, c)) return pref;
    for (Family f : chainFor(han))
      if (fonts.has(f, c)) return f;
    return pref;  // nothing has it: the run's own font draws its missing-glyph box
  }

  std::vector<Run> itemise(const std::string& text) {
    std::vector<Run> runs;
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
      auto coversAll = [&](Family f) {
        for (size_t k = i; k < j; ++k)
          if (!needsNoGlyph(cps[k].c) && !fonts.has(f, cps[k].c)) return false;
        return true;
      };
      std::optional<Family> whole;
      if (coversAll(preferredFamily(group, han))) {
        whole = preferredFamily(group, han);
      } else {
        for (Family f : chainFor(han))
          if (coversAll(f)) {
            whole = f;
            break;
          }
      }
      if (whole) {
        runs.push_back({cps[i].offset, endOf(j - 1), *whole, tag});
      } else {
        // Character by character; marks and invisible characters stay with their base.
        Family current = familyFor(cps[i].c, group);
        size_t start = i;
        for (size_t k = i + 1; k < j; ++k) {
          const UChar32 c = cps[k].c;
          const Family f = (isMark(c) || needsNoGlyph(c)) ? current : familyFor(c, group);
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

  int width(const std::string& text, int size, bool bold) {
    if (text.empty()) return 0;
    int total = 0;
    for (const Run& r : itemise(text)) {
      TTF_Font* font = fonts.font(r.family, bold, size, r.script);
      if (!font) font = fonts.font(kDejaVu, bold, size, r.script);
      if (!font) continue;
      int w = 0, h = 0;
      const std::string runText = text.substr(r.begin, r.end - r.begin);
      if (TTF_SizeUTF8(font, runText.c_str(), &w, &h) == 0) total += w;
    }
    return total;
  }

  // Line spacing from the fonts a text uses. Some faces (Noto Sans Arabic above all) declare
  // room for stacked marks far beyond their letters; their share is capped so that such a
  // text is not set at half the size of its neighbours. Glyphs beyond the cap are not clipped.
  void metrics(const std::string& text, int size, bool bold, int& ascent, int& lineHeight) {
    const int capAscent = static_cast<int>(std::ceil(1.16 * size));
    const int capDescent = static_cast<int>(std::ceil(0.45 * size));
    int asc = 0, desc = 0;
    auto take = [&](Family f) {
      if (TTF_Font* font = fonts.font(f, bold, size, "Latn")) {
        asc = std::max(asc, std::min(capAscent, TTF_FontAscent(font)));
        desc = std::max(desc, std::min(capDescent, -TTF_FontDescent(font)));
      }
    };
    bool any = false;
    bool seen[kFamilyCount] = {};
    for (const Run& r : itemise(text))
      if (!seen[r.family]) {
        seen[r.family] = true;
        any = true;
        take(r.family);
      }
    if (!any) take(kNotoSans);
    ascent = asc;
    lineHeight = std::max(1, asc + desc);
  }

  // --- line breaking ---

  icu::BreakIterator* lineBreaker(const std::string& locale) {
    auto& slot = lineBreakers[locale];
    if (!slot) {
      UErrorCode err = U_ZERO_ERROR;
      slot.reset(icu::BreakIterator::createLineInstance(icu::Locale(locale.c_str()), err));
      if (U_FAILURE(err)) slot.reset();
    }
    return slot.get();
  }

  icu::BreakIterator* graphemeBreaker() {
    if (!graphemes) {
      UErrorCode err = U_ZERO_ERROR;
      graphemes.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), err));
      if (U_FAILURE(err)) graphemes.reset();
    }
    return graphemes.get();
  }

  // Break positions (byte offsets, ending with text.size()) of a text with a given iterator.
  static std::vector<size_t> boundaries(icu::BreakIterator* it, const std::string& text) {
    std::vector<size_t> out;
    if (it) {
      UErrorCode err = U_ZERO_ERROR;
      UText* ut = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &err);
      if (U_SUCCESS(err)) {
        it->setText(ut, err);
        for (int32_t p = it->next(); p != icu::BreakIterator::DONE; p = it->next())
          out.push_back(static_cast<size_t>(p));
        // The iterator keeps a pointer to the text: let go of it before it goes.
        UErrorCode e2 = U_ZERO_ERROR;
        UText* empty = utext_openUTF8(nullptr, "", 0, &e2);
        it->setText(empty, e2);
        utext_close(empty);
      }
      utext_close(ut);
    }
    if (out.empty() || out.back() != text.size()) out.push_back(text.size());
    return out;
  }

  // The ICU locale whose line rules suit the text: Thai and CJK have no spaces between words.
  std::string breakLocale(const std::vector<CodePoint>& cps) const {
    for (const CodePoint& cp : cps) {
      switch (scriptOf(cp.c)) {
        case Script::Thai: return "th";
        case Script::Kana: return "ja@lb=strict";
        case Script::Han: return han == HanFace::JP ? "ja@lb=strict" : "zh@lb=strict";
        case Script::Hangul: return "ko";
        default: break;
      }
    }
    return "en";
  }

  // ICU's Thai dictionary splits compounds that a reader takes as one word (เหมาะ|สม,
  // ผู้|จัดการ); libthai's dictionary keeps more of them whole. Between two Thai characters a
  // line may end only where both allow.
  void keepThaiCompounds(const std::vector<CodePoint>& cps, std::vector<size_t>& ends) {
    if (!thai) thai.reset(th_brk_new(nullptr));
    if (!thai) return;  // no dictionary: ICU's breaks stand
    std::vector<thwchar_t> wide;
    wide.reserve(cps.size() + 1);
    for (const CodePoint& cp : cps) wide.push_back(static_cast<thwchar_t>(cp.c));
    wide.push_back(0);
    std::vector<int> pos(cps.size() + 1);
    const int n = th_brk_wc_find_breaks(thai.get(), wide.data(), pos.data(), pos.size());
    std::vector<bool> allowed(cps.size() + 1, false);
    for (int i = 0; i < n; ++i)
      if (pos[i] >= 0 && static_cast<size_t>(pos[i]) <= cps.size()) allowed[pos[i]] = true;
    std::vector<size_t> kept;
    for (size_t e : ends) {
      auto at = std::lower_bound(cps.begin(), cps.end(), e,
                                 [](const CodePoint& cp, size_t off) { return cp.offset < off; });
      const size_t i = static_cast<size_t>(at - cps.begin());
      const bool betweenThai = i > 0 && i < cps.size() && scriptOf(cps[i - 1].c) == Script::Thai &&
                               scriptOf(cps[i].c) == Script::Thai;
      if (!betweenThai || allowed[i]) kept.push_back(e);
    }
    ends.swap(kept);
  }

  // A unit the filler places whole: a word with its trailing blanks, or one word of a
  // right-to-left line.
  struct Chunk {
    std::string text;
    int trimmed = 0;      // width without trailing blanks
    bool glued = false;   // stays on the line of the chunk before it
    int block = 0;        // right-to-left lines: the bidi block the word belongs to
    bool gapRight = true;  // right-to-left lines: a blank separates it from its right neighbour
  };

  // Punctuation and nothing else ("?", "।", "؟", "..."): kept on the line of a word.
  static bool inkless(const std::string& t) {
    bool any = false;
    for (const CodePoint& cp : codePoints(t)) {
      if (cp.c == U' ' || cp.c == U'\t') continue;
      if (!u_ispunct(static_cast<UChar32>(cp.c))) return false;
      any = true;
    }
    return any;
  }
  static bool opening(const std::string& t) {
    const std::vector<CodePoint> cps = codePoints(t);
    if (cps.empty()) return false;
    const int8_t type = u_charType(static_cast<UChar32>(cps.front().c));
    return type == U_START_PUNCTUATION || type == U_INITIAL_PUNCTUATION;
  }

  // A mark that stands alone between blanks belongs to its word: a closing mark to the word
  // before it, an opening one to the word after it (chunks in reading order).
  static void gluePunctuation(std::vector<Chunk>& chunks) {
    for (size_t i = 0; i < chunks.size(); ++i) {
      if (!inkless(chunks[i].text)) continue;
      if (i + 1 < chunks.size() && (i == 0 || opening(chunks[i].text)))
        chunks[i + 1].glued = true;
      else if (i > 0)
        chunks[i].glued = true;
    }
  }

  // Greedy fill, each candidate line measured whole (kerning and the blanks' own font count):
  // lines as index ranges [first, last) into the chunks. A glued chunk never starts a line.
  template <class Measure>
  static std::vector<std::pair<size_t, size_t>> fill(const std::vector<Chunk>& chunks, int maxWidth,
                                                     bool& overflow, Measure measure) {
    std::vector<std::pair<size_t, size_t>> lines;
    size_t start = 0;
    for (size_t i = 0; i < chunks.size(); ++i) {
      if (i > start && measure(start, i + 1) > maxWidth) {
        size_t at = i;
        while (at > start && chunks[at].glued) --at;
        if (at > start) {
          lines.push_back({start, at});
          start = at;
        }
      }
      if (i == start && chunks[i].trimmed > maxWidth) overflow = true;
    }
    if (start < chunks.size() || lines.empty()) lines.push_back({start, chunks.size()});
    return lines;
  }

  // A last line of one short word or one character ("る。", "bị.", "Tra") left by the fill.
  static bool endsShort(const std::vector<Chunk>& chunks, const std::vector<std::pair<size_t, size_t>>& lines) {
    if (lines.size() < 2) return false;
    const auto [a, b] = lines.back();
    int letters = 0;
    for (size_t i = a; i < b; ++i) {
      if (i > a && !chunks[i].glued) return false;  // two words
      for (const CodePoint& cp : codePoints(chunks[i].text)) letters += u_isalnum(static_cast<UChar32>(cp.c)) ? 1 : 0;
    }
    return letters <= 3;
  }

  // The greedy fill, then no last line of one short word where a more even break fits. A short
  // label (a heading, a button: a box of at most three lines) takes the narrowest width that
  // gives as many lines, which evens them all out; a longer text moves the last word of the
  // line before down to its last line when the two fit there.
  template <class Fill, class Measure>
  static std::vector<std::pair<size_t, size_t>> evenFill(const std::vector<Chunk>& chunks, int maxWidth,
                                                         bool shortLabel, Fill fillAt, Measure measure) {
    std::vector<std::pair<size_t, size_t>> lines = fillAt(maxWidth);
    if (!endsShort(chunks, lines)) return lines;
    if (shortLabel) {
      int lo = maxWidth / 2, hi = maxWidth;  // hi gives the line count wanted
      while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        if (fillAt(mid).size() == lines.size())
          hi = mid;
        else
          lo = mid;
      }
      std::vector<std::pair<size_t, size_t>> even = fillAt(hi);
      if (!endsShort(chunks, even)) return even;
    }
    auto& before = lines[lines.size() - 2];
    auto& last = lines.back();
    size_t k = before.second - 1;
    while (k > before.first && chunks[k].glued) --k;
    if (k > before.first && measure(k, last.second) <= maxWidth) {
      before.second = k;
      last.first = k;
    }
    return lines;
  }

  // One paragraph (no '\n') broken into display lines.
  std::vector<std::string> breakParagraph(const std::string& par, int maxWidth, int size, bool bold,
                                          bool shortLabel, bool& overflow) {
    if (maxWidth <= 0 || par.empty()) return {par};
    std::vector<CodePoint> cps = codePoints(par);
    bool rtl = false;
    for (const CodePoint& cp : cps) rtl = rtl || isArabicScript(cp.c);
    return rtl ? breakRightToLeft(par, maxWidth, size, bold, shortLabel, overflow)
               : breakLeftToRight(par, cps, maxWidth, size, bold, shortLabel, overflow);
  }

  Chunk chunk(std::string text, int size, bool bold) {
    Chunk p;
    p.text = std::move(text);
    p.trimmed = width(p.text.substr(0, trimmedEnd(p.text, 0, p.text.size())), size, bold);
    return p;
  }

  std::vector<std::string> breakLeftToRight(const std::string& par, const std::vector<CodePoint>& cps,
                                            int maxWidth, int size, bool bold, bool shortLabel, bool& overflow) {
    const std::string locale = breakLocale(cps);
    std::vector<size_t> ends = boundaries(lineBreaker(locale), par);
    if (locale == "th") keepThaiCompounds(cps, ends);
    if (locale == "ko") {
      // Korean wraps between words (keep-all), not between any two syllables.
      std::vector<size_t> kept;
      for (size_t e : ends) {
        if (e == par.size()) {
          kept.push_back(e);
          continue;
        }
        auto at = std::lower_bound(cps.begin(), cps.end(), e,
                                   [](const CodePoint& cp, size_t off) { return cp.offset < off; });
        if (at == cps.begin() || at == cps.end()) continue;
        const char32_t before = (at - 1)->c, after = at->c;
        if (u_isUWhiteSpace(static_cast<UChar32>(before)) || scriptOf(before) != Script::Hangul ||
            scriptOf(after) != Script::Hangul)
          kept.push_back(e);
      }
      ends.swap(kept);
    }
    std::vector<Chunk> chunks;
    size_t begin = 0;
    for (size_t e : ends) {
      if (e <= begin) continue;
      Chunk p = chunk(par.substr(begin, e - begin), size, bold);
      if (p.trimmed > maxWidth) {
        // A word wider than the box: break it between characters (grapheme clusters).
        overflow = true;
        size_t cb = 0;
        for (size_t c : boundaries(graphemeBreaker(), p.text)) {
          chunks.push_back(chunk(p.text.substr(cb, c - cb), size, bold));
          cb = c;
        }
      } else {
        chunks.push_back(std::move(p));
      }
      begin = e;
    }
    gluePunctuation(chunks);
    auto text = [&](size_t a, size_t b) {
      std::string line;
      for (size_t i = a; i < b; ++i) line += chunks[i].text;
      line.erase(trimmedEnd(line, 0, line.size()));
      return line;
    };
    bool ignored = false;
    std::vector<std::string> lines;
    auto measure = [&](size_t x, size_t y) { return width(text(x, y), size, bold); };
    auto fillAt = [&](int w) { return fill(chunks, w, ignored, measure); };
    for (auto [a, b] : evenFill(chunks, maxWidth, shortLabel, fillAt, measure)) lines.push_back(text(a, b));
    return lines;
  }

  // A right-to-left display form is in visual order: its last word is the text's first. The
  // words are put back in reading order (runs of Latin words keep their own left-to-right
  // order), filled into lines, and each line is turned back into visual order.
  std::vector<std::string> breakRightToLeft(const std::string& par, int maxWidth, int size, bool bold,
                                            bool shortLabel, bool& overflow) {
    enum Kind { Rtl, Ltr, Number, Other };
    auto kindOf = [](const std::string& t) {
      bool letter = false, digit = false;
      for (const CodePoint& cp : codePoints(t)) {
        if (isArabicScript(cp.c)) return Rtl;
        letter = letter || u_isalpha(static_cast<UChar32>(cp.c));
        digit = digit || u_isdigit(static_cast<UChar32>(cp.c));
      }
      return letter ? Ltr : digit ? Number : Other;
    };
    // Words in visual order; blanks at either end of the line draw nothing and are dropped.
    // Marks that bidi put at the left of a Latin word ("!Twitter": the "!" ends the sentence)
    // are words of their own, joined to it without a blank.
    struct Word {
      std::string text;
      bool gapRight;
    };
    std::vector<Word> words;
    for (size_t b = 0; b < par.size();) {
      size_t e = par.find(' ', b);
      if (e == std::string::npos) e = par.size();
      if (e > b) {
        std::string w = par.substr(b, e - b);
        size_t lead = 0;
        for (const CodePoint& cp : codePoints(w)) {
          if (!u_ispunct(static_cast<UChar32>(cp.c)) || isArabicScript(cp.c)) break;
          lead = cp.offset + utf8(cp.c).size();
        }
        if (lead > 0 && lead < w.size() && kindOf(w.substr(lead)) != Rtl) {
          words.push_back({w.substr(0, lead), false});
          words.push_back({w.substr(lead), true});
        } else {
          words.push_back({std::move(w), true});
        }
      }
      b = e + 1;
    }
    if (words.empty()) return {""};
    // Blocks in visual order. Consecutive left-to-right words form one block, and so does a
    // number just right of one ("Python 3": bidi gives a number after a Latin word the Latin
    // direction). Other numbers stand alone: between right-to-left words they are ordered as
    // their right-to-left neighbours are.
    std::vector<std::vector<size_t>> blocks;
    Kind previous = Other;
    for (size_t i = 0; i < words.size(); ++i) {
      Kind k = kindOf(words[i].text);
      if (k == Number && previous == Ltr) k = Ltr;
      if (k == Ltr && previous == Ltr && !blocks.empty())
        blocks.back().push_back(i);
      else
        blocks.push_back({i});
      previous = k;
    }
    std::vector<Chunk> chunks;
    int blockId = 0;
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it, ++blockId)
      for (size_t t : *it) {
        Chunk p = chunk(words[t].text, size, bold);
        p.block = blockId;
        p.gapRight = words[t].gapRight;
        if (p.trimmed > maxWidth) overflow = true;
        chunks.push_back(std::move(p));
      }
    gluePunctuation(chunks);
    // Visual order of a line: its blocks from last to first, each block's words in order; a
    // blank between neighbours unless the left one is a mark joined to the word at its right.
    auto visual = [&](size_t a, size_t b) {
      std::vector<std::pair<size_t, size_t>> lineBlocks;
      for (size_t i = a; i < b; ++i)
        if (lineBlocks.empty() || chunks[lineBlocks.back().first].block != chunks[i].block)
          lineBlocks.push_back({i, i + 1});
        else
          lineBlocks.back().second = i + 1;
      std::string line;
      size_t left = SIZE_MAX;
      for (auto it = lineBlocks.rbegin(); it != lineBlocks.rend(); ++it)
        for (size_t i = it->first; i < it->second; ++i) {
          if (left != SIZE_MAX && chunks[left].gapRight) line += ' ';
          line += chunks[i].text;
          left = i;
        }
      return line;
    };
    bool ignored = false;
    auto measure = [&](size_t x, size_t y) { return width(visual(x, y), size, bold); };
    auto fillAt = [&](int w) { return fill(chunks, w, ignored, measure); };
    std::vector<std::string> lines;
    for (auto [a, b] : evenFill(chunks, maxWidth, shortLabel, fillAt, measure)) lines.push_back(visual(a, b));
    return lines;
  }

  // --- layout ---

  // The one place that decides what is shaped: a label's own word, never its letters.
  std::string displayText(const TextLabel& label) { return label.displayForm ? label.text : shaper.shape(label.text); }

  TextLayout layoutAt(const std::string& text, int size, bool bold, float boxW, float boxH) {
    TextLayout out;
    out.size = size;
    metrics(text, size, bold, out.ascent, out.lineHeight);
    const int maxWidth = boxW > 0 ? clampToInt(std::floor(boxW + 0.5f), 0.0f, kMaxBoxWidth) : 0;
    bool overflow = false;
    const bool shortLabel = boxH > 0 && boxH < 4.0f * static_cast<float>(out.lineHeight);
    for (size_t b = 0;;) {
      const size_t e = text.find('\n', b);
      const std::string par = text.substr(b, e == std::string::npos ? std::string::npos : e - b);
      for (std::string& line : breakParagraph(par, maxWidth, size, bold, shortLabel, overflow))
        out.lines.push_back({std::move(line), 0});
      if (e == std::string::npos) break;
      b = e + 1;
    }
    for (TextLine& l : out.lines) {
      l.width = width(l.text, size, bold);
      if (maxWidth > 0 && l.width > maxWidth) overflow = true;
    }
    const bool tall = boxH > 0 && static_cast<float>(out.lines.size() * out.lineHeight) > boxH + 0.5f;
    out.fits = !overflow && !tall;
    return out;
  }

  TextLayout layout(const TextLabel& label, float boxW, float boxH) {
    const std::string text = displayText(label);
    if (!label.bestFit)
      return layoutAt(text, clampToInt(std::round(label.size), 1.0f, kMaxFontSize), label.bold, boxW, boxH);
    int lo = clampToInt(std::ceil(label.minSize), 1.0f, kMaxFontSize);
    int hi = std::max(lo, clampToInt(std::floor(label.maxSize), 1.0f, kMaxFontSize));
    // Most labels fit at their largest size: try that first.
    TextLayout atHi = layoutAt(text, hi, label.bold, boxW, boxH);
    if (atHi.fits || hi == lo) return atHi;
    TextLayout best = layoutAt(text, lo, label.bold, boxW, boxH);
    if (!best.fits) return best;  // too long even at the smallest size: drawn at that size
    // Largest size that fits, in [lo, hi) with hi known not to fit.
    while (hi - lo > 1) {
      const int mid = lo + (hi - lo) / 2;
      TextLayout l = layoutAt(text, mid, label.bold, boxW, boxH);
      if (l.fits) {
        lo = mid;
        best = std::move(l);
      } else {
        hi = mid;
      }
    }
    return best;
  }

  // --- rasterising ---

  // One line as a texture tall enough for every glyph of its fonts; `baseline` says where the
  // baseline lies in it.
  std::optional<RasterEntry> rasterise(const TextLine& line, int size, bool bold, SDL_Color color) {
    struct Placed {
      SDL_Surface* surface;
      int x, ascent;
    };
    std::vector<Placed> placed;
    int x = 0, right = std::max(1, line.width), top = 0, bottom = 1;
    for (const Run& r : itemise(line.text)) {
      TTF_Font* font = fonts.font(r.family, bold, size, r.script);
      if (!font) font = fonts.font(kDejaVu, bold, size, r.script);
      if (!font) continue;
      const std::string runText = line.text.substr(r.begin, r.end - r.begin);
      int w = 0, h = 0;
      TTF_SizeUTF8(font, runText.c_str(), &w, &h);
      SDL_Surface* s = TTF_RenderUTF8_Blended(font, runText.c_str(), SDL_Color{255, 255, 255, 255});
      if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        s = c;
      }
      if (s) {
        const int asc = TTF_FontAscent(font);
        placed.push_back({s, x, asc});
        right = std::max(right, x + s->w);
        top = std::max(top, asc);
        bottom = std::max(bottom, s->h - asc);
      }
      x += w;
    }
    const int height = top + bottom;
    // All runs share one colour, so the line is the union of their coverage.
    std::vector<uint8_t> alpha(static_cast<size_t>(right) * height, 0);
    for (auto& p : placed) {
      SDL_LockSurface(p.surface);
      for (int sy = 0; sy < p.surface->h; ++sy) {
        const int dy = top - p.ascent + sy;
        if (dy < 0 || dy >= height) continue;
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(p.surface->pixels) +
                                                            sy * p.surface->pitch);
        for (int sx = 0; sx < p.surface->w; ++sx) {
          const int dx = p.x + sx;
          if (dx < 0 || dx >= right) continue;
          const auto a = static_cast<uint8_t>(row[sx] >> 24);
          uint8_t& d = alpha[static_cast<size_t>(dy) * right + dx];
          d = std::max(d, a);
        }
      }
      SDL_UnlockSurface(p.surface);
      SDL_FreeSurface(p.surface);
    }
    // The texture keeps only the inked box: every pixel of a frame's text is blended, so
    // the empty margins of the line box would cost as much as the letters.
    int x0 = right, x1 = -1, y0 = height, y1 = -1;
    for (int y = 0; y < height; ++y)
      for (int xx = 0; xx < right; ++xx)
        if (alpha[static_cast<size_t>(y) * right + xx]) {
          x0 = std::min(x0, xx);
          x1 = std::max(x1, xx);
          y0 = std::min(y0, y);
          y1 = std::max(y1, y);
        }
    RasterEntry e;
    e.id = nextId++;
    if (x1 < 0) return e;  // nothing visible: remembered, never drawn
    e.w = x1 - x0 + 1;
    e.h = y1 - y0 + 1;
    e.left = x0;
    e.baseline = top - y0;
    const uint32_t rgb = (uint32_t{color.r} << 16) | (uint32_t{color.g} << 8) | color.b;
    auto alphaAt = [&](int y, int xx) -> uint8_t {
      return static_cast<uint8_t>((uint32_t{alpha[static_cast<size_t>(y) * right + xx]} * color.a + 127) / 255);
    };
    if (masks) {
      auto m = std::make_unique<TextMask>();
      m->rgb = rgb;
      for (int y = y0; y <= y1; ++y)
        for (int xx = x0; xx <= x1;) {
          if (!alphaAt(y, xx)) {
            ++xx;
            continue;
          }
          TextMask::Span span{y - y0, xx - x0, 0, static_cast<uint32_t>(m->alpha.size())};
          for (; xx <= x1 && alphaAt(y, xx); ++xx, ++span.length) m->alpha.push_back(alphaAt(y, xx));
          m->spans.push_back(span);
        }
      e.mask = std::move(m);
      return e;
    }
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, e.w, e.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return std::nullopt;
    SDL_LockSurface(out);
    for (int y = y0; y <= y1; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + (y - y0) * out->pitch);
      for (int xx = x0; xx <= x1; ++xx) row[xx - x0] = (uint32_t{alphaAt(y, xx)} << 24) | rgb;
    }
    SDL_UnlockSurface(out);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, out);
    SDL_FreeSurface(out);
    if (!texture) return std::nullopt;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    e.texture = texture;
    return e;
  }
};

TextRenderer::TextRenderer(SDL_Renderer* renderer, bool masks)
    : impl_(std::make_unique<Impl>(renderer, masks)) {}
TextRenderer::~TextRenderer() = default;

void TextRenderer::setHanFace(HanFace face) {
  hanFace_ = face;
  impl_->han = face;
}

TextLayout TextRenderer::layout(const TextLabel& label, float width, float height) {
  return impl_->layout(label, width, height);
}

std::vector<std::string> TextRenderer::lines(const std::string& text, float width, float size, bool bold) {
  TextLabel label;
  label.text = text;
  label.size = size;
  label.bestFit = false;
  label.bold = bold;
  std::vector<std::string> out;
  for (TextLine& l : layout(label, width, 0.0f).lines) out.push_back(std::move(l.text));
  return out;
}

bool TextRenderer::covers(const std::string& utf8, std::string* missing) {
  if (missing) missing->clear();
  bool ok = true;
  auto check = [&](const std::string& text) {
    std::vector<CodePoint> cps = codePoints(text);
    int last = USCRIPT_LATIN;
    for (const CodePoint& cp : cps) {
      int g = scriptGroup(cp.c);
      if (g < 0) g = last;
      last = g;
      if (needsNoGlyph(cp.c) || impl_->anyFontHas(cp.c, g)) continue;
      ok = false;
      if (missing) {
        const std::string d = describe(cp.c);
        if (missing->find(d) == std::string::npos) *missing += (missing->empty() ? "" : " ") + d;
      }
    }
  };
  check(utf8);
  // What is drawn for logical-order Arabic is its display form: that must be covered too.
  if (containsArabicLetters(utf8)) check(impl_->shaper.shape(utf8));
  return ok;
}

void TextRenderer::quads(const TextLabel& label, const Rect& rect, std::vector<TextQuad>& out) {
  if ((!impl_->renderer && !impl_->masks) || label.text.empty()) return;
  auto to8 = [](float v) { return static_cast<Uint8>(std::clamp(std::lround(v * 255.0f), 0L, 255L)); };
  const SDL_Color color{to8(label.color.r), to8(label.color.g), to8(label.color.b), to8(label.color.a)};
  if (color.a == 0) return;
  const char sep = '\x1f';
  std::string& key = impl_->layoutKey;
  key.assign(label.text);
  key += sep;
  char buf[160];
  std::snprintf(buf, sizeof buf, "%.2f%c%.2f%c%.2f%c%.2f%c%.2f%c%d%d%d%d", rect.w, sep, rect.h, sep, label.size,
                sep, label.minSize, sep, label.maxSize, sep, label.bestFit ? 1 : 0, label.bold ? 1 : 0,
                static_cast<int>(hanFace_), label.displayForm ? 1 : 0);
  key += buf;
  auto& entry = impl_->layouts[key];
  if (entry.layout.size == 0) {
    entry.layout = layout(label, rect.w, rect.h);
  }
  entry.lastUsed = impl_->frame;
  const TextLayout& l = entry.layout;

  const float block = static_cast<float>(l.lines.size() * l.lineHeight);
  const float top = rect.y + (label.vcenter ? (rect.h - block) / 2.0f : 0.0f);
  for (size_t i = 0; i < l.lines.size(); ++i) {
    const TextLine& line = l.lines[i];
    if (line.text.find_first_not_of(" \t") == std::string::npos) continue;
    std::string& rkey = impl_->rasterKey;
    rkey.assign(line.text);
    std::snprintf(buf, sizeof buf, "%c%d %d %02x%02x%02x%02x %d %d", sep, l.size, static_cast<int>(hanFace_),
                  color.r, color.g, color.b, color.a, label.bold ? 1 : 0, line.width);
    rkey += buf;
    Impl::RasterEntry* r = nullptr;
    auto it = impl_->raster.find(rkey);
    if (it != impl_->raster.end()) {
      r = &it->second;
    } else if (auto made = impl_->rasterise(line, l.size, label.bold, color)) {
      r = &impl_->raster.emplace(rkey, std::move(*made)).first->second;
      ++rasterised_;
    }
    if (!r) continue;
    r->lastUsed = impl_->frame;
    if (!r->texture && !r->mask) continue;
    float x = rect.x;
    if (label.align == Align::Center) x = rect.x + (rect.w - static_cast<float>(line.width)) / 2.0f;
    if (label.align == Align::Right) x = rect.x + rect.w - static_cast<float>(line.width);
    const float baseline = top + static_cast<float>(i * l.lineHeight + l.ascent);
    out.push_back({r->texture, r->mask.get(), r->id, static_cast<int>(std::lround(x)) + r->left,
                   static_cast<int>(std::lround(baseline)) - r->baseline, r->w, r->h});
  }
}

void TextRenderer::endFrame() {
  Impl& m = *impl_;
  ++m.frame;
  if (m.frame % 60 != 0) return;
  // Keep what was drawn in the last ten seconds (at 60 fps); a label that alternates between
  // texts keeps both.
  constexpr uint64_t kKeepFrames = 600;
  for (auto it = m.raster.begin(); it != m.raster.end();)
    if (m.frame - it->second.lastUsed > kKeepFrames) {
      Impl::release(it->second);
      it = m.raster.erase(it);
    } else {
      ++it;
    }
  for (auto it = m.layouts.begin(); it != m.layouts.end();)
    if (m.frame - it->second.lastUsed > kKeepFrames)
      it = m.layouts.erase(it);
    else
      ++it;
}

void blendTextMask(SDL_Surface* target, const TextMask& mask, int x, int y) {
  if (!target || target->format->BytesPerPixel != 4) return;
  const uint32_t srb = mask.rgb & 0xFF00FF, sg = mask.rgb & 0x00FF00;
  auto* base = static_cast<uint8_t*>(target->pixels);
  // The surface's clip rect (the whole surface unless one is set).
  const SDL_Rect& cut = target->clip_rect;
  const int left = cut.x, top = cut.y, right = cut.x + cut.w, bottom = cut.y + cut.h;
  // Right after a clear the frame is not in the cache; fetching the rows a few spans ahead
  // hides most of the wait for them.
  constexpr size_t kAhead = 16;
  const size_t count = mask.spans.size();
  for (size_t k = 0; k < count; ++k) {
    const TextMask::Span& span = mask.spans[k];
    if (k + kAhead < count) {
      const TextMask::Span& next = mask.spans[k + kAhead];
      const int py = y + next.y, px = x + next.x;
      if (py >= 0 && py < target->h && px >= 0 && px < target->w)
        __builtin_prefetch(base + static_cast<ptrdiff_t>(py) * target->pitch + px * 4, 1);
    }
    const int ty = y + span.y;
    if (ty < top || ty >= bottom) continue;
    int tx = x + span.x, from = 0, to = span.length;
    if (tx >= right || tx + to <= left) continue;  // wholly off the frame
    if (tx < left) from = left - tx;
    if (tx + to > right) to = right - tx;
    auto* row = reinterpret_cast<uint32_t*>(base + static_cast<ptrdiff_t>(ty) * target->pitch) + tx;
    const uint8_t* a = mask.alpha.data() + span.offset;
    for (int i = from; i < to; ++i) {
      const uint32_t alpha = a[i];
      if (alpha == 255) {
        row[i] = 0xFF000000 | mask.rgb;
        continue;
      }
      // Red and blue in one go, green apart: (s * a + d * (256 - a)) / 256, a in 0..256.
      const uint32_t w = alpha + (alpha >> 7), d = row[i];
      const uint32_t rb = ((srb * w + (d & 0xFF00FF) * (256 - w)) >> 8) & 0xFF00FF;
      const uint32_t g = ((sg * w + (d & 0x00FF00) * (256 - w)) >> 8) & 0x00FF00;
      row[i] = 0xFF000000 | rb | g;
    }
  }
}

bool fontCovers(const std::string& utf8, HanFace face, std::string* missing) {
  static TextRenderer* checker = new TextRenderer(nullptr);  // fonts stay open for the run
  checker->setHanFace(face);
  return checker->covers(utf8, missing);
}

}  // namespace ct

#if defined(__SANITIZE_ADDRESS__)
// fontconfig loses a block while it parses its configuration (inside FcInit); sanitizer runs
// should report our leaks, not that one.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
