#include "sdl/sdl_window.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "core/picture_file.h"
#include "sdl/letterbox.h"
#include "sdl/sdl_services.h"
#include "sdl/sdl_front_end.h"

namespace ct {
namespace {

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

const char* env(const char* variable) {
  const char* v = std::getenv(variable);
  return v && *v ? v : nullptr;
}

// A Wayland display named by a relative name is a socket in XDG_RUNTIME_DIR.
bool waylandReachable() {
  const char* name = env("WAYLAND_DISPLAY");
  return name && (name[0] == '/' || env("XDG_RUNTIME_DIR"));
}

std::string displayNamed(const char* variable) {
  const char* v = env(variable);
  std::string s = std::string(variable) + (v ? std::string("=") + v : std::string(" not set"));
  if (v && std::strcmp(variable, "WAYLAND_DISPLAY") == 0 && !waylandReachable()) s += " without XDG_RUNTIME_DIR";
  return s;
}

// The window's video drivers when nobody named one (SDL_VIDEODRIVER): only the displays the
// environment names. Left to itself SDL tries every driver it has and ends on the offscreen
// one, a window nobody sees; and asking Wayland without a display named prints its own error.
// Empty: leave the choice to SDL (systems without X11 or Wayland).
std::string displayDrivers() {
#if defined(__unix__) && !defined(__APPLE__) && !defined(__ANDROID__)
  std::string drivers;
  if (env("DISPLAY")) drivers = "x11";
  if (waylandReachable()) drivers += drivers.empty() ? "wayland" : ",wayland";
  // None named: none to try; the message says what was looked for.
  return drivers.empty() ? "none" : drivers;
#else
  return "";
#endif
}

// Whether the machine has no GPU to draw with, told from the environment before any OpenGL is
// started: Mesa told to rasterise in software, or no device a GPU driver would open (an X
// server without one, such as Xvfb, draws OpenGL with llvmpipe). Making an OpenGL renderer
// only to find that out costs tens of MB and of ms.
bool noGpu() {
#if defined(__linux__) && !defined(__ANDROID__)
  if (const char* soft = env("LIBGL_ALWAYS_SOFTWARE"); soft && std::strcmp(soft, "0") != 0) return true;
  if (::access("/dev/nvidia0", F_OK) == 0) return false;  // NVIDIA's own driver
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return false;
  }
  return true;
#else
  return false;
#endif
}

}  // namespace

SDL_Surface* loadWindowIcon(const std::string& dataDir) {
  // Pictures of the data folder like any other: checked and decoded the same way.
  constexpr int kIconSize = 128;
  for (const char* rel : {"assets/icon/128.png", "assets/logo.svg"}) {
    if (!dataDir.empty() && !pictureFileProblem(dataDir, rel).empty()) continue;
    std::string why;
    if (SDL_Surface* s = loadPicture((dataDir.empty() ? std::string(".") : dataDir) + "/" + rel, kIconSize, kIconSize, why))
      return s;
  }
  return nullptr;
}

SdlWindow::SdlWindow(const SdlFrontEndOptions& options) {
  // Headless runs never touch a display, whatever the environment says.
  const char* named = std::getenv("SDL_VIDEODRIVER");
  const bool chosen = options.headless || (named && *named);
  if (options.headless) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
  } else {
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);  // a headless front end before this one set it
    if (const std::string drivers = displayDrivers(); !chosen && !drivers.empty())
      SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
  }
  auto noDisplay = [] {
    return NoDisplayError("no display to open a window on (" + displayNamed("DISPLAY") + ", " +
                          displayNamed("WAYLAND_DISPLAY") + ")");
  };
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (!chosen) throw noDisplay();
    throw std::runtime_error(std::string("cannot start SDL video: ") + SDL_GetError());
  }
  sdlStarted_ = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!chosen && driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    release();
    throw noDisplay();
  }
  // A constructor that throws runs no destructor: what was made so far is released here.
  try {
    if (options.headless) {
      surface_ = SDL_CreateRGBSurfaceWithFormat(0, kRefW, kRefH, 32, SDL_PIXELFORMAT_ARGB8888);
      if (!surface_) throw std::runtime_error(std::string("cannot create the frame surface: ") + SDL_GetError());
      renderer_ = SDL_CreateSoftwareRenderer(surface_);
      if (!renderer_) throw std::runtime_error(std::string("cannot create the software renderer: ") + SDL_GetError());
      return;
    }
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(1, options.windowWidth), std::max(1, options.windowHeight),
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    if (SDL_Surface* icon = loadWindowIcon(options.dataDir)) {
      SDL_SetWindowIcon(window_, icon);
      SDL_FreeSurface(icon);
      hasIcon_ = true;
    }
    // OpenGL without a GPU draws every pixel through shaders compiled for the CPU: SDL's
    // software renderer does the same frames in a fraction of the time and memory, drawing
    // into the window's own pixels, not a texture that the same OpenGL draws again.
    if (noGpu()) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    else renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (renderer_ && rasterisesOnTheCpu(renderer_)) {
      // A GPU device, but OpenGL rasterises on the CPU all the same.
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) throw std::runtime_error(std::string("cannot create a renderer: ") + SDL_GetError());
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && info.name && std::strcmp(info.name, "software") == 0;
    // These drivers block on their event source; the others (dummy, offscreen) would only poll.
    for (const char* blocking : {"x11", "wayland", "windows", "cocoa"})
      blockingWait_ = blockingWait_ || (driver && std::strcmp(driver, blocking) == 0);
  } catch (...) {
    release();
    throw;
  }
}

SdlWindow::~SdlWindow() { release(); }

void SdlWindow::release() {
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  renderer_ = nullptr;
  surface_ = nullptr;
  window_ = nullptr;
  sdlStarted_ = false;
}

void SdlWindow::size(int& w, int& h) const {
  w = kRefW;
  h = kRefH;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
}

}  // namespace ct
