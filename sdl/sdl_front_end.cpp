// The SDL2 backend: window or offscreen surface, the frame's draw list, pictures, input mapping,
// frame pacing and PNG capture. Nothing outside sdl/ sees SDL.
#include "sdl/sdl_front_end.h"

#include <SDL.h>
#include <SDL_image.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <stdexcept>
#include <unordered_map>

#include "sdl/label_layout.h"
#include "core/picture_file.h"
#include "core/private_files.h"
#include "core/screen.h"
#include "sdl/sdl_services.h"
#include "sdl/text_renderer.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace ct {
namespace {

constexpr int kRefW = static_cast<int>(kReferenceWidth);
constexpr int kRefH = static_cast<int>(kReferenceHeight);

// One step of a frame: a texture copied to a rect (tinted), a line of text blended onto the
// software frame, or (neither) a filled rect.
struct DrawCmd {
  SDL_Texture* texture = nullptr;
  const TextMask* mask = nullptr;
  uint64_t id = 0;
  SDL_Rect dst{};
  SDL_Color color{};
  bool operator==(const DrawCmd& o) const {
    return texture == o.texture && mask == o.mask && id == o.id && dst.x == o.dst.x && dst.y == o.dst.y && dst.w == o.dst.w &&
           dst.h == o.dst.h && color.r == o.color.r && color.g == o.color.g && color.b == o.color.b &&
           color.a == o.color.a;
  }
};

SDL_Color to8(const Color& c) {
  auto ch = [](float v) { return static_cast<Uint8>(std::clamp(std::lround(v * 255.0f), 0L, 255L)); };
  return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

SDL_Rect toPixels(const Rect& r) {
  const int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
  const int x1 = static_cast<int>(std::lround(r.x + r.w)), y1 = static_cast<int>(std::lround(r.y + r.h));
  return {x0, y0, x1 - x0, y1 - y0};
}

bool endsWith(const std::string& s, const char* suffix) {
  const size_t n = std::char_traits<char>::length(suffix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
  return true;
}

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

// Whether an OpenGL renderer runs on a rasteriser in software (Mesa's llvmpipe, softpipe).
bool rasterisesOnTheCpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned kGlRenderer = 0x1F01;
  const char* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
  if (!name) return false;
  for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "SWR"})
    if (std::strstr(name, cpu)) return true;
  return false;
}

}  // namespace

struct SdlFrontEnd::State {
  SdlFrontEndOptions options;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Surface* surface = nullptr;  // headless target
  bool blockingWait = false;       // the video driver can sleep until an event comes
  bool software = false;           // the window's renderer is SDL's software one
  std::unique_ptr<TextRenderer> text;
  bool sdlStarted = false;

  struct Picture {
    SDL_Texture* texture = nullptr;
    uint64_t id = 0;
    bool failed = false;
    bool reported = false;
  };
  std::unordered_map<std::string, Picture> pictures;
  std::string pictureKey;
  uint64_t nextPictureId = 1;

  std::vector<DrawCmd> cmds, lastCmds;
  std::vector<TextQuad> quads;
  FitGroups fitGroups;
  TextLabel groupLabel;  // a grouped label as drawn, kept to reuse its buffers
  SDL_Color lastClear{0, 0, 0, 0};
  // What the frame was drawn from, exactly: rects and colours before they become pixels.
  std::vector<float> exact, lastExact;
  bool changed = true;
  bool haveFrame = false;
  bool skipUnchanged = true;
  uint64_t rendered = 0;
  uint64_t lastTick = 0;

