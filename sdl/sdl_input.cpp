/*
 * Turns one SDL event into at most one entry at the back of the caller's list, and reports
 * separately whether the drawn frame may be gone. Mouse and finger positions go through one path:
 * fingers are first scaled to window coordinates, then both are mapped through the letterbox. No
 * state is kept between calls, so merging moves relies on the caller passing the same list for a
 * run of events.
 */
#include "sdl/sdl_input.h"

#include <SDL.h>

#include "sdl/letterbox.h"

namespace ct {

bool translateEvent(const SDL_Event& e, int windowW, int windowH, std::vector<InputEvent>& out) {
  // Only the newest entry can be replaced, so a press or release between two moves keeps its place
  // in the order.
  auto push = [&](InputEvent::Type type, float wx, float wy) {
    // Window coordinates to reference pixels.
    const SDL_Rect box = letterbox(windowW, windowH);
    // With a box 450 wide at x 0, the scale is 450/1080 and a press at 225 becomes 540. Nothing is
    // clamped: a press on a bar left of the box gives a negative x. An empty box uses 1, which
    // avoids dividing by zero.
    const float scale = box.w > 0 ? static_cast<float>(box.w) / kRefW : 1.0f;
    InputEvent ev{type};
    ev.x = (wx - static_cast<float>(box.x)) / scale;
    ev.y = (wy - static_cast<float>(box.y)) / scale;
    // Many moves in one frame: only the last position matters.
    if (type == InputEvent::Type::PointerMove && !out.empty() && out.back().type == type)
      out.back() = ev;
    else
      out.push_back(ev);
  };
  auto pushFinger = [&](InputEvent::Type type, const SDL_TouchFingerEvent& f) {
    // SDL gives finger positions as fractions of the window, so 0.5 in a window 450 wide is 225.
    push(type, f.x * static_cast<float>(windowW), f.y * static_cast<float>(windowH));
  };
  switch (e.type) {
    case SDL_QUIT: out.push_back({InputEvent::Type::Quit}); break;
    case SDL_KEYDOWN:
      // Repeats are dropped, so holding the key down goes back once.
      if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
        out.push_back({InputEvent::Type::Back});
      break;
    // Touches come as finger events; SDL's mouse copies of them are skipped.
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      if (e.button.button == SDL_BUTTON_LEFT)
        push(InputEvent::Type::PointerDown, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      else if (e.button.button == SDL_BUTTON_RIGHT)
        push(InputEvent::Type::Secondary, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        push(InputEvent::Type::PointerUp, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID)
        push(InputEvent::Type::PointerMove, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      break;
    case SDL_MOUSEWHEEL:
      // A wheel entry is appended, never merged, so the back of the list is the entry just made.
      push(InputEvent::Type::Wheel, static_cast<float>(e.wheel.mouseX), static_cast<float>(e.wheel.mouseY));
      // Away from the user is positive, whichever way the system has the wheel turn.
      out.back().wheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY : e.wheel.preciseY;
      break;
    case SDL_FINGERDOWN: pushFinger(InputEvent::Type::PointerDown, e.tfinger); break;
    case SDL_FINGERMOTION: pushFinger(InputEvent::Type::PointerMove, e.tfinger); break;
    case SDL_FINGERUP: pushFinger(InputEvent::Type::PointerUp, e.tfinger); break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
    case SDL_WINDOWEVENT: return true;
    default: break;
  }
  return false;
}

}  // namespace ct
