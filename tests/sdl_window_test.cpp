// The window itself: its icon, and its clock (input that ends a sleep is handled at once).
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>

#include "app/app.h"
#include "core/screen.h"
#include "sdl/frame_pacing.h"
#include "sdl/letterbox.h"
#include "sdl/pictures.h"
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

// The front end's window: the last one opened.
SDL_Window* lastWindow() {
  SDL_Window* w = nullptr;
  for (Uint32 id = 1; id < 1000; ++id)
    if (SDL_Window* found = SDL_GetWindowFromID(id)) w = found;
  return w;
}

// A window showing one picture across its top, from a data folder of its own.
struct PictureWindow {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("careertests-pictures-" + std::to_string(::getpid()));
  std::unique_ptr<SdlFrontEnd> fe;
  Screen screen;

  explicit PictureWindow(const std::string& picture) {
    std::filesystem::create_directories(dir);
    SdlFrontEndOptions o;
    o.headless = false;
    o.dataDir = dir.string();
    o.windowWidth = 450;
    o.windowHeight = 800;
    fe = std::make_unique<SdlFrontEnd>(o);
    auto shown = std::make_unique<Object>();
    shown->id = "Picture";
    shown->rect = {0, 0, 1080, 480};
    shown->image = Image{};
    shown->image->picture = picture;
    screen.addObject(std::move(shown));
  }
  ~PictureWindow() { std::filesystem::remove_all(dir); }

  // The window drawn and its pixels along a row near the top; empty if it is not width x height.
  std::vector<uint32_t> shownRow(int width, int height) {
    fe->draw(screen, {});
    const std::string png = (dir / "window.png").string();
    std::vector<uint32_t> row;
    if (!fe->captureWindow(png)) return row;
    SDL_Surface* shown = IMG_Load(png.c_str());
    if (!shown) return row;
    if (shown->w == width && shown->h == height)
      for (int x = 0; x < width; ++x) row.push_back(rgbAt(shown, x, height / 16));
    SDL_FreeSurface(shown);
    return row;
  }
  void resize(int width, int height) {
    SDL_Window* w = lastWindow();
    ASSERT_NE(w, nullptr);
    SDL_SetWindowSize(w, width, height);
    std::vector<InputEvent> events;
    fe->pollEvents(events);
  }
};

// Stripes of `stripe` pixels, white first; "" when the row is just that.
std::string pureStripes(const std::vector<uint32_t>& row, size_t width, int stripe) {
  if (row.size() != width) return "window of another size";
  for (size_t x = 0; x < width; ++x)
    if (row[x] != ((x / stripe) % 2 == 0 ? 0xFFFFFFu : 0x000000u)) return "pixel " + std::to_string(x);
  return "";
}

// A window's pictures are rasterised at the size they have in it, again after a resize: stripes
// one window pixel wide stay pure black and white (made at reference size and scaled down they
// would be grey).
TEST(SdlWindow, PicturesAreMadeAtTheSizeTheWindowShowsThem) {
  PictureWindow window("stripes.svg");
  std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='450' height='10' viewBox='0 0 450 10' "
                    "shape-rendering='crispEdges'><rect width='450' height='10' fill='#000'/>";
  for (int x = 0; x < 450; x += 2) svg += "<rect x='" + std::to_string(x) + "' width='1' height='10' fill='#fff'/>";
  std::ofstream(window.dir / "stripes.svg") << svg << "</svg>";
  EXPECT_EQ(pureStripes(window.shownRow(450, 800), 450, 1), "");
  window.resize(900, 1600);
  EXPECT_EQ(pureStripes(window.shownRow(900, 1600), 900, 2), "");
}

