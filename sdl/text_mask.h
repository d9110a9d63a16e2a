// A rasterised line for a software frame: its coverage as runs of non-transparent pixels, in
// one colour. Most pixels of a line are transparent; blending only the runs is what keeps a
// full redraw of a frame of text close to the cost of clearing it.
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Surface;

namespace ct {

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

}  // namespace ct
