// The text pipeline of the SDL front end: script runs, a font chain found through fontconfig,
// HarfBuzz shaping through SDL2_ttf, ICU line breaking, best fit, and a cache of rasterised
// lines so that an unchanged label costs nothing to draw again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/front_end.h"
#include "core/geometry.h"
#include "core/object.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace ct {

// One line as it is drawn: display order, left to right.
struct TextLine {
  std::string text;
  int width = 0;  // pixels at the layout's size
};

struct TextLayout {
  int size = 0;         // font size chosen (pixels per em)
  int lineHeight = 0;   // distance between baselines
  int ascent = 0;       // baseline below the top of a line
  bool fits = true;     // every line within the width and all lines within the height
  std::vector<TextLine> lines;
};

// A rasterised line for a software frame: its coverage as runs of non-transparent pixels, in
// one colour. Most pixels of a line are transparent; blending only the runs is what keeps a
// full redraw of a frame of text close to the cost of clearing it.
struct TextMask {
  struct Span {
    int y, x, length;
    uint32_t offset;  // into alpha
  };
  std::vector<Span> spans;
  std::vector<uint8_t> alpha;
  uint32_t rgb = 0;  // 0x00RRGGBB
};

// Blends a mask onto a 32-bit ARGB8888 surface at (x, y), clipped to the surface's clip rect.
void blendTextMask(SDL_Surface* target, const TextMask& mask, int x, int y);

// One rasterised line ready to be copied to the frame: a texture, or a mask for a software
// frame.
struct TextQuad {
  SDL_Texture* texture = nullptr;
  const TextMask* mask = nullptr;
  uint64_t id = 0;  // unique per rasterisation, so a frame can be compared with the last one
  int x = 0, y = 0, w = 0, h = 0;
};

class FontLibrary;

class TextRenderer {
 public:
  // Without a renderer the object lays out and measures only (tests, coverage checks). With
  // `masks`, lines are kept as TextMasks for a software frame instead of textures.
  explicit TextRenderer(SDL_Renderer* renderer = nullptr, bool masks = false);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // The CJK face for Han text (Simplified Chinese until told otherwise).
  void setHanFace(HanFace face);

  // Best fit and line breaking of a label in a box of width x height reference pixels
  // (a width or height of 0 or less is unbounded). A label not in display form is shaped first.
  TextLayout layout(const TextLabel& label, float width, float height);
  // The lines a logical-order text breaks into at `width` with font size `size` (no best fit).
  std::vector<std::string> lines(const std::string& text, float width, float size, bool bold = false);

  // Whether every character is drawn by some font of the chain; the missing ones as
  // "U+XXXX 'c'" items separated by blanks.
  bool covers(const std::string& utf8, std::string* missing = nullptr);

  // The lines of `label` placed in `rect`, rasterised (or taken from the cache) as textures,
  // or as masks for a software frame. Without either it gives nothing.
  void quads(const TextLabel& label, const Rect& rect, std::vector<TextQuad>& out);

  // Ends a frame: textures unused for a while are released.
  void endFrame();
  // Lines rasterised since construction (tests and benchmarks).
  uint64_t rasterisedLines() const { return rasterised_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  HanFace hanFace_ = HanFace::SC;
  uint64_t rasterised_ = 0;
};

// Whether every character of the text is drawn by some font of the chain used with the given
// Han face (no missing-glyph boxes); `missing` gets the characters that are not.
bool fontCovers(const std::string& utf8, HanFace face, std::string* missing = nullptr);

}  // namespace ct
