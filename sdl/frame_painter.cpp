#include "sdl/frame_painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "core/picture_file.h"
#include "sdl/letterbox.h"
#include "sdl/sdl_window.h"
#include "sdl/text_renderer.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace ct {
namespace {

// A rect of one colour blended onto a 32-bit xRGB surface, clipped to `clip`, with SDL's blend
// formula. SDL's blended fill takes about six times as long as a plain one; a fade covers the
// whole window every frame. With `from` (a surface of the same size and layout) the colour is
// blended over its pixels instead of the target's, which saves copying them first. False when
// the surface has another layout.
bool blendFill(SDL_Surface* target, const SDL_Rect& rect, SDL_Rect clip, SDL_Color c, const SDL_Surface* from = nullptr) {
  const Uint32 f = target->format->format;
  if (f != SDL_PIXELFORMAT_RGB888 && f != SDL_PIXELFORMAT_ARGB8888) return false;
  if (from && (from->format->format != f || from->w != target->w || from->h != target->h)) return false;
  const SDL_Rect bounds{0, 0, target->w, target->h};
  SDL_Rect r;
  if (!SDL_IntersectRect(&clip, &bounds, &clip) || !SDL_IntersectRect(&rect, &clip, &r)) return true;
  // Per byte (blue, green, red, alpha in memory): d * (255 - a) / 255 + the colour times a.
  auto div255 = [](uint32_t x) { return (x + 1u + (x >> 8)) >> 8; };  // x / 255 for x <= 255 * 255
  const uint32_t a = c.a, inv = 255u - a;
  const uint8_t src[4] = {static_cast<uint8_t>(div255(c.b * a)), static_cast<uint8_t>(div255(c.g * a)),
                          static_cast<uint8_t>(div255(c.r * a)), static_cast<uint8_t>(a)};
  for (int y = r.y; y < r.y + r.h; ++y) {
    uint8_t* p = static_cast<uint8_t*>(target->pixels) + static_cast<ptrdiff_t>(y) * target->pitch + 4 * r.x;
    uint8_t* const end = p + 4 * r.w;
    const uint8_t* q = from ? static_cast<const uint8_t*>(from->pixels) + static_cast<ptrdiff_t>(y) * from->pitch + 4 * r.x : p;
#ifdef __SSE2__
    // Four pixels at a time in 16-bit lanes (the products fit).
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
    const __m128i vinv = _mm_set1_epi16(static_cast<short>(inv));
    uint32_t src32;
    std::memcpy(&src32, src, 4);
    const __m128i vsrc = _mm_set1_epi32(static_cast<int>(src32));
    auto scale = [&](__m128i v) {
      v = _mm_mullo_epi16(v, vinv);
      return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8);
    };
    for (; end - p >= 16; p += 16, q += 16) {
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
      const __m128i out = _mm_packus_epi16(scale(_mm_unpacklo_epi8(d, zero)), scale(_mm_unpackhi_epi8(d, zero)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_add_epi8(out, vsrc));
    }
#endif
    for (; p < end; p += 4, q += 4)
      for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(div255(q[k] * inv) + src[k]);
  }
  return true;
}

// Copies the pixels of a surface to another of the same size and layout.
void copyPixels(const SDL_Surface* from, SDL_Surface* to) {
  const size_t row = static_cast<size_t>(from->w) * from->format->BytesPerPixel;
  for (int y = 0; y < from->h; ++y)
    std::memcpy(static_cast<uint8_t*>(to->pixels) + static_cast<ptrdiff_t>(y) * to->pitch,
                static_cast<const uint8_t*>(from->pixels) + static_cast<ptrdiff_t>(y) * from->pitch, row);
}


}  // namespace

FramePainter::FramePainter(const SdlWindow& target)
    : window_(target.window()), renderer_(target.renderer()), surface_(target.surface()), software_(target.software()) {
  // A window shows nothing before its first screen is drawn: no black frame comes first.
  if (!window_) paint(0);
  rendered_ = 0;
}

FramePainter::~FramePainter() { releaseKept(); }

SDL_Rect FramePainter::frameBox() const {
  if (!window_) return {0, 0, kRefW, kRefH};
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  return letterbox(ow, oh);
}

void FramePainter::show(DrawList& list, size_t same) {
  lastCmds_.swap(list.cmds);
  lastClear_ = list.clear;
  paint(same);
}

