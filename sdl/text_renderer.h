// The text pipeline's last stage in the SDL front end: laid-out lines (text/text_layout.h,
// measured by the SDL2_ttf fonts) rasterised run by run with HarfBuzz through SDL2_ttf, and a
// cache of rasterised lines so that an unchanged label costs nothing to draw again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/geometry.h"
#include "core/object.h"
#include "sdl/text_mask.h"
#include "text/text_layout.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace ct {

// One rasterised line ready to be copied to the frame: a texture, or a mask for a software
// frame.
struct TextQuad {
  SDL_Texture* texture = nullptr;
  const TextMask* mask = nullptr;
  uint64_t id = 0;  // unique per rasterisation, so a frame can be compared with the last one
  int x = 0, y = 0, w = 0, h = 0;  // reference pixels
  // Made at a scale other than 1: where it goes on the target, from the box's corner, in the
  // target's pixels (tw x th: the texture's own size); and the line's origin in reference
  // pixels, to make it again at reference size.
  bool scaled = false;
  int tx = 0, ty = 0, tw = 0, th = 0;
  int originX = 0, baseline = 0;
};

// Lays out (TextLayouter: best fit, line breaking) with the fonts' own measures, and draws.
class TextRenderer : public TextLayouter {
 public:
  // Without a renderer the object lays out and measures only (tests, coverage checks). With
  // `masks`, lines are kept as TextMasks for a software frame instead of textures.
  explicit TextRenderer(SDL_Renderer* renderer = nullptr, bool masks = false);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // Whether every character is drawn by some font of the chain; the missing ones as
  // "U+XXXX 'c'" items separated by blanks.
  bool covers(const std::string& utf8, std::string* missing = nullptr);

  // The lines of `label` placed in `rect`, rasterised (or taken from the cache) as textures,
  // or as masks for a software frame. Without either it gives nothing.
  void quads(const TextLabel& label, const Rect& rect, std::vector<TextQuad>& out);
  // The target's pixels per reference pixel: lines are laid out at reference size (the same
  // breaks at every size) and rasterised at the size they are drawn. 1 until set.
  void setScale(double scale) { scale_ = scale > 0.0 ? scale : 1.0; }
  // The line of quad `id` (made at another scale), with its origin at (originX, baseline) in
  // reference pixels, rasterised at reference size (a window's frame captured at reference
  // size); false when that line is no longer kept.
  bool atReferenceSize(uint64_t id, int originX, int baseline, TextQuad& out);

  // Ends a frame: textures unused for a while are released.
  void endFrame();
  // Lines rasterised since construction (tests and benchmarks).
  uint64_t rasterisedLines() const { return rasterised_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  uint64_t rasterised_ = 0;
  double scale_ = 1.0;
};

// Whether every character of the text is drawn by some font of the chain used with the given
// Han face (no missing-glyph boxes); `missing` gets the characters that are not.
bool fontCovers(const std::string& utf8, HanFace face, std::string* missing = nullptr);

}  // namespace ct