  ~State() {
    for (auto& [k, p] : pictures)
      if (p.texture) SDL_DestroyTexture(p.texture);
    text.reset();  // its textures belong to the renderer
    if (below) SDL_DestroyTexture(below);
    if (still) SDL_FreeSurface(still);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    if (window) SDL_DestroyWindow(window);
    if (sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }

  std::string resolve(const std::string& path) const {
    if (path.empty() || path[0] == '/' || options.dataDir.empty()) return path;
    return options.dataDir + "/" + path;
  }

  // A picture by path; SVG is rasterised at the size it is drawn (w, h > 0) so it stays sharp.
  // A failure is reported once, unless `quiet` (the screen check reports it in its own words).
  Picture* picture(const std::string& path, int w, int h, bool quiet = false) {
    const bool svg = endsWith(path, ".svg");
    // Asked for every picture of every frame: the key is built in a buffer that keeps its
    // capacity, so a picture already loaded costs a lookup and no allocation.
    pictureKey.assign(path);
    if (svg && w > 0 && h > 0) {
      pictureKey += '|';
      pictureKey += std::to_string(w);
      pictureKey += 'x';
      pictureKey += std::to_string(h);
    }
    auto [it, fresh] = pictures.try_emplace(pictureKey);
    Picture& p = it->second;
    if (!fresh) {
      if (p.failed && !quiet && !p.reported) {
        std::fprintf(stderr, "picture %s: cannot load\n", resolve(path).c_str());
        p.reported = true;
      }
      return p.failed ? nullptr : &p;
    }
    const std::string file = resolve(path);
    // Only a picture of the data folder, decoded as --check decodes it.
    std::string why = options.dataDir.empty() ? "" : pictureFileProblem(options.dataDir, path);
    SDL_Surface* s = why.empty() ? loadPicture(file, svg ? w : 0, svg ? h : 0, why) : nullptr;
    if (!s) {
      // Drawing goes on without it.
      if (!quiet) std::fprintf(stderr, "picture %s: cannot load: %s\n", file.c_str(), why.c_str());
      p.failed = true;
      p.reported = !quiet;
      return nullptr;
    }
    p.texture = SDL_CreateTextureFromSurface(renderer, s);
    SDL_FreeSurface(s);
    if (!p.texture) {
      p.failed = true;
      return nullptr;
    }
    SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
    p.id = nextPictureId++;
    return &p;
  }

  void addFill(const SDL_Rect& r, SDL_Color c) {
    if (c.a == 0 || r.w <= 0 || r.h <= 0) return;
    cmds.push_back({nullptr, nullptr, 0, r, c});
  }

  // A rounded rectangle of w x h pixels, white, its edge blurred over `feather` pixels: drawn
  // once per size and tinted when copied, so the corners are the same at every size.
  Picture* roundedShape(int w, int h, int radius, int feather) {
    // A huge rectangle is drawn stretched from a shape of at most kMaxPictureSide a side, so it
    // never asks for gigabytes.
    if (const int side = std::max(w, h); side > kMaxPictureSide) {
      const double k = static_cast<double>(kMaxPictureSide) / side;
      auto scaled = [k](int v) { return std::max(1, static_cast<int>(std::lround(v * k))); };
      w = scaled(w), h = scaled(h), feather = scaled(feather);
      radius = static_cast<int>(std::lround(radius * k));
    }
    pictureKey.assign("\x1fshape ");
    pictureKey += std::to_string(w) + 'x' + std::to_string(h) + ' ' + std::to_string(radius) + ' ' + std::to_string(feather);
    auto [it, fresh] = pictures.try_emplace(pictureKey);
    Picture& p = it->second;
    if (!fresh) return p.failed ? nullptr : &p;
    p.failed = true;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    const float hx = w / 2.0f, hy = h / 2.0f, r = static_cast<float>(radius), f = static_cast<float>(std::max(1, feather));
    SDL_LockSurface(s);
    for (int y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch);
      for (int x = 0; x < w; ++x) {
        // Signed distance from the pixel's centre to the outline (negative inside).
        const float qx = std::fabs(x + 0.5f - hx) - (hx - r), qy = std::fabs(y + 0.5f - hy) - (hy - r);
        const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        const float d = outside + std::min(std::max(qx, qy), 0.0f) - r;
        const float cover = std::clamp(0.5f - d / f, 0.0f, 1.0f);
        row[x] = (static_cast<uint32_t>(std::lround(cover * 255.0f)) << 24) | 0x00FFFFFFu;
      }
    }
    SDL_UnlockSurface(s);
    p.texture = SDL_CreateTextureFromSurface(renderer, s);
    SDL_FreeSurface(s);
    if (!p.texture) return nullptr;
    SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
    p.failed = false;
    p.id = nextPictureId++;
    return &p;
  }