// Draws a draw list on the current target with the reference frame placed in `box`: the
// whole target at reference size (the frame surface, a capture), or a window's letterbox,
// where every step is scaled to the window's pixels (no reference-size frame to scale down).
namespace {

// A texture stretched over a destination larger than any picture (a hostile rect) is cut to the
// part inside `area` first: SDL's software renderer would scale it whole, asking for petabytes.
void copyShown(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& dst, const SDL_Rect& area) {
  if (dst.w <= kMaxPictureSide && dst.h <= kMaxPictureSide) {
    SDL_RenderCopy(renderer, texture, nullptr, &dst);
    return;
  }
  SDL_Rect shown;
  if (!SDL_IntersectRect(&dst, &area, &shown)) return;
  int tw = 0, th = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
  const double sx = static_cast<double>(tw) / dst.w, sy = static_cast<double>(th) / dst.h;
  const SDL_Rect src{static_cast<int>((shown.x - dst.x) * sx), static_cast<int>((shown.y - dst.y) * sy),
                     std::max(1, static_cast<int>(std::ceil(shown.w * sx))), std::max(1, static_cast<int>(std::ceil(shown.h * sy)))};
  SDL_RenderCopy(renderer, texture, &src, &shown);
}

// A shape kept as its corners (`slice` pixels) and one-pixel edges, drawn into `dst` in nine
// parts: the corners as they are, the edges and the middle stretched, each cut to `area`.
void copySliced(SDL_Renderer* renderer, SDL_Texture* texture, int slice, const SDL_Rect& dst, const SDL_Rect& area) {
  struct Span {
    int src, srcLen, at, len;
  };
  auto spans = [slice](int at, int len) {
    const int k = std::min(slice, len / 2);
    return std::array<Span, 3>{Span{0, k, at, k}, Span{slice, 1, at + k, len - 2 * k},
                               Span{2 * slice + 1 - k, k, at + len - k, k}};
  };
  for (const Span& y : spans(dst.y, dst.h))
    for (const Span& x : spans(dst.x, dst.w)) {
      SDL_Rect part{x.at, y.at, x.len, y.len}, shown;
      if (part.w <= 0 || part.h <= 0 || !SDL_IntersectRect(&part, &area, &shown)) continue;
      // A part copied as it is keeps the pixels under what is shown; a stretched one has one.
      SDL_Rect src{x.src, y.src, x.srcLen, y.srcLen};
      if (x.srcLen == x.len) src.x += shown.x - part.x, src.w = shown.w;
      if (y.srcLen == y.len) src.y += shown.y - part.y, src.h = shown.h;
      SDL_RenderCopy(renderer, texture, &src, &shown);
    }
}

}  // namespace

// Steps [begin, end) only, over a target that holds the steps before `begin` already.
// `direct`: the target's pixels, where translucent fills are blended without SDL.
void FramePainter::render(const std::vector<DrawCmd>& list, SDL_Color clear, const SDL_Rect& box, size_t begin,
                          size_t end, SDL_Surface* direct) {
  const bool whole = wholeFrame(box);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  if (begin > 0) {
    if (!whole) SDL_RenderSetClipRect(renderer_, &box);
  } else if (surface_) {
    // The software frame is cleared with plain stores, which leave it in the cache for the
    // text blended onto it next (SDL's fill streams past the cache).
    SDL_RenderFlush(renderer_);
    const uint32_t pixel = 0xFF000000u | (uint32_t{clear.r} << 16) | (uint32_t{clear.g} << 8) | clear.b;
    auto* rows = static_cast<uint8_t*>(surface_->pixels);
    for (int y = 0; y < surface_->h; ++y)
      std::fill_n(reinterpret_cast<uint32_t*>(rows + static_cast<ptrdiff_t>(y) * surface_->pitch), surface_->w, pixel);
  } else if (whole) {
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
    SDL_RenderClear(renderer_);
  } else {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);  // the bars
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
    SDL_RenderFillRect(renderer_, &box);
    SDL_RenderSetClipRect(renderer_, &box);
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_Rect cut = box, lastCut{0, 0, -1, -1};  // where the steps may draw: the box, or a list in it
  for (size_t i = begin; i < std::min(end, list.size()); ++i) {
    const DrawCmd& c = list[i];
    const SDL_Rect dst = whole ? c.dst : c.at.w >= 0 ? c.at : placeInBox(c.dst, box);
    if (!whole && (dst.w <= 0 || dst.h <= 0)) continue;  // scaled to nothing
    if (!SDL_RectEquals(&c.clip, &lastCut)) {
      lastCut = c.clip;
      cut = box;
      if (c.clip.w >= 0) {
        const SDL_Rect placed = whole ? c.clip : placeInBox(c.clip, box);
        if (!SDL_IntersectRect(&placed, &box, &cut)) cut = {box.x, box.y, 0, 0};
      }
      SDL_RenderSetClipRect(renderer_, whole && c.clip.w < 0 ? nullptr : &cut);
    }
    if (c.mask) {
      SDL_RenderFlush(renderer_);  // what came before lands on the surface first
      SDL_SetClipRect(surface_, &cut);
      blendTextMask(surface_, *c.mask, c.dst.x, c.dst.y);
      SDL_SetClipRect(surface_, nullptr);
    } else if (!c.texture) {
      if (direct && c.color.a < 255) {
        SDL_RenderFlush(renderer_);
        if (blendFill(direct, dst, cut, c.color)) continue;
      }
      // Opaque, blending gives the colour itself: the plain fill is the fast one.
      if (!whole) SDL_SetRenderDrawBlendMode(renderer_, c.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, c.color.a);
      SDL_RenderFillRect(renderer_, &dst);
    } else {
      SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
      SDL_SetTextureAlphaMod(c.texture, c.color.a);
      if (c.slice > 0) copySliced(renderer_, c.texture, c.slice, dst, cut);
      else copyShown(renderer_, c.texture, dst, cut);
    }
  }
  if (!whole || lastCut.w >= 0) SDL_RenderSetClipRect(renderer_, nullptr);
}

