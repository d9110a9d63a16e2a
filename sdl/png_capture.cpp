#include "sdl/png_capture.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csetjmp>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/private_files.h"

namespace ct {

SDL_Surface* readTarget(SDL_Renderer* renderer, int w, int h) {
  SDL_Surface* read = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* frame = nullptr;
  if (read && SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, read->pixels, read->pitch) == 0)
    frame = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGB24, 0);
  if (read) SDL_FreeSurface(read);
  return frame;
}

namespace {

// An RGB24 surface as a PNG file. Captures are written often (every screen of a run, every
// language): fast deflate and no row filters make it several times faster than the library
// defaults, for a somewhat larger file of the same pixels.
bool writePng(SDL_Surface* frame, FILE* file) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(png, info, static_cast<png_uint_32>(frame->w), static_cast<png_uint_32>(frame->h), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  for (int y = 0; y < frame->h; ++y)
    png_write_row(png, static_cast<png_const_bytep>(frame->pixels) + static_cast<ptrdiff_t>(y) * frame->pitch);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool savePng(SDL_Surface* frame, const std::string& path) {
  if (!frame) {
    std::fprintf(stderr, "capture %s: cannot read the frame: %s\n", path.c_str(), SDL_GetError());
    return false;
  }
  // Written beside the target and renamed, so a full disk never leaves half a PNG behind; the
  // temporary file is made new, so a link planted in the folder is never written through.
  std::string part;
  const int fd = createTempBeside(path, part);
  FILE* file = fd >= 0 && ::fchmod(fd, 0644) == 0 ? ::fdopen(fd, "wb") : nullptr;
  if (!file && fd >= 0) ::close(fd);
  bool saved = file && writePng(frame, file);
  if (file) saved = std::fclose(file) == 0 && saved;
  SDL_FreeSurface(frame);
  if (!saved || std::rename(part.c_str(), path.c_str()) != 0) {
    std::fprintf(stderr, "capture %s: cannot write: %s\n", path.c_str(), saved ? "rename failed" : std::strerror(errno));
    if (!part.empty()) std::remove(part.c_str());
    return false;
  }
  return true;
}

}  // namespace ct