  void addShape(const SDL_Rect& px, SDL_Color c, const Image& image) {
    const int radius = static_cast<int>(std::lround(std::min({image.radius, px.w / 2.0f, px.h / 2.0f})));
    const int shadow = static_cast<int>(std::lround(image.shadow));
    if (shadow > 0) {
      if (Picture* p = roundedShape(px.w, px.h, radius, 2 * shadow))
        cmds.push_back({p->texture, nullptr, p->id, {px.x, px.y + shadow, px.w, px.h},
                        {0, 0, 0, static_cast<Uint8>(c.a * 46 / 255)}});
    }
    if (Picture* p = roundedShape(px.w, px.h, radius, 1)) cmds.push_back({p->texture, nullptr, p->id, px, c});
  }

  // What the frame is drawn from, exactly, beside the steps it makes.
  void noteExact(const Rect& r, const Color& c) { exact.insert(exact.end(), {r.x, r.y, r.w, r.h, c.r, c.g, c.b, c.a}); }

  void addObject(const Object& o, const Rect& r) {
    if (o.image && o.image->enabled) {
      noteExact(r, o.image->color);
      const SDL_Rect px = toPixels(r);
      const SDL_Color c = to8(o.image->color);
      if (c.a > 0 && px.w > 0 && px.h > 0) {
        if (!o.image->picture.empty()) {
          if (Picture* p = picture(o.image->picture, px.w, px.h)) cmds.push_back({p->texture, nullptr, p->id, px, c});
        } else if (o.image->radius > 0.0f || o.image->shadow > 0.0f) {
          addShape(px, c, *o.image);
        } else {
          addFill(px, c);
        }
      }
    }
    if (o.label) {
      noteExact(r, o.label->color);
      addText(fitGroups.apply(*o.label, groupLabel), textBox(o, r));
    }
  }

  void addText(const TextLabel& label, const Rect& rect) {
    quads.clear();
    text->quads(label, rect, quads);
    for (const TextQuad& q : quads)
      cmds.push_back({q.texture, q.mask, q.id, {q.x, q.y, q.w, q.h}, {255, 255, 255, 255}});
  }

  // Draws a draw list on the current target with the reference frame placed in `box`: the
  // whole target at reference size (the frame surface, a capture), or a window's letterbox,
  // where every step is scaled to the window's pixels (no reference-size frame to scale down).
  // Steps [begin, end) only, over a target that holds the steps before `begin` already.
  // `direct`: the target's pixels, where translucent fills are blended without SDL.
  void render(const std::vector<DrawCmd>& list, SDL_Color clear, const SDL_Rect& box, size_t begin = 0,
              size_t end = SIZE_MAX, SDL_Surface* direct = nullptr) {
    const bool whole = box.x == 0 && box.y == 0 && box.w == kRefW && box.h == kRefH;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    if (begin > 0) {
      if (!whole) SDL_RenderSetClipRect(renderer, &box);
    } else if (surface) {
      // The software frame is cleared with plain stores, which leave it in the cache for the
      // text blended onto it next (SDL's fill streams past the cache).
      SDL_RenderFlush(renderer);
      const uint32_t pixel = 0xFF000000u | (uint32_t{clear.r} << 16) | (uint32_t{clear.g} << 8) | clear.b;
      auto* rows = static_cast<uint8_t*>(surface->pixels);
      for (int y = 0; y < surface->h; ++y)
        std::fill_n(reinterpret_cast<uint32_t*>(rows + static_cast<ptrdiff_t>(y) * surface->pitch), surface->w, pixel);
    } else if (whole) {
      SDL_SetRenderDrawColor(renderer, clear.r, clear.g, clear.b, 255);
      SDL_RenderClear(renderer);
    } else {
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);  // the bars
      SDL_RenderClear(renderer);
      SDL_SetRenderDrawColor(renderer, clear.r, clear.g, clear.b, 255);
      SDL_RenderFillRect(renderer, &box);
      SDL_RenderSetClipRect(renderer, &box);
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    for (size_t i = begin; i < std::min(end, list.size()); ++i) {
      const DrawCmd& c = list[i];
      const SDL_Rect dst = whole ? c.dst : place(c.dst, box);
      if (!whole && (dst.w <= 0 || dst.h <= 0)) continue;  // scaled to nothing
      if (c.mask) {
        SDL_RenderFlush(renderer);  // what came before lands on the surface first
        blendTextMask(surface, *c.mask, c.dst.x, c.dst.y);
      } else if (!c.texture) {
        if (direct && c.color.a < 255) {
          SDL_RenderFlush(renderer);
          if (blendFill(direct, dst, box, c.color)) continue;
        }
        // Opaque, blending gives the colour itself: the plain fill is the fast one.
        if (!whole) SDL_SetRenderDrawBlendMode(renderer, c.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, c.color.r, c.color.g, c.color.b, c.color.a);
        SDL_RenderFillRect(renderer, &dst);
      } else {
        SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
        SDL_SetTextureAlphaMod(c.texture, c.color.a);
        copy(c.texture, dst, whole ? SDL_Rect{0, 0, kRefW, kRefH} : box);
      }
    }
    if (!whole) SDL_RenderSetClipRect(renderer, nullptr);
  }

