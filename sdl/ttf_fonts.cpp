/*
 * Opens font faces on demand and answers coverage, width and line height from them. All of these
 * go through open(), and font() then sets size and script on the one shared face, so a returned
 * font keeps its settings only until the next call for the same family and weight. has and width
 * cache their answers.
 */
#include "sdl/ttf_fonts.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ct {

namespace {

constexpr int kOpenSize = 48;

}  // namespace

TtfFonts& TtfFonts::shared() {
  static TtfFonts* fonts = new TtfFonts;  // lives until exit: fonts outlast renderers
  return *fonts;
}

TtfFonts::TtfFonts() {
  if (!TTF_WasInit() && TTF_Init() != 0) std::fprintf(stderr, "fonts: cannot start SDL2_ttf: %s\n", TTF_GetError());
}

// A failure is remembered like a success, so a face is looked for only once; a family without a
// file fails silently.
TtfFonts::Face& TtfFonts::open(FontFamily f, bool bold) {
  Face& face = faces_[f][bold ? 1 : 0];
  if (face.font || face.failed) return face;
  const FontFile& file = FontFinder::shared().find(f, bold);
  if (file.path.empty()) {
    face.failed = true;
    return face;
  }
  face.font = TTF_OpenFontIndex(file.path.c_str(), kOpenSize, file.index);
  if (!face.font) {
    std::fprintf(stderr, "fonts: cannot open %s (face %d) of '%s': %s\n", file.path.c_str(), file.index,
                 familyName(f), TTF_GetError());
    face.failed = true;
    return face;
  }
  face.size = kOpenSize;
  TTF_SetFontHinting(face.font, TTF_HINTING_LIGHT);
  TTF_SetFontDirection(face.font, TTF_DIRECTION_LTR);  // display forms are in visual order
  if (file.syntheticBold) TTF_SetFontStyle(face.font, TTF_STYLE_BOLD);
  return face;
}

TTF_Font* TtfFonts::font(FontFamily f, bool bold, int size, const char* script) {
  Face& face = open(f, bold);
  if (!face.font) return nullptr;
  if (face.size != size) {
    TTF_SetFontSize(face.font, size);
    face.size = size;
  }
  // Compares the text, since face.script is a std::string; `script` must therefore not be null.
  if (face.script != script) {
    TTF_SetFontScriptName(face.font, script);
    face.script = script;
  }
  return face.font;
}

TTF_Font* TtfFonts::runFont(const ScriptRun& run, bool bold, int size) {
  TTF_Font* f = font(run.family, bold, size, run.script);
  return f ? f : font(kDejaVu, bold, size, run.script);
}

// Asks the regular face only, at whatever size it is set to, and remembers refusals too.
bool TtfFonts::has(FontFamily f, char32_t c) {
  Face& face = open(f, false);
  if (!face.font) return false;
  auto it = face.glyphs.find(c);
  if (it != face.glyphs.end()) return it->second;
  bool provided = TTF_GlyphIsProvided32(face.font, c) != 0;
  face.glyphs.emplace(c, provided);
  return provided;
}

int TtfFonts::width(const std::string& text, const FontStyle& style) {
  if (text.empty()) return 0;
  int total = 0;
  for (const ScriptRun& r : scriptRuns(text, style.han, *this)) {
    runKey_.assign(text, r.begin, r.end - r.begin);
    runKey_ += '\x1f';
    runKey_ += std::to_string(r.family) + ' ' + std::to_string(style.size) + (style.bold ? " b " : " r ") + r.script;
    if (auto it = runWidths_.find(runKey_); it != runWidths_.end()) {
      total += it->second;
      continue;
    }
    TTF_Font* f = runFont(r, style.bold, style.size);
    if (!f) continue;
    int w = 0, h = 0;
    const std::string runText = text.substr(r.begin, r.end - r.begin);
    // A failed measure counts as 0 and is cached as such, while a run without a font is skipped
    // and tried again.
    if (TTF_SizeUTF8(f, runText.c_str(), &w, &h) != 0) w = 0;
    if (runWidths_.size() >= kMaxRunWidths) runWidths_.clear();
    runWidths_.emplace(runKey_, w);
    total += w;
  }
  return total;
}

LineMetrics TtfFonts::lineMetrics(const std::string& text, const FontStyle& style) {
  // At size 24 the caps are ceil(27.84) = 28 and ceil(10.8) = 11, so a face declaring 34 and 14
  // gives a line of 28 + 11 = 39.
  const int capAscent = static_cast<int>(std::ceil(1.16 * style.size));
  const int capDescent = static_cast<int>(std::ceil(0.45 * style.size));
  int asc = 0, desc = 0;
  auto take = [&](FontFamily f) {
    if (TTF_Font* font = this->font(f, style.bold, style.size, "Latn")) {
      asc = std::max(asc, std::min(capAscent, TTF_FontAscent(font)));
      // SDL2_ttf gives the descent as a negative number.
      desc = std::max(desc, std::min(capDescent, -TTF_FontDescent(font)));
    }
  };
  bool any = false;
  bool seen[kFontFamilyCount] = {};
  for (const ScriptRun& r : scriptRuns(text, style.han, *this))
    if (!seen[r.family]) {
      seen[r.family] = true;
      any = true;
      take(r.family);
    }
  // Text that yields no runs still gets the height of a normal line.
  if (!any) take(kNotoSans);
  return {asc, std::max(1, asc + desc)};
}

}  // namespace ct
