/*
 * Turns labels into quads ready to draw, caching the two costly steps. TextRenderer::quads finds
 * or makes a layout at reference size, then asks Impl::line for each non-blank line, which takes
 * it from the raster cache or has rasterise compose it from script runs. Both caches stamp entries
 * with the frame counter, which endFrame advances before it drops entries long unused. Quads only
 * borrow textures and masks, so none may outlive its cache entry.
 */
#include "sdl/text_renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <unordered_map>

#include "sdl/ttf_fonts.h"
#include "text/script_runs.h"

namespace ct {

struct TextRenderer::Impl {
  Impl(SDL_Renderer* r, bool m) : renderer(r), masks(m), fonts(TtfFonts::shared()) {}
  // Entries free nothing themselves, so textures are destroyed here. SDL_DestroyRenderer also
  // frees a renderer's textures, so this object has to go before the renderer does.
  ~Impl() {
    for (auto& [key, e] : raster) release(e);
  }

  SDL_Renderer* renderer;
  bool masks;
  TtfFonts& fonts;

  struct LayoutEntry {
    TextLayout layout;
    uint64_t lastUsed = 0;
  };
  // Holds a texture or a mask, or neither for a line with nothing visible. It has no destructor:
  // the entry moved from in line() still holds the same texture pointer and must not destroy it.
  struct RasterEntry {
    SDL_Texture* texture = nullptr;
    std::unique_ptr<TextMask> mask;  // map nodes stay put, so quads may point into them
    uint64_t id = 0;
    int w = 0, h = 0;
    int left = 0;      // from the start of the line to the texture's left edge
    int baseline = 0;  // from the top of the texture
    uint64_t lastUsed = 0;
    // What it was made from, to make it again at reference size.
    TextLine line;
    int referenceSize = 0;
    bool bold = false;
    HanFace han = HanFace::SC;
    SDL_Color color{};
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

  // The line rasterised at `size` pixels (its layout's size times the scale), from the cache.
  RasterEntry* line(const TextLine& line, int size, int referenceSize, bool bold, HanFace han, SDL_Color color,
                    uint64_t& rasterised) {
    const char sep = '\x1f';
    char buf[96];
    rasterKey.assign(line.text);
    // Everything rasterise reads from its arguments goes into the key, the colour included, since
    // it is baked into the result. A recoloured label is therefore rasterised again, though its
    // layout is reused.
    std::snprintf(buf, sizeof buf, "%c%d %d %02x%02x%02x%02x %d %d", sep, size, static_cast<int>(han), color.r, color.g,
                  color.b, color.a, bold ? 1 : 0, line.width);
    rasterKey += buf;
    RasterEntry* r = nullptr;
    if (auto it = raster.find(rasterKey); it != raster.end()) {
      r = &it->second;
    } else if (auto made = rasterise(line, size, bold, han, color)) {
      // Only a success is stored; after a failed surface or texture creation the next call tries
      // again.
      made->line = line;
      made->referenceSize = referenceSize;
      made->bold = bold;
      made->han = han;
      made->color = color;
      r = &raster.emplace(rasterKey, std::move(*made)).first->second;
      ++rasterised;
    }
    if (r) r->lastUsed = frame;
    return r;
  }