  // A texture stretched over a destination larger than any picture (a hostile rect) is cut to
  // the part inside `area` first: SDL's software renderer would scale it whole, asking for
  // petabytes.
  void copy(SDL_Texture* texture, const SDL_Rect& dst, const SDL_Rect& area) {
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
                       std::max(1, static_cast<int>(std::ceil(shown.w * sx))),
                       std::max(1, static_cast<int>(std::ceil(shown.h * sy)))};
    SDL_RenderCopy(renderer, texture, &src, &shown);
  }

  // A reference-pixel rect in the letterbox; edges are rounded, so neighbours stay neighbours.
  static SDL_Rect place(const SDL_Rect& r, const SDL_Rect& box) {
    const double sx = static_cast<double>(box.w) / kRefW, sy = static_cast<double>(box.h) / kRefH;
    const int x0 = box.x + static_cast<int>(std::lround(r.x * sx)), x1 = box.x + static_cast<int>(std::lround((r.x + r.w) * sx));
    const int y0 = box.y + static_cast<int>(std::lround(r.y * sy)), y1 = box.y + static_cast<int>(std::lround((r.y + r.h) * sy));
    return {x0, y0, x1 - x0, y1 - y0};
  }

  // The last draw list to the frame surface, or to the window and shown. `same` is how many
  // of its first steps the frame before had too.
  void paint(size_t same) {
    if (!window) {
      render(lastCmds, lastClear, {0, 0, kRefW, kRefH});
      ++rendered;
      return;
    }
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    const SDL_Rect box = letterbox(ow, oh);
    // The software renderer draws straight into the window's surface.
    SDL_Surface* direct = software ? SDL_GetWindowSurface(window) : nullptr;
    size_t from = 0;  // steps on the window already
    if (belowFits(ow, oh, box, direct)) {
      from = showBelow(box, direct);
    } else if (same > 0 && same == lastSame) {
      // The same steps unchanged twice running: an animation above a still picture (a fade).
      // What lies below it is drawn once and kept.
      from = makeBelow(same, ow, oh, box, direct);
    }
    lastSame = same;
    render(lastCmds, lastClear, box, from, SIZE_MAX, direct);
    SDL_RenderPresent(renderer);
    ++rendered;
  }

  // The window's still part of the frame: its first steps, drawn at the window's size; kept
  // as pixels of our own for the software renderer, else as a texture.
  SDL_Surface* still = nullptr;
  SDL_Texture* below = nullptr;
  int belowW = 0, belowH = 0;
  SDL_Rect belowBox{};
  SDL_Color belowClear{};
  std::vector<DrawCmd> belowList;
  size_t lastSame = 0;

  bool belowFits(int ow, int oh, const SDL_Rect& box, const SDL_Surface* direct) const {
    const bool kept = direct ? still && still->format->format == direct->format->format : below != nullptr;
    return kept && !belowList.empty() && belowW == ow && belowH == oh && SDL_RectEquals(&belowBox, &box) &&
           belowClear.r == lastClear.r && belowClear.g == lastClear.g && belowClear.b == lastClear.b &&
           belowList.size() <= lastCmds.size() && std::equal(belowList.begin(), belowList.end(), lastCmds.begin());
  }

  // Puts the still part on the window; returns how many steps are there then.
  size_t showBelow(const SDL_Rect& box, SDL_Surface* direct) {
    const size_t count = belowList.size();
    if (!direct) {
      SDL_RenderCopy(renderer, below, nullptr, nullptr);
      return count;
    }
    SDL_RenderFlush(renderer);
    // A fade covering the whole window right above it is blended from it in the same pass.
    if (count < lastCmds.size()) {
      const DrawCmd& c = lastCmds[count];
      const SDL_Rect dst = place(c.dst, box), all{0, 0, direct->w, direct->h};
      SDL_Rect covered;
      if (!c.texture && !c.mask && c.color.a < 255 && SDL_RectEquals(&box, &all) &&
          SDL_IntersectRect(&dst, &all, &covered) && SDL_RectEquals(&covered, &all) &&
          blendFill(direct, dst, box, c.color, still))
        return count + 1;
    }
    copyPixels(still, direct);
    return count;
  }

  // Draws the first `count` steps to keep them; returns how many steps are on the window then
  // (0 when they could not be kept).
  size_t makeBelow(size_t count, int ow, int oh, const SDL_Rect& box, SDL_Surface* direct) {
    if (belowW != ow || belowH != oh || (direct && still && still->format->format != direct->format->format)) {
      if (below) SDL_DestroyTexture(below);
      if (still) SDL_FreeSurface(still);
      below = nullptr;
      still = nullptr;
      belowList.clear();
    }
    belowW = ow;
    belowH = oh;
    if (direct) {
      // Drawn on the window itself, then kept.
      if (!still) still = SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, direct->format->format);
      if (!still || still->w != direct->w || still->h != direct->h) return 0;
      render(lastCmds, lastClear, box, 0, count, direct);
      SDL_RenderFlush(renderer);
      copyPixels(direct, still);
    } else {
      if (!below) {
        // In the window's own format a copy of it is a plain copy.
        Uint32 format = SDL_GetWindowPixelFormat(window);
        if (format == SDL_PIXELFORMAT_UNKNOWN) format = SDL_PIXELFORMAT_ARGB8888;
        below = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, ow, oh);
        if (!below) below = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, ow, oh);
      }
      if (!below || SDL_SetRenderTarget(renderer, below) != 0) return 0;
      SDL_SetTextureBlendMode(below, SDL_BLENDMODE_NONE);
      SDL_SetTextureScaleMode(below, SDL_ScaleModeNearest);  // copied pixel for pixel: no filtering
      render(lastCmds, lastClear, box, 0, count);
      SDL_SetRenderTarget(renderer, nullptr);
      SDL_RenderCopy(renderer, below, nullptr, nullptr);
    }
    belowList.assign(lastCmds.begin(), lastCmds.begin() + static_cast<ptrdiff_t>(count));
    belowBox = box;
    belowClear = lastClear;
    return count;
  }

  // Windowed: the reference frame, scaled to fit the window with bars where the shapes differ.
  SDL_Rect letterbox(int outW, int outH) const {
    const double scale = std::min(static_cast<double>(outW) / kRefW, static_cast<double>(outH) / kRefH);
    const int w = static_cast<int>(std::lround(kRefW * scale)), h = static_cast<int>(std::lround(kRefH * scale));
    return {(outW - w) / 2, (outH - h) / 2, w, h};
  }

  // Window coordinates to reference pixels.
  void toReference(float wx, float wy, float& rx, float& ry) const {
    if (!window) {
      rx = wx;
      ry = wy;
      return;
    }
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    const SDL_Rect box = letterbox(ww, wh);
    const float scale = box.w > 0 ? static_cast<float>(box.w) / kRefW : 1.0f;
    rx = (wx - static_cast<float>(box.x)) / scale;
    ry = (wy - static_cast<float>(box.y)) / scale;
  }

  void windowSize(float& w, float& h) const {
    int ww = kRefW, wh = kRefH;
    if (window) SDL_GetWindowSize(window, &ww, &wh);
    w = static_cast<float>(ww);
    h = static_cast<float>(wh);
  }
};

