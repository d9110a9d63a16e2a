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

}  // namespace ct
