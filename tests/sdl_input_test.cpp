// SDL's events as the app's input, built by hand and translated as the window's loop does.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdl/sdl_input.h"

namespace ct {
namespace {

using Type = InputEvent::Type;

// A key press as SDL reports it. With repeat set it stands for the auto-repeat of a key held down,
// which the table below expects to give no input, so one long press of Escape goes back once.
SDL_Event key(SDL_Keycode sym, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// A mouse button going down or up at a window pixel. The mouse id tells a real mouse (0 here) from
// SDL_TOUCH_MOUSEID, which SDL puts on the mouse events it makes up from touches; taking both
// those and the finger events would count a touch twice.
SDL_Event button(Uint32 type, Uint8 which, int x, int y, Uint32 mouse = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = which;
  e.button.which = mouse;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event motion(int x, int y, Uint32 mouse = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = mouse;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// Unlike the mouse builders, x and y here are fractions of the window from 0 to 1, so the window's
// size is needed to place them: 0.5, 0.25 in a 450 x 800 window is pixel 225, 200, which is 540,
// 480 in the 1080 x 1920 frame.
SDL_Event finger(Uint32 type, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event ofType(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

struct Case {
  const char* what;
  // Translated in order into one list, since a move may replace the move just before it.
  std::vector<SDL_Event> events;
  int windowW, windowH;
  // Positions are in the 1080 x 1920 frame and may lie outside it when the press is on a bar.
  // Where only a type is given, the default position is compared too.
  std::vector<InputEvent> expected;
  bool redraw = false;
};

TEST(SdlInput, EventsBecomeTheAppsInput) {
  // At 450 x 800 a window pixel is 2.4 frame units, so 225, 400 becomes 540, 960. At 900 x 800 the
  // scale is still 2.4 but a bar of 225 is taken off first: x 0 becomes (0 - 225) * 2.4 = -540.
  const Case cases[] = {
      {"Escape is Back", {key(SDLK_ESCAPE)}, 450, 800, {{Type::Back}}},
      {"the Back key is Back", {key(SDLK_AC_BACK)}, 450, 800, {{Type::Back}}},
      {"a held key's repeats are not", {key(SDLK_ESCAPE, true)}, 450, 800, {}},
      {"other keys are nothing", {key(SDLK_a), key(SDLK_RETURN)}, 450, 800, {}},
      {"closing the window is Quit", {ofType(SDL_QUIT)}, 450, 800, {{Type::Quit}}},
      {"the left button points",
       {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 225, 400), button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 45, 80)},
       450, 800, {{Type::PointerDown, 540, 960}, {Type::PointerUp, 108, 192}}},
      {"the right button is Secondary", {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 90, 160)}, 450, 800,
       {{Type::Secondary, 216, 384}}},
      {"the middle button and releases of others are nothing",
       {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 10, 10), button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 10, 10)},
       450, 800, {}},
      {"SDL's mouse copies of touches are skipped",
       {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10, SDL_TOUCH_MOUSEID),
        button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 10, SDL_TOUCH_MOUSEID), motion(10, 10, SDL_TOUCH_MOUSEID)},
       450, 800, {}},
      {"fingers are scaled from the window's unit square",
       {finger(SDL_FINGERDOWN, 0.5f, 0.25f), finger(SDL_FINGERMOTION, 0.25f, 0.5f), finger(SDL_FINGERUP, 1.0f, 1.0f)},
       450, 800, {{Type::PointerDown, 540, 480}, {Type::PointerMove, 270, 960}, {Type::PointerUp, 1080, 1920}}},
      {"moves in a row keep the last position", {motion(10, 10), motion(20, 20), motion(45, 80)}, 450, 800,
       {{Type::PointerMove, 108, 192}}},
      {"a move after a press is kept apart",
       {motion(10, 10), button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 45, 80), motion(90, 160)}, 450, 800,
       {{Type::PointerMove, 24, 24}, {Type::PointerDown, 108, 192}, {Type::PointerMove, 216, 384}}},
      // A window twice as wide as the frame's shape: bars of 225 on either side.
      {"a wide window's bars are outside the frame",
       {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 225, 0), button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 675, 800),
        button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 0, 400)},
       900, 800, {{Type::PointerDown, 0, 0}, {Type::PointerUp, 1080, 1920}, {Type::PointerDown, -540, 960}}},
      {"a tall window's bars are above and below",
       {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 0, 200), finger(SDL_FINGERDOWN, 1.0f, 0.5f)}, 450, 1200,
       {{Type::PointerDown, 0, 0}, {Type::PointerDown, 1080, 960}}},
      {"the reference size maps one to one", {motion(333, 1777)}, 1080, 1920, {{Type::PointerMove, 333, 1777}}},
      {"a window event asks for a full redraw", {ofType(SDL_WINDOWEVENT)}, 450, 800, {}, true},
      {"a reset renderer asks for a full redraw", {ofType(SDL_RENDER_TARGETS_RESET)}, 450, 800, {}, true},
      {"a lost device asks for a full redraw", {ofType(SDL_RENDER_DEVICE_RESET)}, 450, 800, {}, true},
  };
  for (const Case& c : cases) {
    std::vector<InputEvent> out;
    bool redraw = false;
    // The call stands before the ||, so an event is translated even after an earlier one has asked
    // for a redraw.
    for (const SDL_Event& e : c.events) redraw = translateEvent(e, c.windowW, c.windowH, out) || redraw;
    EXPECT_EQ(redraw, c.redraw) << c.what;
    // Stops the test on a mismatch, as the loop below indexes both lists by the same i.
    ASSERT_EQ(out.size(), c.expected.size()) << c.what;
    for (size_t i = 0; i < out.size(); ++i) {
      EXPECT_EQ(out[i].type, c.expected[i].type) << c.what << ", event " << i;
      EXPECT_NEAR(out[i].x, c.expected[i].x, 1e-3) << c.what << ", event " << i;
      EXPECT_NEAR(out[i].y, c.expected[i].y, 1e-3) << c.what << ", event " << i;
    }
  }
}

// The wheel at the pointer, in notches away from the user, whichever way the system turns it.
TEST(SdlInput, TheWheelScrollsAtThePointer) {
  // The same 1.5 is fed in both directions; a flipped wheel must come out negated.
  for (const auto& [direction, notches] : {std::pair{SDL_MOUSEWHEEL_NORMAL, 1.5f}, std::pair{SDL_MOUSEWHEEL_FLIPPED, -1.5f}}) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    // A fraction of a notch, so rounding to whole notches would fail the test.
    e.wheel.preciseY = 1.5f;
    e.wheel.direction = direction;
    e.wheel.mouseX = 225;
    e.wheel.mouseY = 400;
    std::vector<InputEvent> out;
    EXPECT_FALSE(translateEvent(e, 450, 800, out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, Type::Wheel);
    EXPECT_NEAR(out[0].x, 540, 1e-3);
    EXPECT_NEAR(out[0].y, 960, 1e-3);
    EXPECT_EQ(out[0].wheel, notches);
  }
}

}  // namespace
}  // namespace ct
