// The 1080x1920 reference frame in a window: scaled to fit, centred, with bars where the shapes
// differ. Drawing places the frame's steps in it; input maps pointer positions back through it.
#pragma once

#include <SDL_rect.h>

#include <algorithm>
#include <cmath>

#include "core/geometry.h"

namespace ct {

constexpr int kRefW = static_cast<int>(kReferenceWidth);
constexpr int kRefH = static_cast<int>(kReferenceHeight);

// The reference frame's place in an area of outW x outH (window coordinates or pixels).
inline SDL_Rect letterbox(int outW, int outH) {
  const double scale = std::min(static_cast<double>(outW) / kRefW, static_cast<double>(outH) / kRefH);
  const int w = static_cast<int>(std::lround(kRefW * scale)), h = static_cast<int>(std::lround(kRefH * scale));
  return {(outW - w) / 2, (outH - h) / 2, w, h};
}

// A reference-pixel rect in the letterbox `box`; edges are rounded, so neighbours stay
// neighbours.
inline SDL_Rect placeInBox(const SDL_Rect& r, const SDL_Rect& box) {
  const double sx = static_cast<double>(box.w) / kRefW, sy = static_cast<double>(box.h) / kRefH;
  const int x0 = box.x + static_cast<int>(std::lround(r.x * sx)), x1 = box.x + static_cast<int>(std::lround((r.x + r.w) * sx));
  const int y0 = box.y + static_cast<int>(std::lround(r.y * sy)), y1 = box.y + static_cast<int>(std::lround((r.y + r.h) * sy));
  return {x0, y0, x1 - x0, y1 - y0};
}

// Whether `box` is the whole reference frame (headless, a capture): steps are drawn as they are.
inline bool wholeFrame(const SDL_Rect& box) { return box.x == 0 && box.y == 0 && box.w == kRefW && box.h == kRefH; }

}  // namespace ct
