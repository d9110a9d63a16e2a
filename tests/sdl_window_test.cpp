// The window itself: its icon, and its clock (input that ends a sleep is handled at once).
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <limits>
#include <thread>

#include "app/app.h"
#include "core/screen.h"
#include "sdl/frame_pacing.h"
#include "sdl/letterbox.h"
#include "sdl/sdl_front_end.h"
#include "sdl/sdl_window.h"
#include "support/test_support.h"

namespace ct {
namespace {

uint32_t rgbAt(SDL_Surface* s, int x, int y) {
  Uint8 r = 0, g = 0, b = 0;
  SDL_LockSurface(s);
  const auto* p = static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch + x * s->format->BytesPerPixel;
  Uint32 v = 0;
  std::memcpy(&v, p, s->format->BytesPerPixel);
  SDL_GetRGB(v, s->format, &r, &g, &b);
  SDL_UnlockSurface(s);
  return (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
}

TEST(SdlWindow, ShowsTheLogoAsItsIcon) {
  SDL_Surface* icon = loadWindowIcon(CT_SOURCE_DIR);
  ASSERT_NE(icon, nullptr);
  EXPECT_GE(icon->w, 32);
  EXPECT_EQ(icon->w, icon->h);
  // The logo: a blue disc in a white ring.
  EXPECT_EQ(rgbAt(icon, icon->w / 2, icon->h / 5), 0x3A78D9u);
  EXPECT_EQ(rgbAt(icon, icon->w / 2, icon->h / 16), 0xFFFFFFu);
  SDL_FreeSurface(icon);

  SdlFrontEndOptions o;
  o.headless = false;
  o.dataDir = CT_SOURCE_DIR;
  EXPECT_TRUE(SdlWindow(o).hasIcon());
  const std::filesystem::path empty = std::filesystem::temp_directory_path() / ("careertests-no-icon-" + std::to_string(::getpid()));
  std::filesystem::create_directories(empty);
  o.dataDir = empty.string();
  EXPECT_FALSE(SdlWindow(o).hasIcon());  // no icon, and the window opens all the same
  std::filesystem::remove_all(empty);
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

void pushClick(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

SdlFrontEndOptions window() {
  SdlFrontEndOptions o;
  o.headless = false;
  return o;
}

TEST(FramePacer, AnEventThatEndsASleepIsHandledAtOnceAndASleepThatRanOutKeepsTheFrame) {
  SdlWindow target(window());  // SDL's events started
  FramePacer pacer;
  pacer.waitFrame();
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // the window's own events of its opening
  std::thread later([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    pushClick(SDL_MOUSEBUTTONDOWN, 10, 10);
  });
  const double slept = pacer.waitForEvent(5.0, target.blockingWait());
  later.join();
  EXPECT_GT(slept, 0.03);
  EXPECT_LT(slept, 1.0);
  auto t0 = Clock::now();
  const float dt = pacer.waitFrame();
  EXPECT_LT(secondsSince(t0), 0.006);  // not a frame's sleep before the event is polled
  EXPECT_NEAR(dt, kFrameSeconds, 0.003);  // an ordinary frame all the same
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  // Slept to the end (a wait is due): the frame's own time follows, so the wait resumes on time.
  EXPECT_NEAR(pacer.waitForEvent(0.05, target.blockingWait()), 0.05, 0.02);
  t0 = Clock::now();
  pacer.waitFrame();
  EXPECT_GT(secondsSince(t0), 0.010);
}

// A click that comes while the window sleeps changes the frame that follows it, drawn and shown
// without a frame's delay.
TEST(FramePacer, AClickWhileTheWindowSleepsShowsInTheNextFrame) {
  testing::TempData data;
  data.writeScreen("Main", R"({"objects": {"Camera": {"camera": {}},
    "Button": {"rect": [0, 0, 1080, 960], "image": {}, "label": {"text": "Go", "color": [0, 0, 0, 1]},
      "components": {"UIButtonInfo": {}, "ButtonColor": {"ButtonUI": "Button",
        "TextColorNew": [1, 0, 0, 1], "TextColorOld": [0, 0, 0, 1]}}}}})");
  ClassRegistry registry;
  registerAllTypes(registry);
  MemorySettingsStore settings;
  SdlFrontEndOptions o = window();
  o.dataDir = data.dir();
  SdlFrontEnd fe(o);
  RuntimeOptions ro;
  ro.dataDir = data.dir();
  ro.settings = &settings;
  ro.frontEnd = &fe;
  ro.echoLog = false;
  Runtime rt(registry, ro);
  ASSERT_TRUE(rt.start("Main"));
  for (int i = 0; i < 10 && rt.restSeconds() != std::numeric_limits<double>::infinity(); ++i) rt.windowTurn(fe);
  ASSERT_EQ(rt.restSeconds(), std::numeric_limits<double>::infinity());  // asleep until input comes
  const TextLabel& label = *rt.screen()->find("Button")->label;
  ASSERT_EQ(label.color, (Color{0, 0, 0, 1}));
  const uint64_t shown = fe.framesRendered();
  pushClick(SDL_MOUSEBUTTONDOWN, o.windowWidth / 2, o.windowHeight / 4);
  const auto t0 = Clock::now();
  rt.windowTurn(fe);
  const double took = secondsSince(t0);
  EXPECT_EQ(label.color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(fe.framesRendered(), shown + 1);
  EXPECT_LT(took, 0.75 * kFrameSeconds) << "the frame waited before it polled the click";
}

}  // namespace
}  // namespace ct
