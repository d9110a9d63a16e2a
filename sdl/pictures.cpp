#include "sdl/pictures.h"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace ct {
namespace {

bool endsWith(const std::string& s, const char* suffix) {
  const size_t n = std::char_traits<char>::length(suffix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
  return true;
}

}  // namespace

PictureCache::PictureCache(SDL_Renderer* renderer, std::string dataDir)
    : renderer_(renderer), dataDir_(std::move(dataDir)) {}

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
  key_.assign(path);
  if (svg && w > 0 && h > 0) {
    key_ += '|';
    key_ += std::to_string(w);
    key_ += 'x';
    key_ += std::to_string(h);
  }
  auto [it, fresh] = pictures_.try_emplace(key_);
  Picture& p = it->second;
  if (!fresh) return p.failed ? nullptr : &p;
  const std::string file = resolve(path);
  SDL_Surface* s = nullptr;
  if (svg && w > 0 && h > 0) {
    if (SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb")) {
      s = IMG_LoadSizedSVG_RW(rw, w, h);
      SDL_RWclose(rw);
    }
  } else {
    s = IMG_Load(file.c_str());
  }
  if (!s) {
    // Drawing goes on without it.
    std::fprintf(stderr, "picture %s: cannot load: %s\n", file.c_str(), IMG_GetError());
    p.failed = true;
    return nullptr;
  }
  p.texture = SDL_CreateTextureFromSurface(renderer_, s);
  SDL_FreeSurface(s);
  if (!p.texture) {
    p.failed = true;
    return nullptr;
  }
  SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
  p.id = nextId_++;
  return &p;
}

uint32_t PictureCache::number(const std::string& path) {
  auto [it, fresh] = numbers_.try_emplace(path, static_cast<uint32_t>(paths_.size() + 1));
  if (fresh) paths_.push_back(path);
  return it->second;
}

const PictureCache::Picture* PictureCache::roundedShape(int w, int h, int radius, int feather) {
  key_.assign("\x1fshape ");
  key_ += std::to_string(w) + 'x' + std::to_string(h) + ' ' + std::to_string(radius) + ' ' + std::to_string(feather);
  auto [it, fresh] = pictures_.try_emplace(key_);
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
  p.texture = SDL_CreateTextureFromSurface(renderer_, s);
  SDL_FreeSurface(s);
  if (!p.texture) return nullptr;
  SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
  p.failed = false;
  p.id = nextId_++;
  return &p;
}

}  // namespace ct
