// The SDL2 front end: a resizable window that shows the 1080x1920 reference frame letter-boxed,
// drawn straight at the window's size and only when it changed, or, headless, SDL's software
// renderer on an offscreen 1080x1920 surface (no display needed).
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/front_end.h"

namespace ct {

class TextRenderer;

struct SdlFrontEndOptions {
  bool headless = true;
  int windowWidth = 450, windowHeight = 800;  // window size in screen pixels
  std::string title = "careertests";
  std::string dataDir;  // where relative picture paths are found ("" = as given)
};

// No display to open the window on; the message names the displays tried (DISPLAY,
// WAYLAND_DISPLAY). SDL would otherwise fall back to a window that nobody sees.
class NoDisplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SdlFrontEnd : public FrontEnd {
 public:
  // Throws NoDisplayError without a display for the window, std::runtime_error (with SDL's
  // reason) when SDL or the window cannot start otherwise.
  explicit SdlFrontEnd(const SdlFrontEndOptions& options = {});
  ~SdlFrontEnd() override;
  SdlFrontEnd(const SdlFrontEnd&) = delete;
  SdlFrontEnd& operator=(const SdlFrontEnd&) = delete;

  void pollEvents(std::vector<InputEvent>& out) override;
  void draw(Screen& screen, const std::vector<const Object*>& overlay) override;
  bool capture(const std::string& path) override;
  float waitFrame() override;
  void setHanFace(HanFace face) override;
  bool drawChanged() const override;
  double waitForEvent(double seconds) override;
  void settle() override;

  TextRenderer& text();
  // A frame whose draw list equals the last one's is not drawn again (the target keeps it).
  // On by default; off draws every frame in full (benchmarks compare both).
  void setSkipUnchangedFrames(bool on);
  // What the window shows, at the window's size, as a PNG (a capture when headless). Only a
  // renderer that keeps the window's pixels after showing them (the software one) has them.
  bool captureWindow(const std::string& path);
  // Frames actually drawn to the target (and shown, in a window), skipped ones not counted.
  uint64_t framesRendered() const;
  // A pixel of the last frame drawn headless (0xRRGGBB; 0 outside the frame or in a window), so
  // tests can look at what is drawn.
  uint32_t pixel(int x, int y) const;
  // Whether the window keeps the still part of a changing frame (tests).
  bool keepsStillPart() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace ct
