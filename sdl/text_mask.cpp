#include "sdl/text_mask.h"

#include <SDL.h>

#include <cstddef>

namespace ct {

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

}  // namespace ct