// A PNG too is made once at the size it is drawn, each pixel the average of those it covers:
// stripes of one file pixel shown a third as wide are two greys, two parts white and one black
// and back (a stretched copy, picking or blending the nearest file pixels, shows pure black and
// white), and at their own size pure stripes again.
TEST(SdlWindow, PngPicturesAreAveragedToTheSizeTheyAreDrawn) {
  PictureWindow window("stripes.png");
  SDL_Surface* stripes = SDL_CreateRGBSurfaceWithFormat(0, 1350, 20, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(stripes, nullptr);
  for (int x = 0; x < 1350; ++x) {
    const SDL_Rect column{x, 0, 1, 20};
    SDL_FillRect(stripes, &column, x % 2 == 0 ? 0xFFFFFFFFu : 0xFF000000u);
  }
  ASSERT_EQ(IMG_SavePNG(stripes, (window.dir / "stripes.png").string().c_str()), 0);
  SDL_FreeSurface(stripes);
  const std::vector<uint32_t> third = window.shownRow(450, 800);
  ASSERT_EQ(third.size(), 450u);
  for (size_t x = 0; x < third.size(); ++x) {
    const uint32_t grey = x % 2 == 0 ? 170 : 85;  // white-black-white, then black-white-black
    const uint32_t r = third[x] >> 16, g = (third[x] >> 8) & 0xFF, b = third[x] & 0xFF;
    ASSERT_TRUE(r == g && g == b && r + 2 >= grey && r <= grey + 2) << "pixel " << x << ": " << std::hex << third[x];
  }
  window.resize(1350, 2400);
  EXPECT_EQ(pureStripes(window.shownRow(1350, 2400), 1350, 1), "");
}

// While a fade runs the window keeps the still part below it; before a long sleep it gives that
// up (a window's worth of pixels) and the next fade frame draws it again, the same.
TEST(SdlWindow, TheStillPartOfAFadeIsGivenUpWhenTheWindowSettles) {
  PictureWindow window("stripes.svg");
  std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='90' height='10'><rect width='30' height='10' fill='#c33'/></svg>";
  std::ofstream(window.dir / "stripes.svg") << svg;
  auto fade = std::make_unique<Object>();
  fade->id = "Fade";
  fade->rect = {0, 0, 1080, 1920};
  fade->image = Image{};
  Object* cover = window.screen.addObject(std::move(fade));
  auto faded = [&](float alpha) {
    cover->image->color = {0, 0, 0, alpha};
    return window.shownRow(450, 800);
  };
  for (float alpha : {0.1f, 0.2f, 0.3f}) faded(alpha);
  EXPECT_TRUE(window.fe->keepsStillPart());
  const std::vector<uint32_t> kept = faded(0.4f);
  window.fe->settle();
  EXPECT_FALSE(window.fe->keepsStillPart());
  for (float alpha : {0.1f, 0.2f, 0.3f}) faded(alpha);
  EXPECT_EQ(faded(0.4f), kept);
  EXPECT_TRUE(window.fe->keepsStillPart());
}

// Shapes are built from their corners and edges: the same bytes as measuring every pixel's
// distance to the outline, for buttons, shadows, pills, shapes smaller than their corners and
// shapes made smaller than drawn.
TEST(PictureCache, ShapeMasksFromTheirCornersMatchEveryPixelMeasured) {
  auto feather = [](float f) { return [f](float d) { return std::clamp(0.5f - d / f, 0.0f, 1.0f); }; };
  auto blur = [](float sigma) {
    const float k = 1.0f / (sigma * std::sqrt(2.0f));
    return [k](float d) { return 0.5f * std::erfc(d * k); };
  };
  struct Case {
    int w, h, pad, radius;
    float scale;
    std::function<float(float)> cover;
  };
  const Case cases[] = {
      {400, 90, 0, 20, 1.0f, feather(1)},   {401, 91, 0, 20, 1.0f, feather(2)},  {90, 90, 0, 45, 1.0f, feather(1)},
      {60, 30, 0, 40, 1.0f, feather(1)},    {7, 5, 0, 0, 1.0f, feather(1)},      {1, 1, 0, 0, 1.0f, feather(1)},
      {460, 130, 24, 20, 1.0f, blur(8)},    {41, 300, 12, 9, 1.0f, blur(4)},     {30, 30, 24, 20, 1.0f, blur(8)},
      {4096, 600, 0, 60, 0.25f, feather(1)}, {2000, 40, 6, 10, 0.5f, blur(2)},
  };
  for (const Case& c : cases) {
    const int pitch = c.w + (c.w % 2);  // rows may be wider than the mask
    std::vector<uint32_t> built(static_cast<size_t>(pitch) * c.h), each(built.size());
    fillShapeMask(built.data(), pitch, c.w, c.h, c.pad, c.radius, c.scale, c.cover);
    const float hx = c.w / 2.0f - c.pad, hy = c.h / 2.0f - c.pad, r = static_cast<float>(c.radius);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        const float qx = std::fabs(x + 0.5f - c.w / 2.0f) - (hx - r), qy = std::fabs(y + 0.5f - c.h / 2.0f) - (hy - r);
        const float d = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
        each[static_cast<size_t>(y) * pitch + x] =
            (static_cast<uint32_t>(std::lround(c.cover(d / c.scale) * 255.0f)) << 24) | 0x00FFFFFFu;
      }
    size_t wrong = 0;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) wrong += built[static_cast<size_t>(y) * pitch + x] != each[static_cast<size_t>(y) * pitch + x];
    EXPECT_EQ(wrong, 0u) << c.w << "x" << c.h << " pad " << c.pad << " radius " << c.radius;
  }
}