  // One line as a texture tall enough for every glyph of its fonts; `baseline` says where the
  // baseline lies in it.
  std::optional<RasterEntry> rasterise(const TextLine& line, int size, bool bold, HanFace han, SDL_Color color) {
    struct Placed {
      SDL_Surface* surface;
      int x, ascent;
    };
    std::vector<Placed> placed;
    int x = 0, right = std::max(1, line.width), top = 0, bottom = 1;
    for (const ScriptRun& r : scriptRuns(line.text, han, fonts)) {
      TTF_Font* font = fonts.runFont(r, bold, size);
      if (!font) continue;
      const std::string runText = line.text.substr(r.begin, r.end - r.begin);
      int w = 0, h = 0;
      TTF_SizeUTF8(font, runText.c_str(), &w, &h);
      // Rendered in opaque white because only the coverage in the alpha channel is read; the
      // label's colour is applied at the end.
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
      // The pen moves by the measured advance, which TtfFonts::width also sums, and not by the
      // surface's width, so at reference size drawing agrees with layout.
      x += w;
    }
    const int height = top + bottom;
    // All runs share one colour, so the line is the union of their coverage.
    std::vector<uint8_t> alpha(static_cast<size_t>(right) * height, 0);
    for (auto& p : placed) {
      SDL_LockSurface(p.surface);
      for (int sy = 0; sy < p.surface->h; ++sy) {
        // Aligns the runs on one baseline. With ascents 20 and 26, top is 26 and the first run
        // starts at row 26 - 20 = 6.
        const int dy = top - p.ascent + sy;
        if (dy < 0 || dy >= height) continue;
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(p.surface->pixels) +
                                                            sy * p.surface->pitch);
        for (int sx = 0; sx < p.surface->w; ++sx) {
          const int dx = p.x + sx;
          if (dx < 0 || dx >= right) continue;
          const auto a = static_cast<uint8_t>(row[sx] >> 24);
          uint8_t& d = alpha[static_cast<size_t>(dy) * right + dx];
          // Where neighbouring surfaces overlap the larger coverage wins, so the transparent part
          // of one run cannot erase the glyphs of another.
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
    // Ids start at 1, so the id 0 of a default TextQuad matches no entry.
    e.id = nextId++;
    if (x1 < 0) return e;  // nothing visible: remembered, never drawn
    e.w = x1 - x0 + 1;
    e.h = y1 - y0 + 1;
    e.left = x0;
    e.baseline = top - y0;
    const uint32_t rgb = (uint32_t{color.r} << 16) | (uint32_t{color.g} << 8) | color.b;
    // Coverage times label alpha, rounded. Faint pixels can become 0: coverage 1 at alpha 100
    // gives (100 + 127) / 255 = 0. So the mask below tests this value and not the raw coverage.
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
          // Each run records where its alphas begin in the shared array. If the first row of the
          // box reads 0 90 255 0 40, it gives x 1, length 2, offset 0, then x 4, length 1, offset
          // 2.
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
      // The colour is not multiplied by alpha, which is the form SDL_BLENDMODE_BLEND expects.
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
    : TextLayouter(TtfFonts::shared()), impl_(std::make_unique<Impl>(renderer, masks)) {}
TextRenderer::~TextRenderer() = default;

bool TextRenderer::covers(const std::string& utf8, std::string* missing) {
  return chainCovers(utf8, hanFace(), impl_->fonts, missing);
}

// Appends one quad for each line with something visible; `out` is not cleared.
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
  // Position, colour and alignment are left out of the key: they are applied below, so a label
  // that moves or fades keeps its layout.
  std::snprintf(buf, sizeof buf, "%.2f%c%.2f%c%.2f%c%.2f%c%.2f%c%d%d%d%d", rect.w, sep, rect.h, sep, label.size,
                sep, label.minSize, sep, label.maxSize, sep, label.bestFit ? 1 : 0, label.bold ? 1 : 0,
                static_cast<int>(hanFace()), label.displayForm ? 1 : 0);
  key += buf;
  auto& entry = impl_->layouts[key];
  // A new key gets an empty entry, and size 0 marks it as not yet laid out.
  if (entry.layout.size == 0) {
    entry.layout = layout(label, rect.w, rect.h);
  }
  entry.lastUsed = impl_->frame;
  const TextLayout& l = entry.layout;

  const float block = static_cast<float>(l.lines.size() * l.lineHeight);
  // A centred block taller than the rect overflows equally above and below: 60 of text in a height
  // of 40 starts 10 above rect.y.
  const float top = rect.y + (label.vcenter ? (rect.h - block) / 2.0f : 0.0f);
  const bool scaled = scale_ != 1.0;
  const int size = scaled ? std::max(1, static_cast<int>(std::lround(l.size * scale_))) : l.size;
  for (size_t i = 0; i < l.lines.size(); ++i) {
    const TextLine& line = l.lines[i];
    // A blank line gives no quad, but its index still counts, so the lines after it stay in place.
    if (line.text.find_first_not_of(" \t") == std::string::npos) continue;
    const Impl::RasterEntry* r = impl_->line(line, size, l.size, label.bold, hanFace(), color, rasterised_);
    if (!r || (!r->texture && !r->mask)) continue;
    float x = rect.x;
    // Alignment uses the width at reference size, so a line keeps its place at every scale.
    if (label.align == Align::Center) x = rect.x + (rect.w - static_cast<float>(line.width)) / 2.0f;
    if (label.align == Align::Right) x = rect.x + rect.w - static_cast<float>(line.width);
    const float baseline = top + static_cast<float>(i * l.lineHeight + l.ascent);
    if (!scaled) {
      out.push_back({r->texture, r->mask.get(), r->id, static_cast<int>(std::lround(x)) + r->left,
                     static_cast<int>(std::lround(baseline)) - r->baseline, r->w, r->h});
      continue;
    }
    // Placed on the target's pixels, at its own size: copied, not stretched.
    TextQuad q{r->texture, r->mask.get(), r->id};
    q.scaled = true;
    // Scaled first, rounded second: x 10.4 at scale 1.5 is 15.6, so the origin lands on pixel 16,
    // and a left of 1 makes tx 17.
    q.tx = static_cast<int>(std::lround(x * scale_)) + r->left;
    q.ty = static_cast<int>(std::lround(baseline * scale_)) - r->baseline;
    q.tw = r->w;
    q.th = r->h;
    auto back = [&](double v) { return static_cast<int>(std::lround(v / scale_)); };
    // The nearest whole reference pixels: tx 17 at scale 1.5 gives 11.33, so x is 11. The size
    // stays at 1 or more, so a tiny line still has an area.
    q.x = back(q.tx);
    q.y = back(q.ty);
    q.w = std::max(1, back(r->w));
    q.h = std::max(1, back(r->h));
    // Leaves out r->left, since atReferenceSize adds the left of the entry it uses instead.
    q.originX = static_cast<int>(std::lround(x));
    q.baseline = static_cast<int>(std::lround(baseline));
    out.push_back(q);
  }
}

// Scans the cache, which is keyed by content and not by id, then goes through line() so the result
// is cached too. `made` stays valid while line() inserts, because unordered_map does not move its
// nodes. Entries that hold masks give false.
bool TextRenderer::atReferenceSize(uint64_t id, int originX, int baseline, TextQuad& out) {
  Impl& m = *impl_;
  const Impl::RasterEntry* made = nullptr;
  for (const auto& [key, e] : m.raster)
    if (e.id == id) made = &e;
  if (!made) return false;
  const Impl::RasterEntry* r =
      m.line(made->line, made->referenceSize, made->referenceSize, made->bold, made->han, made->color, rasterised_);
  if (!r || !r->texture) return false;
  out = {r->texture, nullptr, r->id, originX + r->left, baseline - r->baseline, r->w, r->h};
  return true;
}

void TextRenderer::endFrame() {
  Impl& m = *impl_;
  ++m.frame;
  if (m.frame % 60 != 0) return;
  // Keep what was drawn in the last ten seconds (at 60 fps); a label that alternates between
  // texts keeps both.
  constexpr uint64_t kKeepFrames = 600;
  // An entry last used in frame 100 survives the sweep at 660 (560 apart) and goes at 720 (620
  // apart).
  for (auto it = m.raster.begin(); it != m.raster.end();)
    if (m.frame - it->second.lastUsed > kKeepFrames) {
      // Erasing the entry alone would leak its texture.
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

// Needs no renderer, as only the shared fonts are asked.
bool fontCovers(const std::string& utf8, HanFace face, std::string* missing) {
  return chainCovers(utf8, face, TtfFonts::shared(), missing);
}

}  // namespace ct