SdlFrontEnd::SdlFrontEnd(const SdlFrontEndOptions& options) : s_(std::make_unique<State>()) {
  State& s = *s_;
  s.options = options;
  // Headless runs never touch a display, whatever the environment says.
  if (options.headless)
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
  else
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);  // a headless front end before this one set it
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw std::runtime_error(std::string("cannot start SDL video: ") + SDL_GetError());
  s.sdlStarted = true;
  if (options.headless) {
    s.surface = SDL_CreateRGBSurfaceWithFormat(0, kRefW, kRefH, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s.surface) throw std::runtime_error(std::string("cannot create the frame surface: ") + SDL_GetError());
    s.renderer = SDL_CreateSoftwareRenderer(s.surface);
    if (!s.renderer) throw std::runtime_error(std::string("cannot create the software renderer: ") + SDL_GetError());
  } else {
    s.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(1, options.windowWidth), std::max(1, options.windowHeight),
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!s.window) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (s.renderer && rasterisesOnTheCpu(s.renderer)) {
      // OpenGL without a GPU draws every pixel through shaders compiled for the CPU: SDL's
      // software renderer does the same frames in a fraction of the time and memory.
      SDL_DestroyRenderer(s.renderer);
      s.renderer = nullptr;
      // The window's own pixels then, not a texture that the same OpenGL draws again.
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!s.renderer) throw std::runtime_error(std::string("cannot create a renderer: ") + SDL_GetError());
    SDL_RendererInfo info{};
    s.software = SDL_GetRendererInfo(s.renderer, &info) == 0 && info.name && std::strcmp(info.name, "software") == 0;
    // These drivers block on their event source; the others (dummy, offscreen) would only poll.
    const char* driver = SDL_GetCurrentVideoDriver();
    for (const char* blocking : {"x11", "wayland", "windows", "cocoa"})
      s.blockingWait = s.blockingWait || (driver && std::strcmp(driver, blocking) == 0);
  }
  s.text = std::make_unique<TextRenderer>(s.renderer, s.surface != nullptr);
  // A first black frame, so that a capture before any draw has something to write.
  s.lastClear = {0, 0, 0, 255};
  s.paint(0);
  s.rendered = 0;
  s.lastTick = SDL_GetPerformanceCounter();
}

