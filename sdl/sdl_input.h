// SDL's events as the app's input: a plain function of the event and the window's size, so
// that a test can hand it events built by hand.
#pragma once

#include <vector>

#include "core/front_end.h"

union SDL_Event;

namespace ct {

// Appends what one SDL event means to the app to `out`: Escape and the Back key are Back, the
// left button and fingers point (SDL's mouse copies of touches are skipped), the right button
// is Secondary, the wheel is Wheel at the pointer, closing the window is Quit. Positions come in reference pixels through the
// letterbox of a window of windowW x windowH (its own coordinates; the reference size maps one
// to one); a move right after a move replaces it. Returns true for an event after which the
// target may have lost its pixels (a window event, a reset renderer): the next frame is then
// drawn in full.
bool translateEvent(const SDL_Event& e, int windowW, int windowH, std::vector<InputEvent>& out);

}  // namespace ct
