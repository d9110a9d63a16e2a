#include "sdl/pictures.h"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/picture_file.h"
#include "sdl/sdl_services.h"

namespace ct {
namespace {

bool endsWith(const std::string& s, const char* suffix) {
  const size_t n = std::char_traits<char>::length(suffix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
  return true;
}

// The taps of one axis resampled from n to m pixels: each target pixel the average of the source
// pixels it covers (smaller), or the two nearest source pixels weighed by distance (larger).
struct Tap {
  int from;
  float weight;
};
std::vector<std::vector<Tap>> axisTaps(int n, int m) {
  std::vector<std::vector<Tap>> taps(static_cast<size_t>(m));
  const double scale = static_cast<double>(n) / m;
  for (int i = 0; i < m; ++i) {
    auto& t = taps[static_cast<size_t>(i)];
    if (scale >= 1.0) {
      const double a = i * scale, b = (i + 1) * scale;
      for (int k = static_cast<int>(a); k < n && k < b; ++k)
        if (const double cover = std::min<double>(b, k + 1) - std::max<double>(a, k); cover > 0)
          t.push_back({k, static_cast<float>(cover / scale)});
    } else {
      const double at = std::clamp((i + 0.5) * scale - 0.5, 0.0, n - 1.0);
      const int k = static_cast<int>(at);
      const float f = static_cast<float>(at - k);
      t.push_back({k, 1.0f - f});
      if (f > 0.0f && k + 1 < n) t.push_back({k + 1, f});
    }
  }
  return taps;
}

// A picture file drawn at another size, resampled once to that size (w x h), its colours
// averaged by their alpha so that transparent pixels leave no dark fringe. Null if no memory.
SDL_Surface* resampled(SDL_Surface* picture, int w, int h) {
  SDL_Surface* src = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_Surface* out = src ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
  if (!out) {
    if (src) SDL_FreeSurface(src);
    return nullptr;
  }
  const auto across = axisTaps(src->w, w), down = axisTaps(src->h, h);
  // Row by row: the source rows of a target row summed (alpha-weighted), then across.
  std::vector<float> row(static_cast<size_t>(src->w) * 4);
  SDL_LockSurface(src);
  SDL_LockSurface(out);
  for (int y = 0; y < h; ++y) {
    std::fill(row.begin(), row.end(), 0.0f);
    for (const Tap& ty : down[static_cast<size_t>(y)]) {
      const auto* line = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) +
                                                           static_cast<ptrdiff_t>(ty.from) * src->pitch);
      for (int x = 0; x < src->w; ++x) {
        const uint32_t p = line[x];
        const float a = static_cast<float>(p >> 24) * ty.weight;
        float* q = &row[static_cast<size_t>(x) * 4];
        q[0] += a;
        q[1] += a * static_cast<float>((p >> 16) & 0xFF);
        q[2] += a * static_cast<float>((p >> 8) & 0xFF);
        q[3] += a * static_cast<float>(p & 0xFF);
      }
    }
    auto* target = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + static_cast<ptrdiff_t>(y) * out->pitch);
    for (int x = 0; x < w; ++x) {
      float sum[4] = {};
      for (const Tap& tx : across[static_cast<size_t>(x)])
        for (int c = 0; c < 4; ++c) sum[c] += row[static_cast<size_t>(tx.from) * 4 + c] * tx.weight;
      auto channel = [&](int c) {
        return sum[0] > 0.0f ? static_cast<uint32_t>(std::clamp(std::lround(sum[c] / sum[0]), 0L, 255L)) : 0u;
      };
      const uint32_t a = static_cast<uint32_t>(std::clamp(std::lround(sum[0]), 0L, 255L));
      target[x] = (a << 24) | (channel(1) << 16) | (channel(2) << 8) | channel(3);
    }
  }
  SDL_UnlockSurface(out);
  SDL_UnlockSurface(src);
  SDL_FreeSurface(src);
  return out;
}

}  // namespace

PictureCache::PictureCache(SDL_Renderer* renderer, std::string dataDir, size_t budgetBytes)
    : renderer_(renderer), dataDir_(std::move(dataDir)), budget_(budgetBytes) {}

PictureCache::~PictureCache() {
  for (auto& [k, p] : pictures_)
    if (p.texture) SDL_DestroyTexture(p.texture);
}

std::string PictureCache::resolve(const std::string& path) const {
  if (path.empty() || path[0] == '/' || dataDir_.empty()) return path;
  return dataDir_ + "/" + path;
}

