// Pictures from files (PNG, SVG) and rounded shapes, made once as textures of the renderer and
// kept for the frames that draw them again, up to a budget of pixels: beyond it the least
// recently drawn go first (never one the last frame drew), and one not drawn for a while goes
// within it too.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace ct {

// The size of the corners a w x h shape mask is drawn from (see fillShapeMask): past them every
// pixel is wholly covered, and between them each edge is the same all along; 0 when the shape
// is too small for that, or never wholly covered.
int shapeCorner(int w, int h, int pad, int radius, float scale, const std::function<float(float)>& cover);

// Fills a w x h mask of white ARGB pixels (`pitch` pixels a row) whose alpha is cover(signed
// distance to the rounded rect of `radius` inset by `pad`), distances measured back at 1/scale
// (a mask made smaller than it is drawn). Built from its corners and edges.
void fillShapeMask(uint32_t* pixels, int pitch, int w, int h, int pad, int radius, float scale,
                   const std::function<float(float)>& cover);

class PictureCache {
 public:
  struct Picture {
    SDL_Texture* texture = nullptr;
    uint64_t id = 0;  // unique per texture made, so a frame can be compared with the last one
    bool failed = false;
    size_t bytes = 0;
    uint64_t drawn = 0;  // the frame that last asked for it
    // A shape kept as its corners: a texture of 2 * slice + 1 pixels a side, its corners of
    // `slice` pixels drawn as they are, the one-pixel rows and columns between them stretched
    // (0: drawn whole).
    int slice = 0;
  };

  static constexpr size_t kDefaultBudget = size_t{12} << 20;
  // Frames after which a texture not drawn again is released even within the budget.
  static constexpr uint64_t kKeepFrames = 600;

  // Relative picture paths are found in `dataDir` ("" = as given).
  PictureCache(SDL_Renderer* renderer, std::string dataDir, size_t budgetBytes = kDefaultBudget);
  ~PictureCache();
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;

  // A picture by path; SVG is rasterised at the size it is drawn (w, h > 0) so it stays sharp.
  // A failure is reported once.
  const Picture* picture(const std::string& path, int w, int h);
  // A picture path's number (never 0), the same for every size it is drawn at, and back.
  uint32_t number(const std::string& path);
  const std::string& path(uint32_t number) const { return paths_.at(number - 1); }
  // A rounded rectangle of w x h pixels, white, its edge blurred over `feather` pixels: drawn
  // once per size and tinted when copied, so the corners are the same at every size.
  const Picture* roundedShape(int w, int h, int radius, int feather);
  // The shadow of a rounded rectangle: the rect (radius `radius`) inset by `pad` pixels in a
  // w x h mask, white, its edge a Gaussian blur of `sigma` pixels that fades out within the pad.
  const Picture* shadowShape(int w, int h, int pad, int radius, float sigma);
  // Ends a frame: beyond the budget, textures the frame did not ask for are released, least
  // recently drawn first; now and then, those not drawn for kKeepFrames frames.
  void endFrame();
  // The bytes of the textures kept, and how many there are (tests).
  size_t bytes() const { return bytes_; }
  size_t textures() const;

 private:
  std::string resolve(const std::string& path) const;
  // The entry under key_, marked drawn in this frame; `fresh` when it has just been made.
  Picture& entry(bool& fresh);
  const Picture* keep(Picture& p, SDL_Texture* texture, int w, int h);
  // A white mask of w x h pixels whose alpha is cover(signed distance to the rounded rect of
  // radius r inset by `pad`), made once under key_.
  template <class Cover>
  const Picture* mask(int w, int h, int pad, int radius, Cover cover);

  SDL_Renderer* renderer_;
  std::string dataDir_;
  size_t budget_;
  size_t bytes_ = 0;
  uint64_t frame_ = 1;
  std::unordered_map<std::string, Picture> pictures_;
  std::string key_;
  std::unordered_map<std::string, uint32_t> numbers_;
  std::vector<std::string> paths_;
  uint64_t nextId_ = 1;
};

}  // namespace ct
