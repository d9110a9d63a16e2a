#include "sdl/png_capture.h"

#include <SDL_image.h>

#include <cstdio>

namespace ct {

SDL_Surface* readTarget(SDL_Renderer* renderer, int w, int h) {
  SDL_Surface* read = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* frame = nullptr;
  if (read && SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, read->pixels, read->pitch) == 0)
    frame = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGB24, 0);
  if (read) SDL_FreeSurface(read);
  return frame;
}

bool savePng(SDL_Surface* frame, const std::string& path) {
  if (!frame) {
    std::fprintf(stderr, "capture %s: cannot read the frame: %s\n", path.c_str(), SDL_GetError());
    return false;
  }
  // Written beside the target and renamed, so a full disk never leaves half a PNG behind.
  const std::string part = path + ".part";
  const bool saved = IMG_SavePNG(frame, part.c_str()) == 0;
  SDL_FreeSurface(frame);
  if (!saved || std::rename(part.c_str(), path.c_str()) != 0) {
    std::fprintf(stderr, "capture %s: cannot write: %s\n", path.c_str(),
                 saved ? "rename failed" : IMG_GetError());
    std::remove(part.c_str());
    return false;
  }
  return true;
}

}  // namespace ct
