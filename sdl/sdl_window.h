// Where the front end draws: SDL's video started and a resizable window with the renderer that
// suits the machine, or, headless, SDL's software renderer on an offscreen 1080x1920 surface.
#pragma once

#include <SDL.h>

#include <string>

namespace ct {

struct SdlFrontEndOptions;

// The window's icon from the data folder: assets/icon/128.png, else assets/logo.svg rasterised
// at 128x128; null when neither loads. The caller frees it.
SDL_Surface* loadWindowIcon(const std::string& dataDir);

class SdlWindow {
 public:
  // Throws std::runtime_error (with SDL's reason) when SDL or the window cannot start.
  explicit SdlWindow(const SdlFrontEndOptions& options);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SDL_Window* window() const { return window_; }  // null headless
  SDL_Renderer* renderer() const { return renderer_; }
  SDL_Surface* surface() const { return surface_; }  // the headless frame; null in a window
  // The window's renderer is SDL's software one, which draws straight into the window's surface.
  bool software() const { return software_; }
  // The video driver can sleep until an event comes (the others would only poll).
  bool blockingWait() const { return blockingWait_; }
  // The window shows the app's icon.
  bool hasIcon() const { return hasIcon_; }
  // The window's size in its own coordinates, the ones pointer events come in (the reference
  // size headless).
  void size(int& w, int& h) const;

 private:
  void release();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  bool software_ = false;
  bool blockingWait_ = false;
  bool hasIcon_ = false;
  bool sdlStarted_ = false;
};

}  // namespace ct