// The last draw list to the frame surface, or to the window and shown. `same` is how many
// of its first steps the frame before had too.
void FramePainter::paint(size_t same) {
  if (!window_) {
    render(lastCmds_, lastClear_, {0, 0, kRefW, kRefH});
    ++rendered_;
    return;
  }
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  const SDL_Rect box = letterbox(ow, oh);
  // The software renderer draws straight into the window's surface.
  SDL_Surface* direct = software_ ? SDL_GetWindowSurface(window_) : nullptr;
  size_t from = 0;  // steps on the window already
  if (belowFits(ow, oh, box, direct)) {
    from = showBelow(box, direct);
  } else if (same > 0 && same == lastSame_) {
    // The same steps unchanged twice running: an animation above a still picture (a fade).
    // What lies below it is drawn once and kept.
    from = makeBelow(same, ow, oh, box, direct);
  }
  lastSame_ = same;
  render(lastCmds_, lastClear_, box, from, SIZE_MAX, direct);
  SDL_RenderPresent(renderer_);
  ++rendered_;
}

bool FramePainter::belowFits(int ow, int oh, const SDL_Rect& box, const SDL_Surface* direct) const {
  const bool kept = direct ? still_ && still_->format->format == direct->format->format : below_ != nullptr;
  return kept && !belowList_.empty() && belowW_ == ow && belowH_ == oh && SDL_RectEquals(&belowBox_, &box) &&
         belowClear_.r == lastClear_.r && belowClear_.g == lastClear_.g && belowClear_.b == lastClear_.b &&
         belowList_.size() <= lastCmds_.size() && std::equal(belowList_.begin(), belowList_.end(), lastCmds_.begin());
}

void FramePainter::releaseKept() {
  if (below_) SDL_DestroyTexture(below_);
  if (still_) SDL_FreeSurface(still_);
  below_ = nullptr;
  still_ = nullptr;
  belowList_.clear();
}

// Puts the still part on the window; returns how many steps are there then.
size_t FramePainter::showBelow(const SDL_Rect& box, SDL_Surface* direct) {
  const size_t count = belowList_.size();
  if (!direct) {
    SDL_RenderCopy(renderer_, below_, nullptr, nullptr);
    return count;
  }
  SDL_RenderFlush(renderer_);
  // A fade covering the whole window right above it is blended from it in the same pass.
  if (count < lastCmds_.size()) {
    const DrawCmd& c = lastCmds_[count];
    const SDL_Rect dst = placeInBox(c.dst, box), all{0, 0, direct->w, direct->h};
    SDL_Rect covered;
    if (!c.texture && !c.mask && c.color.a < 255 && SDL_RectEquals(&box, &all) &&
        SDL_IntersectRect(&dst, &all, &covered) && SDL_RectEquals(&covered, &all) &&
        blendFill(direct, dst, box, c.color, still_))
      return count + 1;
  }
  copyPixels(still_, direct);
  return count;
}

// Draws the first `count` steps to keep them; returns how many steps are on the window then
// (0 when they could not be kept).
size_t FramePainter::makeBelow(size_t count, int ow, int oh, const SDL_Rect& box, SDL_Surface* direct) {
  if (belowW_ != ow || belowH_ != oh || (direct && still_ && still_->format->format != direct->format->format))
    releaseKept();
  belowW_ = ow;
  belowH_ = oh;
  if (direct) {
    // Drawn on the window itself, then kept.
    if (!still_) still_ = SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, direct->format->format);
    if (!still_ || still_->w != direct->w || still_->h != direct->h) return 0;
    render(lastCmds_, lastClear_, box, 0, count, direct);
    SDL_RenderFlush(renderer_);
    copyPixels(direct, still_);
  } else {
    if (!below_) {
      // In the window's own format a copy of it is a plain copy.
      Uint32 format = SDL_GetWindowPixelFormat(window_);
      if (format == SDL_PIXELFORMAT_UNKNOWN) format = SDL_PIXELFORMAT_ARGB8888;
      below_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, ow, oh);
      if (!below_) below_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, ow, oh);
    }
    if (!below_ || SDL_SetRenderTarget(renderer_, below_) != 0) return 0;
    SDL_SetTextureBlendMode(below_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(below_, SDL_ScaleModeNearest);  // copied pixel for pixel: no filtering
    render(lastCmds_, lastClear_, box, 0, count);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderCopy(renderer_, below_, nullptr, nullptr);
  }
  belowList_.assign(lastCmds_.begin(), lastCmds_.begin() + static_cast<ptrdiff_t>(count));
  belowBox_ = box;
  belowClear_ = lastClear_;
  return count;
}

}  // namespace ct