const PictureCache::Picture* PictureCache::picture(const std::string& path, int w, int h) {
  const bool svg = endsWith(path, ".svg");
  // Asked for every picture of every frame: the key is built in a buffer that keeps its
  // capacity, so a picture already loaded costs a lookup and no allocation.
  // Every picture is made at the size it is drawn (at most kMaxPictureSide a side: beyond it
  // drawing stretches it), so drawing it is a plain copy.
  w = std::min(w, kMaxPictureSide);
  h = std::min(h, kMaxPictureSide);
  key_.assign(path);
  if (w > 0 && h > 0) {
    key_ += '|';
    key_ += std::to_string(w);
    key_ += 'x';
    key_ += std::to_string(h);
  }
  bool fresh = false;
  Picture& p = entry(fresh);
  if (!fresh) return p.failed ? nullptr : &p;
  const std::string file = resolve(path);
  // Only a picture of the data folder, decoded as --check decodes it.
  std::string why = dataDir_.empty() ? "" : pictureFileProblem(dataDir_, path);
  SDL_Surface* s = why.empty() ? loadPicture(file, svg ? w : 0, svg ? h : 0, why) : nullptr;
  if (!s) {
    // Drawing goes on without it.
    std::fprintf(stderr, "picture %s: cannot load: %s\n", file.c_str(), why.c_str());
    p.failed = true;
    return nullptr;
  }
  if (!svg && w > 0 && h > 0 && (s->w != w || s->h != h)) {
    SDL_Surface* sized = resampled(s, w, h);
    SDL_FreeSurface(s);
    s = sized;
    if (!s) {
      std::fprintf(stderr, "picture %s: cannot load: out of memory\n", file.c_str());
      p.failed = true;
      return nullptr;
    }
  }
  const int tw = s->w, th = s->h;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, s);
  SDL_FreeSurface(s);
  p.failed = true;
  return keep(p, texture, tw, th);
}

uint32_t PictureCache::number(const std::string& path) {
  auto [it, fresh] = numbers_.try_emplace(path, static_cast<uint32_t>(paths_.size() + 1));
  if (fresh) paths_.push_back(path);
  return it->second;
}

const PictureCache::Picture* PictureCache::roundedShape(int w, int h, int radius, int feather) {
  key_.assign("\x1fshape ");
  key_ += std::to_string(w) + 'x' + std::to_string(h) + ' ' + std::to_string(radius) + ' ' + std::to_string(feather);
  const float f = static_cast<float>(std::max(1, feather));
  return mask(w, h, 0, radius, [f](float d) { return std::clamp(0.5f - d / f, 0.0f, 1.0f); });
}

const PictureCache::Picture* PictureCache::shadowShape(int w, int h, int pad, int radius, float sigma) {
  key_.assign("\x1fshadow ");
  key_ += std::to_string(w) + 'x' + std::to_string(h) + ' ' + std::to_string(pad) + ' ' + std::to_string(radius) + ' ' +
          std::to_string(sigma);
  // A rect blurred with a Gaussian: half covered on its outline, fading over about 3 sigma.
  const float k = 1.0f / (std::max(sigma, 0.5f) * std::sqrt(2.0f));
  return mask(w, h, pad, radius, [k](float d) { return 0.5f * std::erfc(d * k); });
}

void fillShapeMask(uint32_t* pixels, int pitch, int w, int h, int pad, int radius, float scale,
                   const std::function<float(float)>& cover) {
  const float hx = w / 2.0f - pad, hy = h / 2.0f - pad, r = static_cast<float>(radius);
  auto alpha = [&](float d) { return (static_cast<uint32_t>(std::lround(cover(d / scale) * 255.0f)) << 24) | 0x00FFFFFFu; };
  // The signed distance from the centre of pixel (x, y) of the top left quarter to the outline
  // (negative inside).
  auto at = [&](int x, int y) {
    const float qx = std::fabs(x + 0.5f - w / 2.0f) - (hx - r), qy = std::fabs(y + 0.5f - h / 2.0f) - (hy - r);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return alpha(outside + std::min(std::max(qx, qy), 0.0f) - r);
  };
  // The mask is the same mirrored left to right and top to bottom. Past its corners (pad +
  // radius pixels from both edges) a pixel is as far inside as it is from its nearest edge, so
  // it takes the edge's value at that depth: only the corner is measured pixel by pixel. All
  // the distances are whole or half pixels, exact in floats, so this gives the same bytes as
  // measuring every pixel.
  const int halfW = (w + 1) / 2, halfH = (h + 1) / 2, corner = std::max(0, pad + radius);
  const int cw = std::min(corner, halfW), ch = std::min(corner, halfH);
  std::vector<uint32_t> edge(static_cast<size_t>(halfW));  // min(tx, ty) <= tx < halfW
  for (size_t m = 0; m < edge.size(); ++m) {
    const float q = std::fabs(static_cast<float>(m) + 0.5f - w / 2.0f) - (hx - r);
    edge[m] = alpha(q - r);
  }
  std::vector<uint32_t> tile(static_cast<size_t>(cw) * static_cast<size_t>(ch));
  for (int y = 0; y < ch; ++y)
    for (int x = 0; x < cw; ++x) tile[static_cast<size_t>(y) * cw + x] = at(x, y);
  for (int y = 0; y < h; ++y) {
    const int ty = std::min(y, h - 1 - y);
    uint32_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
    for (int tx = 0; tx < halfW; ++tx) {
      const uint32_t v = tx < cw && ty < ch ? tile[static_cast<size_t>(ty) * cw + tx] : edge[std::min(tx, ty)];
      row[tx] = v;
      row[w - 1 - tx] = v;
    }
  }
}