// A shape is kept as its corners and edges, a few kilobytes however large, and drawn from them
// exactly as its whole mask: white over black, every pixel of a card is the mask's alpha.
TEST(SdlFrontEnd, ShapesAreKeptAsTheirCornersAndDrawnWhole) {
  SdlFrontEnd fe;  // headless: reference pixels
  Screen screen;
  auto cam = std::make_unique<Object>();
  cam->id = "Camera";
  cam->camera = Camera{};
  cam->camera->background = {0, 0, 0, 1};
  screen.addObject(std::move(cam));
  auto card = std::make_unique<Object>();
  card->id = "Card";
  card->rect = {37, 101, 1001, 703};
  card->image = Image{};
  card->image->radius = 40;
  screen.addObject(std::move(card));
  fe.draw(screen, {});
  // The whole mask blended by SDL onto black, as a copy of a whole texture is.
  SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormat(0, 1001, 703, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* under = SDL_CreateRGBSurfaceWithFormat(0, 1001, 703, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_TRUE(whole && under);
  fillShapeMask(static_cast<uint32_t*>(whole->pixels), whole->pitch / 4, 1001, 703, 0, 40, 1.0f,
                [](float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); });
  SDL_FillRect(under, nullptr, 0xFF000000u);
  SDL_SetSurfaceBlendMode(whole, SDL_BLENDMODE_BLEND);
  SDL_BlitSurface(whole, nullptr, under, nullptr);
  size_t wrong = 0;
  for (int y = 0; y < 703; ++y)
    for (int x = 0; x < 1001; ++x) wrong += fe.pixel(37 + x, 101 + y) != (rgbAt(under, x, y) & 0xFFFFFFu);
  SDL_FreeSurface(whole);
  SDL_FreeSurface(under);
  EXPECT_EQ(wrong, 0u);
  EXPECT_EQ(fe.pixel(36, 300), 0u);  // nothing drawn beside it
  EXPECT_EQ(fe.pixel(1038, 300), 0u);

  SdlWindow target(SdlFrontEndOptions{});
  PictureCache cache(target.renderer(), "");
  ASSERT_NE(cache.roundedShape(1001, 703, 40, 1), nullptr);
  ASSERT_NE(cache.shadowShape(1061, 763, 30, 40, 10.0f), nullptr);
  EXPECT_LT(cache.bytes(), size_t{256} << 10);  // whole, they would take 6 MB
}

// The pictures and shapes kept stay within their budget, the least recently drawn going first
// and none that the last frame drew.
TEST(PictureCache, KeepsToItsBudgetDroppingTheLeastRecentlyDrawn) {
  SdlFrontEndOptions o;  // headless: SDL's software renderer
  SdlWindow target(o);
  constexpr size_t kShape = 100 * 100 * 4;
  PictureCache cache(target.renderer(), "", 2 * kShape);
  // Round as a whole, so never kept as corners: each a whole 100 x 100 mask.
  auto shape = [&](int feather) { return cache.roundedShape(100, 100, 50, feather / 10)->id; };
  const uint64_t a = shape(10);
  cache.endFrame();
  const uint64_t b = shape(20);
  cache.endFrame();
  const uint64_t c = shape(30);
  cache.endFrame();  // three over a budget of two: the first goes
  EXPECT_EQ(cache.bytes(), 2 * kShape);
  EXPECT_EQ(shape(20), b);
  EXPECT_EQ(shape(30), c);
  const uint64_t again = shape(10);
  EXPECT_NE(again, a);  // made again
  cache.endFrame();  // all three drawn in the frame that ended: none goes, over budget or not
  EXPECT_EQ(cache.textures(), 3u);
  EXPECT_EQ(shape(30), c);
  EXPECT_EQ(shape(20), b);
  cache.endFrame();  // the one the frame did not draw goes
  EXPECT_EQ(cache.bytes(), 2 * kShape);
  EXPECT_EQ(shape(30), c);
  EXPECT_EQ(shape(20), b);
  EXPECT_NE(shape(10), again);

  // Within the budget too, a shape left undrawn for ten seconds of frames goes; one drawn
  // meanwhile stays.
  PictureCache roomy(target.renderer(), "", 100 * kShape);
  const uint64_t left = roomy.roundedShape(100, 100, 5, 1)->id, kept = roomy.roundedShape(100, 100, 6, 1)->id;
  for (uint64_t f = 0; f <= PictureCache::kKeepFrames + 60; ++f) {
    roomy.roundedShape(100, 100, 6, 1);
    roomy.endFrame();
  }
  EXPECT_EQ(roomy.textures(), 1u);
  EXPECT_EQ(roomy.roundedShape(100, 100, 6, 1)->id, kept);
  EXPECT_NE(roomy.roundedShape(100, 100, 5, 1)->id, left);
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
  // The quickest of up to three wakes counts: a busy machine can be late to any one of them,
  // a pacer that sleeps a frame first is late every time.
  double quickest = 1e9;
  float itsFrame = 0;
  for (int run = 0; run < 3 && quickest >= 0.006; ++run) {
    std::thread later([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
      pushClick(SDL_MOUSEBUTTONDOWN, 10, 10);
    });
    const double slept = pacer.waitForEvent(5.0, target.blockingWait());
    later.join();
    EXPECT_GT(slept, 0.03);
    EXPECT_LT(slept, 1.0);
    const auto woken = Clock::now();
    const float dt = pacer.waitFrame();
    if (const double took = secondsSince(woken); took < quickest) {
      quickest = took;
      itsFrame = dt;
    }
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  EXPECT_LT(quickest, 0.006);  // not a frame's sleep before the event is polled
  EXPECT_NEAR(itsFrame, kFrameSeconds, 0.003);  // an ordinary frame all the same
  // Slept to the end (a wait is due): the frame's own time follows, so the wait resumes on time.
  EXPECT_GE(pacer.waitForEvent(0.05, target.blockingWait()), 0.045);
  const auto t0 = Clock::now();
  pacer.waitFrame();
  EXPECT_GT(secondsSince(t0), 0.010);
}

TEST(FramePacer, FramesComeSixtyASecond) {
  SdlWindow target(window());
  FramePacer pacer;
  pacer.waitFrame();
  constexpr int kFrames = 60;
  // Sleeps of whole milliseconds would take 0.96 s (62 frames a second). The best of three
  // seconds counts: a busy machine only ever adds a late frame.
  double best = 1e9;
  for (int run = 0; run < 3 && std::fabs(best - kFrames * kFrameSeconds) > 0.012; ++run) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kFrames; ++i) pacer.waitFrame();
    const double took = secondsSince(t0);
    if (std::fabs(took - kFrames * kFrameSeconds) < std::fabs(best - kFrames * kFrameSeconds)) best = took;
  }
  EXPECT_NEAR(best, kFrames * kFrameSeconds, 0.012);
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
  // The quickest of up to three clicks counts: a busy machine can delay any one frame, a loop
  // that sleeps before it polls delays every one.
  double quickest = 1e9;
  for (int run = 0; run < 3 && quickest >= 0.75 * kFrameSeconds; ++run) {
    const uint64_t shown = fe.framesRendered();
    pushClick(SDL_MOUSEBUTTONDOWN, o.windowWidth / 2, o.windowHeight / 4);
    const auto t0 = Clock::now();
    rt.windowTurn(fe);
    quickest = std::min(quickest, secondsSince(t0));
    EXPECT_EQ(label.color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(fe.framesRendered(), shown + 1);
    // Released, and left to fall asleep again.
    pushClick(SDL_MOUSEBUTTONUP, o.windowWidth / 2, o.windowHeight / 4);
    for (int i = 0; i < 60 && rt.restSeconds() != std::numeric_limits<double>::infinity(); ++i) rt.windowTurn(fe);
    ASSERT_EQ(rt.restSeconds(), std::numeric_limits<double>::infinity());
    ASSERT_EQ(label.color, (Color{0, 0, 0, 1}));
  }
  EXPECT_LT(quickest, 0.75 * kFrameSeconds) << "the frame waited before it polled the click";
}

}  // namespace
}  // namespace ct