SdlFrontEnd::~SdlFrontEnd() = default;

TextRenderer& SdlFrontEnd::text() { return *s_->text; }
void SdlFrontEnd::setSkipUnchangedFrames(bool on) { s_->skipUnchanged = on; }
uint64_t SdlFrontEnd::framesRendered() const { return s_->rendered; }
uint32_t SdlFrontEnd::pixel(int x, int y) const {
  const SDL_Surface* f = s_->surface;
  if (!f || x < 0 || y < 0 || x >= f->w || y >= f->h) return 0;
  SDL_RenderFlush(s_->renderer);
  const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(f->pixels) + static_cast<ptrdiff_t>(y) * f->pitch);
  return row[x] & 0x00FFFFFFu;
}
void SdlFrontEnd::setHanFace(HanFace face) { s_->text->setHanFace(face); }

void SdlFrontEnd::pollEvents(std::vector<InputEvent>& out) {
  State& s = *s_;
  SDL_Event e;
  auto push = [&](InputEvent::Type type, float wx, float wy) {
    InputEvent ev{type};
    s.toReference(wx, wy, ev.x, ev.y);
    // Many moves in one frame: only the last position matters.
    if (type == InputEvent::Type::PointerMove && !out.empty() && out.back().type == type)
      out.back() = ev;
    else
      out.push_back(ev);
  };
  auto pushFinger = [&](InputEvent::Type type, const SDL_TouchFingerEvent& f) {
    float w = 0, h = 0;
    s.windowSize(w, h);
    push(type, f.x * w, f.y * h);
  };
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: out.push_back({InputEvent::Type::Quit}); break;
      case SDL_KEYDOWN:
        if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
          out.push_back({InputEvent::Type::Back});
        break;
      // Touches come as finger events; SDL's mouse copies of them are skipped.
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        if (e.button.button == SDL_BUTTON_LEFT)
          push(InputEvent::Type::PointerDown, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        else if (e.button.button == SDL_BUTTON_RIGHT)
          push(InputEvent::Type::Secondary, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          push(InputEvent::Type::PointerUp, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          push(InputEvent::Type::PointerMove, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        break;
      case SDL_FINGERDOWN: pushFinger(InputEvent::Type::PointerDown, e.tfinger); break;
      case SDL_FINGERMOTION: pushFinger(InputEvent::Type::PointerMove, e.tfinger); break;
      case SDL_FINGERUP: pushFinger(InputEvent::Type::PointerUp, e.tfinger); break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
      case SDL_WINDOWEVENT:
        s.haveFrame = false;  // the target may have lost its pixels: draw the next frame in full
        s.belowList.clear();
        break;
      default: break;
    }
  }
}

void SdlFrontEnd::draw(Screen& screen, const std::vector<const Object*>& overlay) {
  State& s = *s_;
  s.cmds.clear();
  s.exact.clear();
  Object* cam = screen.mainCamera();
  const Camera* camera = cam && cam->camera ? &*cam->camera : nullptr;
  SDL_Color clear = camera ? to8(camera->background) : SDL_Color{0, 0, 0, 255};
  if (camera) s.noteExact({}, camera->background);
  s.fitGroups.measure(screen, *s.text);
  for (const auto& owned : screen.objects()) {
    const Object& o = *owned;
    if (!o.activeInHierarchy()) continue;
    // The same rect the runtime hit-tests: world objects move with the camera.
    s.addObject(o, screen.drawRect(o, cam));
  }
  for (const Object* o : overlay) s.addObject(*o, o->screenRect());

  const bool sameClear = clear.r == s.lastClear.r && clear.g == s.lastClear.g && clear.b == s.lastClear.b;
  const bool sameList = sameClear && s.cmds == s.lastCmds;
  s.changed = !sameList || s.exact != s.lastExact;
  s.lastExact.swap(s.exact);
  // An unchanged frame is neither drawn nor shown again: the target, or the window, keeps it.
  if (!(sameList && s.haveFrame && s.skipUnchanged)) {
    const size_t same = sameClear ? static_cast<size_t>(std::mismatch(s.cmds.begin(), s.cmds.end(), s.lastCmds.begin(),
                                                                      s.lastCmds.end()).first - s.cmds.begin())
                                  : 0;
    s.lastCmds.swap(s.cmds);
    s.lastClear = clear;
    s.haveFrame = true;
    s.paint(same);
  }
  s.text->endFrame();
}

bool SdlFrontEnd::drawChanged() const { return s_->changed; }

namespace {

// Reads the renderer's current target (w x h pixels) as RGB.
SDL_Surface* readTarget(SDL_Renderer* renderer, int w, int h) {
  SDL_Surface* read = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* frame = nullptr;
  if (read && SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, read->pixels, read->pitch) == 0)
    frame = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGB24, 0);
  if (read) SDL_FreeSurface(read);
  return frame;
}

// Writes a frame (and frees it); a failure is logged.
bool savePng(SDL_Surface* frame, const std::string& path) {
  if (!frame) {
    std::fprintf(stderr, "capture %s: cannot read the frame: %s\n", path.c_str(), SDL_GetError());
    return false;
  }
  // Written beside the target and renamed, so a full disk never leaves half a PNG behind; the
  // temporary file is made new, so a link planted in the folder is never written through.
  std::string part;
  const int fd = createTempBeside(path, part);
  FILE* out = fd >= 0 && ::fchmod(fd, 0644) == 0 ? ::fdopen(fd, "wb") : nullptr;
  if (!out && fd >= 0) ::close(fd);
  SDL_RWops* rw = out ? SDL_RWFromFP(out, SDL_TRUE) : nullptr;
  if (!rw && out) std::fclose(out);
  const bool saved = rw && IMG_SavePNG_RW(frame, rw, 1) == 0;
  SDL_FreeSurface(frame);
  if (!saved || std::rename(part.c_str(), path.c_str()) != 0) {
    std::fprintf(stderr, "capture %s: cannot write: %s\n", path.c_str(),
                 saved ? "rename failed" : fd < 0 ? std::strerror(errno) : IMG_GetError());
    if (!part.empty()) std::remove(part.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool SdlFrontEnd::capture(const std::string& path) {
  State& s = *s_;
  if (s.surface) return savePng(SDL_ConvertSurfaceFormat(s.surface, SDL_PIXELFORMAT_RGB24, 0), path);
  // The window shows the frame at its own size: a capture draws it again at reference size.
  SDL_Surface* frame = nullptr;
  SDL_Texture* target = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kRefW, kRefH);
  if (target && SDL_SetRenderTarget(s.renderer, target) == 0) {
    s.render(s.lastCmds, s.lastClear, {0, 0, kRefW, kRefH});
    frame = readTarget(s.renderer, kRefW, kRefH);
    SDL_SetRenderTarget(s.renderer, nullptr);
  }
  if (target) SDL_DestroyTexture(target);
  return savePng(frame, path);
}

bool SdlFrontEnd::captureWindow(const std::string& path) {
  State& s = *s_;
  if (!s.window) return capture(path);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(s.renderer, &w, &h);
  return savePng(readTarget(s.renderer, w, h), path);
}

bool SdlFrontEnd::pictureExists(const std::string& path) const {
  if (path.empty()) return false;
  return s_->picture(path, 0, 0, true) != nullptr;
}

float SdlFrontEnd::waitFrame() {
  State& s = *s_;
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  uint64_t now = SDL_GetPerformanceCounter();
  const double spent = static_cast<double>(now - s.lastTick) / freq;
  if (spent < kFrameSeconds) {
    SDL_Delay(static_cast<Uint32>((kFrameSeconds - spent) * 1000.0));
    now = SDL_GetPerformanceCounter();
  }
  const double seconds = static_cast<double>(now - s.lastTick) / freq;
  s.lastTick = now;
  // A stall (a dragged window, a debugger) counts as a third of a second at most, so fades
  // and waits do not jump.
  return static_cast<float>(std::min(seconds, 1.0 / 3.0));
}

double SdlFrontEnd::waitForEvent(double seconds) {
  State& s = *s_;
  if (!s.window || !(seconds > 0.0)) return 0.0;
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  const uint64_t start = SDL_GetPerformanceCounter();
  auto slept = [&] { return static_cast<double>(SDL_GetPerformanceCounter() - start) / freq; };
  const double limit = std::min(seconds, 3600.0);
  auto ms = [](double t) { return static_cast<int>(std::ceil(t * 1000.0)); };
  if (s.blockingWait) {
    SDL_WaitEventTimeout(nullptr, ms(limit));  // the event stays queued for pollEvents
  } else {
    // Nothing to block on: the queue is looked at once a frame's time.
    SDL_PumpEvents();
    for (double t = 0.0; !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) && (t = slept()) < limit; SDL_PumpEvents())
      SDL_Delay(static_cast<Uint32>(ms(std::min(kFrameSeconds, limit - t))));
  }
  // Time beyond what was asked (the machine suspended, say) is left to waitFrame, which counts
  // it as a stall.
  const double counted = std::min(slept(), seconds);
  s.lastTick += static_cast<uint64_t>(counted * freq);
  return counted;
}

}  // namespace ct