int shapeCorner(int w, int h, int pad, int radius, float scale, const std::function<float(float)>& cover) {
  // Past pad + radius from both edges a pixel takes the edge's value at its depth (as in
  // fillShapeMask), which rises inwards: from the first depth that is wholly covered on, the
  // middle is all covered and each edge band the same along its length.
  const float hx = w / 2.0f - pad, r = static_cast<float>(radius);
  const int half = (std::min(w, h) - 1) / 2;
  for (int m = std::max(0, pad + radius); m < half; ++m) {
    const float q = std::fabs(static_cast<float>(m) + 0.5f - w / 2.0f) - (hx - r);
    if (std::lround(cover((q - r) / scale) * 255.0f) >= 255) return m;
  }
  return 0;
}

template <class Cover>
const PictureCache::Picture* PictureCache::mask(int w, int h, int pad, int radius, Cover cover) {
  bool fresh = false;
  Picture& p = entry(fresh);
  if (!fresh) return p.failed ? nullptr : &p;
  p.failed = true;
  // Most shapes are kept as their corners and edges, a few kilobytes however large.
  if (const int corner = shapeCorner(w, h, pad, radius, 1.0f, cover); corner > 0) {
    const int side = 2 * corner + 1;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    SDL_LockSurface(s);
    fillShapeMask(static_cast<uint32_t*>(s->pixels), s->pitch / 4, side, side, pad, radius, 1.0f, cover);
    SDL_UnlockSurface(s);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    // Its one-pixel middle rows and columns are stretched: copied, never blended between.
    if (texture) SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    const Picture* kept = keep(p, texture, side, side);
    if (kept) p.slice = corner;
    return kept;
  }
  // A huge rectangle is drawn stretched from a shape of at most kMaxPictureSide a side, so it
  // never asks for gigabytes: made at scale k, each distance measured back in full pixels.
  float k = 1.0f;
  if (const int side = std::max(w, h); side > kMaxPictureSide) {
    k = static_cast<float>(kMaxPictureSide) / static_cast<float>(side);
    auto scaled = [k](int v) { return std::max(1, static_cast<int>(std::lround(v * k))); };
    w = scaled(w), h = scaled(h);
    pad = static_cast<int>(std::lround(pad * k)), radius = static_cast<int>(std::lround(radius * k));
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  SDL_LockSurface(s);
  fillShapeMask(static_cast<uint32_t*>(s->pixels), s->pitch / 4, w, h, pad, radius, k, cover);
  SDL_UnlockSurface(s);
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, s);
  SDL_FreeSurface(s);
  return keep(p, texture, w, h);
}

PictureCache::Picture& PictureCache::entry(bool& fresh) {
  auto [it, made] = pictures_.try_emplace(key_);
  fresh = made;
  it->second.drawn = frame_;
  return it->second;
}

// A texture made for `p` (null: it failed, and stays failed).
const PictureCache::Picture* PictureCache::keep(Picture& p, SDL_Texture* texture, int w, int h) {
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  p.texture = texture;
  p.failed = false;
  p.id = nextId_++;
  p.bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
  bytes_ += p.bytes;
  return &p;
}

void PictureCache::endFrame() {
  const uint64_t ended = frame_++;
  // Now and then, what has not been drawn for a while goes whatever the budget (a screen left
  // ten seconds ago at 60 frames a second).
  const bool sweep = ended % 60 == 0;
  if (bytes_ <= budget_ && !sweep) return;
  std::vector<std::pair<uint64_t, std::string>> old;
  for (const auto& [key, p] : pictures_)
    if (p.texture && p.drawn < ended) old.emplace_back(p.drawn, key);
  std::sort(old.begin(), old.end());
  for (const auto& [drawn, key] : old) {
    if (bytes_ <= budget_ && ended - drawn <= kKeepFrames) break;
    auto it = pictures_.find(key);
    SDL_DestroyTexture(it->second.texture);
    bytes_ -= it->second.bytes;
    pictures_.erase(it);
  }
}

size_t PictureCache::textures() const {
  return static_cast<size_t>(std::count_if(pictures_.begin(), pictures_.end(), [](const auto& e) { return e.second.texture; }));
}

}  // namespace ct
