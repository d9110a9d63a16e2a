// The drawing and input side of the platform: an SDL window, or SDL's software renderer on an
// offscreen surface when headless. The runtime talks to it through this interface only.
#pragma once

#include <string>
#include <vector>

#include "core/geometry.h"

namespace ct {

class Object;
class Screen;

// The face of the CJK font collection that draws Han characters (their forms differ between
// Simplified Chinese, Japanese and Korean); the app chooses it.
enum class HanFace { SC, JP, KR };

// A window's frames come at 60 Hz at most.
inline constexpr double kFrameSeconds = 1.0 / 60.0;

struct InputEvent {
  enum class Type { PointerDown, PointerMove, PointerUp, Wheel, Back, Secondary, Quit } type;
  float x = 0.0f, y = 0.0f;  // reference-resolution pixels (1080x1920, y down)
  float wheel = 0.0f;        // Wheel: notches turned, positive away from the user
};

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // Appends the input gathered since the last call.
  virtual void pollEvents(std::vector<InputEvent>& out) = 0;
  // Draws the screen (camera background, then objects in screen order), then the overlay: objects
  // in reference pixels above everything (the house ad while it shows).
  virtual void draw(Screen& screen, const std::vector<const Object*>& overlay) = 0;
  // Writes the last drawn frame to a PNG; logs and returns false on failure.
  virtual bool capture(const std::string& path) = 0;
  // Real frame pacing for the window: sleeps to cap at 60 fps, returns the last frame's seconds.
  virtual float waitFrame() = 0;
  // The face for Han text, given before each draw.
  virtual void setHanFace(HanFace /*face*/) {}
  // Whether the last draw was given anything the one before was not, exact values before they
  // are rounded to pixels (a slow fade moves the picture without changing a pixel each frame).
  // A front end that cannot tell says true: the window then never sleeps.
  virtual bool drawChanged() const { return true; }
  // Sleeps until input or a window event arrives, `seconds` at most; returns the seconds slept
  // (never more than asked), which the next waitFrame() does not count again. When input ended
  // the sleep, the next waitFrame() does not sleep: the input is handled at once.
  virtual double waitForEvent(double /*seconds*/) { return 0.0; }
  // The frame will stay as it is for a while (a long sleep comes): what is kept only to draw
  // changing frames faster can go, to be made again when something moves.
  virtual void settle() {}
};

}  // namespace ct
