// The screen framework: the fade step, transitions, the Back key, the splash, the interstitial
// lifecycle, the privacy link, button colours, the camera drag and the configuration checks.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "catalogue/catalogue_content.h"
#include "localization/text_rules.h"
#include "localization/ui_text_table.h"
#include "shell/back_scene.h"
#include "shell/button_color.h"
#include "shell/camera_controlls.h"
#include "shell/fade.h"
#include "shell/mob_ads_simple.h"
#include "shell/random_test_panel.h"
#include "shell/panel_shadow.h"
#include "shell/screensaver_scripts.h"
#include "shell/ui_button_info.h"
#include "support/test_support.h"

namespace ct {
namespace {

constexpr float k60 = 1.0f / 60.0f;
constexpr float k30 = 1.0f / 30.0f;

// A full-screen overlay image with the given components.
std::string overlay(const std::string& components, const std::string& colour = "[0, 0, 0, 0]") {
  // `components` is the inside of the JSON object, without its outer braces, since the braces are
  // added here. Several components are passed as one comma-separated string. `colour` is a JSON
  // array and defaults to fully clear, the starting point of a fade-out.
  return R"({"rect": [0, 0, 1080, 1920], "image": {"color": )" + colour + R"(}, "components": {)" + components + "}}";
}
// A button with a label that carries UIButtonInfo (and whatever else is given).
std::string button(const std::string& rect, const std::string& more = "") {
  // `more` holds further component entries without a leading comma; the comma is put in here when
  // `more` is not empty, so the JSON stays valid either way.
  return R"({"rect": )" + rect + R"(, "image": {}, "label": {"text": "Go"}, "components": {"UIButtonInfo": {})" +
         (more.empty() ? "" : ", " + more) + "}}";
}

// A data folder with the screen "Main" made of `objects`, plus two plain screens to go to.
struct ShellApp {
  // The order matters: the screens are written before the app is built on the folder, and Main is
  // started last, so a test begins with Main started and no frame run yet. Frame counts in the
  // tests therefore start at 1 with their first call to frames(). `config` is taken by value
  // because firstScreen is overwritten.
  explicit ShellApp(const std::string& objects, AppConfig config = {}) {
    data.writeScreen("Main", R"({"objects": )" + objects + "}");
    data.writeScreen("Next", R"({"objects": {"Camera": {"camera": {}}}})");
    data.writeScreen("Other", R"({"objects": {"Camera": {"camera": {}}}})");
    config.firstScreen = "Main";
    app = std::make_unique<testing::TestApp>(data.dir(), config);
    app->rt->start("Main");
  }
  Runtime& rt() { return *app->rt; }
  // Both the screen and the id must exist, as the results are dereferenced unchecked. The
  // reference belongs to the current screen, so look the object up again after a start() or a
  // screen change.
  Object& object(const std::string& id) { return *rt().screen()->find(id); }
  template <class T>
  T& on(const std::string& id) {
    // The object must carry a T, for the pointer is dereferenced without a check.
    return *object(id).getComponent<T>();
  }
  // Runs n frames without input. The default dt is what the step counts of 50, 119 and 182 are
  // based on.
  void frames(int n, float dt = k60) {
    for (int i = 0; i < n; ++i) rt().frame(dt);
  }
  std::string screen() { return rt().screen()->name; }

  // Declared before `app` so that it is destroyed after it: the folder outlives the runtime that
  // reads from it.
  testing::TempData data;
  std::unique_ptr<testing::TestApp> app;
};

// ---- the fade step ----------------------------------------------------------------------------

TEST(Fade, StepCountsAndEnds) {
  // Each step moves the colour by speed * dt of the distance left, so alpha nears its goal
  // geometrically and needs a threshold to end: 0.95 going out, 0.01 going in. At speed 3.5 and 60
  // fps the rest after n steps is 0.94167^n, which is 0.0527 after 49 and 0.0496 after 50, hence
  // 50 steps. Going in at 1.5, 0.975^n first drops to 0.01 at n = 182.
  struct Case {
    const char* what;
    bool out;
    float speed, dt;
    Color start;
    int steps;  // step on which the fade ends
  };
  // The later rows fix the edges. The threshold is tested after the move, in the same call, so a
  // colour already past it ends on step 1. Both thresholds are inclusive, as the rows with dt 0
  // show. With dt = 1 / fadeSpeed the step covers the whole distance at once.
  const Case cases[] = {
      {"Back key speed, 60 fps", true, 3.5f, k60, {0, 0, 0, 0}, 50},
      {"default speed, 60 fps", true, 1.5f, k60, {0, 0, 0, 0}, 119},
      {"fade-in, 60 fps", false, 1.5f, k60, {0, 0, 0, 1}, 182},
      {"Back key speed, 30 fps", true, 3.5f, k30, {0, 0, 0, 0}, 25},
      {"default speed, 30 fps", true, 1.5f, k30, {0, 0, 0, 0}, 59},
      {"fade-in, 30 fps", false, 1.5f, k30, {0, 0, 0, 1}, 90},
      {"opaque configured colour", true, 1.5f, k60, {1, 1, 1, 1}, 1},
      {"nearly clear configured colour", false, 1.5f, k60, {1, 1, 1, 0.01f}, 1},
      {"exactly 0.95, no time passes", true, 1.5f, 0.0f, {0.3f, 0.3f, 0.3f, 0.95f}, 1},
      {"exactly 0.01, no time passes", false, 1.5f, 0.0f, {0.3f, 0.3f, 0.3f, 0.01f}, 1},
      {"a frame of 1/fadeSpeed s", true, 1.5f, 1.0f / 1.5f, {0, 0, 0, 0}, 1},
      {"a long frame fading in", false, 1.5f, 2.0f, {1, 1, 1, 1}, 1},
  };
  for (const Case& c : cases) {
    Image img;
    img.color = c.start;
    // Starts hidden in both directions, so the last check proves that a fade-out switches the
    // image on by itself.
    img.enabled = false;
    int n = 0;
    bool done = false;
    // The cap turns a fade that does not end into a failed count of 1000 instead of a hanging
    // test.
    while (!done && n < 1000) {
      ++n;
      done = c.out ? fadeOutStep(img, c.speed, c.dt) : fadeInStep(img, c.speed, c.dt);
    }
    EXPECT_EQ(n, c.steps) << c.what;
    // The last step snaps to exact black, alpha 1 or 0, rather than leaving the 0.95 or 0.01 it
    // stopped near. That is why a white starting colour also ends as black.
    EXPECT_EQ(img.color, (Color{0, 0, 0, c.out ? 1.0f : 0.0f})) << c.what;
    EXPECT_EQ(img.enabled, c.out) << c.what;  // a fade-out shows a hidden image, a fade-in hides it
  }
}

// The expected values repeat the float expression from + (to - from) * t and are compared exactly,
// so computing in double or rearranging the formula can fail this test even where the picture
// looks the same. Red, green and blue head for 0 while alpha heads for 1.
TEST(Fade, StepsEveryChannelInSinglePrecision) {
  Image img;
  img.color = {1.0f, 0.5f, 0.25f, 0.0f};
  const float t = 3.5f * k60;
  fadeOutStep(img, 3.5f, k60);
  EXPECT_EQ(img.color, (Color{1.0f + (0.0f - 1.0f) * t, 0.5f + (0.0f - 0.5f) * t, 0.25f + (0.0f - 0.25f) * t,
                              0.0f + (1.0f - 0.0f) * t}));
}

// A negative speed counts as no movement; otherwise -2 would push the colour away from its goal.
// Alpha 0.5 lies between the two thresholds, so neither direction can end by its starting value,
// and the colour must be bit for bit the same after 1000 calls.
TEST(Fade, NoSpeedOrNoTimeNeverEnds) {
  for (auto [speed, dt] : {std::pair{0.0f, k60}, {-2.0f, k60}, {1.5f, 0.0f}}) {
    Image img;
    img.color = {0.2f, 0.4f, 0.6f, 0.5f};
    for (int i = 0; i < 500; ++i) {
      EXPECT_FALSE(fadeOutStep(img, speed, dt));
      EXPECT_FALSE(fadeInStep(img, speed, dt));
    }
    EXPECT_EQ(img.color, (Color{0.2f, 0.4f, 0.6f, 0.5f}));
  }
}

TEST(Fade, FadeInOutUncoversTheScreenOnceAndHidesItsImage) {
  ShellApp a(R"({"FadeIn": )" + overlay(R"("FadeInOut": {})", "[0.5, 0.5, 0.5, 1]") + "}");
  Image& img = *a.object("FadeIn").image;
  // One frame short of the 182 steps that a fade-in at speed 1.5 takes from alpha 1. The image is
  // still enabled here, which shows that starting the screen takes no fade step of its own.
  a.frames(181);
  EXPECT_TRUE(img.enabled);
  EXPECT_GT(img.color.a, 0.01f);
  a.frames(1);
  EXPECT_FALSE(img.enabled);
  EXPECT_EQ(img.color, (Color{0, 0, 0, 0}));
  a.frames(100);  // nothing starts it again
  EXPECT_FALSE(img.enabled);
}

// A window that never sees a draw move: only what the components say keeps it awake.
class BlindWindow : public FrontEnd {
 public:
  void pollEvents(std::vector<InputEvent>&) override {}
  void draw(Screen&, const std::vector<const Object*>&) override {}
  bool capture(const std::string&) override { return true; }
  float waitFrame() override { return k60; }
  // Reporting no change takes the picture out of the decision, so restSeconds() in the test below
  // reflects what the components ask for.
  bool drawChanged() const override { return false; }
};

TEST(Fade, ARunningFadeAsksForEachNextFrame) {
  testing::TempData data;
  data.writeScreen("Main", R"({"objects": {"FadeIn": )" + overlay(R"("FadeInOut": {})", "[0.5, 0.5, 0.5, 1]") + "}}");
  ClassRegistry registry;
  registerAllTypes(registry);
  MemorySettingsStore settings;
  // The store and the window are handed over as plain pointers in the options, so they are
  // declared before the runtime and outlive it.
  BlindWindow window;
  RuntimeOptions o;
  o.dataDir = data.dir();
  o.settings = &settings;
  o.frontEnd = &window;
  o.echoLog = false;
  Runtime rt(registry, o);
  ASSERT_TRUE(rt.start("Main"));
  for (int i = 0; i < 182; ++i) {  // the last of these ends the fade
    rt.frame(k60);
    // Zero means the next frame is wanted without delay. The frame that ends the fade still asks
    // for one more, so the first restful answer comes after frame 183.
    ASSERT_EQ(rt.restSeconds(), 0.0) << "frame " << i + 1;
  }
  rt.frame(k60);
  // Infinity means that no component wants a frame at any set time, so the loop may sleep until
  // something else wakes it.
  EXPECT_EQ(rt.restSeconds(), std::numeric_limits<double>::infinity());
}

TEST(Fade, OwnersShowTheirImageFromTheStart) {
  // The fragment stops inside the open "components" object, so each use below has to add its
  // component and then the closing braces.
  const std::string disabled = R"({"rect": [0, 0, 1080, 1920], "image": {"color": [0, 0, 0, 0.3], "enabled": false},
    "components": {)";
  ShellApp a(R"({"B": )" + button("[0, 0, 10, 10]") + R"(, "In": )" + disabled + R"("FadeInOut": {}}}, "Shadow": )" +
             disabled + R"("PanelShadow": {"ButtonUI": "B", "NameScene": "Next"}}}, "Back": )" + disabled +
             R"("BackScene": {"NameScene": "Next"}}}})");
  for (const char* id : {"In", "Shadow", "Back"}) {
    // No frame has run yet, so the images are switched on while the screen starts. The colour
    // stays as configured because no fade step has been taken.
    EXPECT_TRUE(a.object(id).image->enabled) << id;
    EXPECT_EQ(a.object(id).image->color, (Color{0, 0, 0, 0.3f})) << id;  // the configured colour
  }
}

// ---- transition panel and button state --------------------------------------------------------

TEST(PanelShadow, AddsTwoToItsSpeedWhenCreated) {
  // The default of 1.5 becomes 3.5 and a configured 0.5 becomes 2.5. A speed in a screen file is
  // therefore 2 lower than the one the panel fades with, and a change to either number changes the
  // 50-frame count used below.
  for (auto [configured, inUse] : {std::pair{"", 3.5f}, {R"(, "fadeSpeed": 0.5)", 2.5f}}) {
    ShellApp a(R"({"B": )" + button("[0, 0, 10, 10]") + R"(, "Shadow": )" +
               overlay(std::string(R"("PanelShadow": {"ButtonUI": "B", "NameScene": "Next")") + configured + "}") + "}");
    EXPECT_EQ(a.on<PanelShadow>("Shadow").fadeSpeed, inUse);
  }
}

// The click or request is handled in the frame that follows it, and that frame already takes step
// 1. After 49 frames nothing has happened yet; frame 50 ends the fade and loads or quits in the
// same frame. Giving both triggers together must not shorten or double the fade.
TEST(PanelShadow, ClickOrRequestFadesForFiftyFramesThenLoadsOrQuits) {
  struct Case {
    const char* what;
    bool click, request, ends;
  };
  const Case cases[] = {
      {"click on ButtonUI", true, false, false},
      {"request", false, true, false},
      {"click and request in one frame", true, true, false},
      {"ends quits", true, false, true},
  };
  for (const Case& c : cases) {
    ShellApp a(R"({"B": )" + button("[0, 0, 100, 100]") + R"(, "Shadow": )" +
               overlay(std::string(R"("PanelShadow": {"ButtonUI": "B", "NameScene": "Next", "ends": )") +
                       (c.ends ? "true" : "false") + "}") +
               "}");
    a.frames(3);
    EXPECT_EQ(a.object("Shadow").image->color.a, 0.0f) << c.what;  // idle until triggered
    // The tap is aimed at the object itself and waits in a queue until the next frame, so it does
    // not depend on what lies over the button at that point.
    if (c.click) a.rt().queueDirected(&a.object("B"), Runtime::Directed::Tap);
    if (c.request) a.on<PanelShadow>("Shadow").s1 = true;
    a.frames(49);
    EXPECT_EQ(a.screen(), "Main") << c.what;
    EXPECT_FALSE(a.rt().quitting()) << c.what;
    a.frames(1);
    if (c.ends) {
      EXPECT_TRUE(a.rt().quitting()) << c.what;
    } else {
      // By now the old screen is gone, so nothing looked up on Main may be used after this frame.
      EXPECT_EQ(a.screen(), "Next") << c.what;
    }
  }
}

// The count shows that the second request does not restart the fade: 20 + 1 + 28 = 49 frames leave
// Main in place and the 50th loads. The target is read at the end, so the name set last wins.
TEST(PanelShadow, ARequestDuringTheFadeChangesOnlyTheTarget) {
  ShellApp a(R"({"B": )" + button("[0, 0, 100, 100]") + R"(, "Shadow": )" +
             overlay(R"("PanelShadow": {"ButtonUI": "B", "NameScene": "Next"})") + "}");
  PanelShadow& panel = a.on<PanelShadow>("Shadow");
  panel.s1 = true;
  a.frames(20);
  Image expected;
  expected.color = {0, 0, 0, 0};
  // 21 steps are the 20 already run plus the one taken in the frame that carries the second
  // request. The same step function makes the values, so they can be compared exactly.
  for (int i = 0; i < 21; ++i) fadeOutStep(expected, 3.5f, k60);
  panel.NameScene = "Other";
  panel.s1 = true;
  a.frames(1);
  EXPECT_EQ(a.object("Shadow").image->color, expected.color);  // goes on from where it was
  a.frames(28);
  EXPECT_EQ(a.screen(), "Main");
  a.frames(1);
  EXPECT_EQ(a.screen(), "Other");
}

// A panel left without a target loads; the fade that ends on no name says so once and stays,
// and a name filled in later is loaded.
TEST(PanelShadow, AnEmptyTargetIsReportedOnlyWhenTheFadeEnds) {
  ShellApp a(R"({"B": )" + button("[0, 0, 100, 100]") + R"(, "Shadow": )" +
             overlay(R"("PanelShadow": {"ButtonUI": "B"})") + "}");
  ASSERT_NE(a.rt().screen(), nullptr) << "a panel without a target is refused";
  const std::string line = "PanelShadow on 'Shadow': NameScene is empty, no screen to load";
  // Counts exact matches over the whole log, so a second report at any later time would show up as
  // 2.
  auto reports = [&] { return std::count(a.rt().log().lines().begin(), a.rt().log().lines().end(), line); };
  a.frames(3);
  EXPECT_EQ(reports(), 0);
  PanelShadow& panel = a.on<PanelShadow>("Shadow");
  panel.s1 = true;
  a.frames(49);
  EXPECT_EQ(reports(), 0);  // not yet: the fade goes on
  a.frames(1);
  EXPECT_EQ(reports(), 1);
  // The finished panel waits without repeating its message, and it neither quits nor leaves the
  // screen.
  a.frames(100);
  EXPECT_EQ(reports(), 1);
  EXPECT_EQ(a.screen(), "Main");
  EXPECT_FALSE(a.rt().quitting());
  // The fade is not run again: the panel is already covered, so one frame is enough to load the
  // name once it is there.
  panel.NameScene = "Next";
  a.frames(1);
  EXPECT_EQ(a.screen(), "Next");
}

// isDown follows the pointer, while isClick stays true once a press and a release have both fallen
// on the button. In the row "click, then a press" both are true at once, so code that reads
// isClick has to cope with an old click. Sliding off before the release clears isDown and counts
// as no click.
TEST(UIButtonInfo, TracksPressAndLatchesTheFirstClick) {
  struct Case {
    const char* what;
    // One inner list is the input of one frame. A press and release in the same list must still
    // count as a click, although isDown is then false when the frame is over.
    std::vector<std::vector<InputEvent>> frames;
    bool isDown, isClick;
  };
  using T = InputEvent::Type;
  const Case cases[] = {
      {"press alone", {{{T::PointerDown, 50, 50}}}, true, false},
      {"press and release on it", {{{T::PointerDown, 50, 50}}, {{T::PointerUp, 50, 50}}}, false, true},
      {"release elsewhere", {{{T::PointerDown, 50, 50}}, {{T::PointerMove, 900, 1800}}, {{T::PointerUp, 900, 1800}}}, false,
       false},
      {"press elsewhere", {{{T::PointerDown, 900, 1800}}}, false, false},
      {"click, then a press", {{{T::PointerDown, 50, 50}, {T::PointerUp, 50, 50}}, {{T::PointerDown, 50, 50}}}, true, true},
      {"two clicks", {{{T::PointerDown, 50, 50}, {T::PointerUp, 50, 50}}, {{T::PointerDown, 50, 50}, {T::PointerUp, 50, 50}}},
       false, true},
  };
  for (const Case& c : cases) {
    ShellApp a(R"({"B": )" + button("[0, 0, 100, 100]") + "}");
    for (auto& events : c.frames) a.rt().frame(k60, events);
    EXPECT_EQ(a.on<UIButtonInfo>("B").isDown, c.isDown) << c.what;
    EXPECT_EQ(a.on<UIButtonInfo>("B").isClick, c.isClick) << c.what;
  }
}

// ---- Back key -----------------------------------------------------------------------------------

TEST(BackScene, FadesFromTheKeyPressFrameThenLoadsOrQuits) {
  // The frame with the key takes step 1, so the count is 1 + 20 + 1 + 27 = 49 frames on Main and
  // the 50th ends the fade. If the second press restarted it, the screen would still be Main at
  // the end.
  for (bool ends : {false, true}) {
    ShellApp a(R"({"Back": )" +
               overlay(std::string(R"("BackScene": {"NameScene": "Next", "ends": )") + (ends ? "true" : "false") + "}") +
               "}");
    EXPECT_EQ(a.on<BackScene>("Back").fadeSpeed, 3.5f);  // nothing added, unlike the panel
    a.frames(5);
    EXPECT_FALSE(a.on<BackScene>("Back").s1);
    a.rt().frame(k60, {{InputEvent::Type::Back}});  // step 1
    a.frames(20);
    a.rt().frame(k60, {{InputEvent::Type::Back}});  // a second press changes nothing
    a.frames(27);
    EXPECT_EQ(a.screen(), "Main");
    EXPECT_FALSE(a.rt().quitting());
    a.frames(1);  // step 50
    if (ends) {
      EXPECT_TRUE(a.rt().quitting());
    } else {
      EXPECT_EQ(a.screen(), "Next");
    }
  }
}

// ---- splash screens -----------------------------------------------------------------------------

TEST(Splash, DefaultsGoInOnTheFirstFrameAndTheFadeAfterTheWait) {
  ShellApp a(R"({"Splash": )" +
             overlay(R"("ScreensaverScripts": {"NameScene": "Next", "NameSceneMenu": "Other"})", "[0, 0, 0, 0.5]") +
             "}");
  EXPECT_TRUE(ScreensaverScripts::sceneEnd);
  // The stage is stored after the screen has started but before its first frame, which is when the
  // splash fills in its defaults. MuteSound is not stored and gets its default, while App already
  // has a value and keeps it.
  a.app->settings.set("App", "2");
  a.frames(1);  // TimeSceneLoad 0: the wait resumes after this frame's routine
  EXPECT_EQ(a.app->settings.get("MuteSound"), "true");
  EXPECT_EQ(a.app->settings.get("App"), "2");  // a stored stage stays
  EXPECT_TRUE(a.on<ScreensaverScripts>("Splash").truePanel);
  // The starting alpha of 0.5 is neither 0 nor 1, so any step would show. It is unchanged although
  // the wait has ended, and the next frame takes the first step.
  EXPECT_EQ(a.object("Splash").image->color.a, 0.5f);
  a.frames(1);
  EXPECT_GT(a.object("Splash").image->color.a, 0.5f);
}

TEST(Splash, DeveloperSplashLeavesTheStoreAloneAndGoesToItsMenu) {
  ShellApp a(R"({"Dev": )" + overlay(R"("DeveloperScripts": {"NameSceneMenu": "Other", "TimeSceneLoad": 1})") + "}");
  // 60 frames of 1/60 s make up the wait of 1 s, and 118 steps leave alpha just under 0.95. The
  // screen therefore changes on frame 60 + 119 = 179.
  a.frames(60 + 118);  // the wait ends after frame 60, the fade at speed 1.5 takes 119 steps
  EXPECT_EQ(a.screen(), "Main");
  a.frames(1);
  EXPECT_EQ(a.screen(), "Other");
  // An empty string is what the store gives for a key that was not set, so this splash wrote
  // neither default.
  EXPECT_EQ(a.app->settings.get("MuteSound"), "");
  EXPECT_EQ(a.app->settings.get("App"), "");
}

// ---- end-of-test advertisement -------------------------------------------------------------------

struct AdsApp : ShellApp {
  // `more` adds objects to the screen ("\"Id\": {...}, ").
  explicit AdsApp(bool fails = false, const std::string& more = "")
      : ShellApp("{" + more + R"("Test": {"rect": [0, 0, 0, 0], "components": {"MobAdsSimple": {}}}})", config(fails)) {}
  static AppConfig config(bool fails) {
    AppConfig c;
    c.adUnitId = "unit-7";
    // A load takes 1.0 s of frame time, so an ad is still loading right after start. Tests either
    // run more than 60 frames or end the load with finishLoads().
    c.adLoadDelay = 1.0;
    c.adLoadFails = fails;
    return c;
  }
  MobAdsSimple& ads() { return on<MobAdsSimple>("Test"); }
  HouseAdService& service() { return rt().ads(); }
  int adLines() {
    int n = 0;
    // The line must match exactly. VoidQ logs it on each call whether or not an ad appears, so
    // this counts attempts and not ads shown.
    for (auto& l : rt().log().lines()) n += l == "Показ рекламы";
    return n;
  }
};

// Follows one ad through its life: requested at start, loaded, shown, closed and replaced, with
// the replacement destroyed when the screen ends. The log count rises from 1 to 4 over four calls
// although just two of them show something.
TEST(MobAdsSimple, ShowsOnlyALoadedAdAndLogsEveryCall) {
  AdsApp a;
  const auto first = a.ads().current();
  EXPECT_NE(first, 0);
  EXPECT_EQ(a.service().liveCount(), 1);  // requested when the screen starts

  a.ads().VoidQ();  // still loading
  EXPECT_EQ(a.adLines(), 1);
  EXPECT_FALSE(a.service().showing());
  // 61 frames of 1/60 s are about 1.017 s, just past the configured delay of 1.0 s.
  a.frames(61);  // the load finishes; nothing shows it by itself
  EXPECT_TRUE(a.service().isLoaded(first));
  EXPECT_FALSE(a.service().showing());

  a.ads().VoidQ();
  EXPECT_EQ(a.adLines(), 2);
  EXPECT_TRUE(a.service().showing());

  a.service().close();  // a fresh interstitial at once; the closed one is not destroyed
  const auto second = a.ads().current();
  EXPECT_NE(second, first);
  EXPECT_FALSE(a.service().destroyed(first));
  EXPECT_FALSE(a.service().showing());

  a.ads().VoidQ();  // the new one has not loaded yet
  EXPECT_EQ(a.adLines(), 3);
  EXPECT_FALSE(a.service().showing());
  // Ends the pending load at once, so no frames need to run before the next call can show the ad.
  a.service().finishLoads(true);
  a.ads().VoidQ();
  EXPECT_TRUE(a.service().showing());
  EXPECT_EQ(a.adLines(), 4);

  // Leaving the screen destroys the ad held at that moment, even while it shows. The closed one
  // was let go when it was replaced, so this does not reach it.
  a.rt().start("Next");  // the screen ends: the held interstitial goes
  EXPECT_TRUE(a.service().destroyed(second));
  EXPECT_FALSE(a.service().destroyed(first));
  EXPECT_FALSE(a.service().showing());
}

TEST(MobAdsSimple, AFailedLoadShowsNothingAndIsNotRetried) {
  AdsApp a(/*fails=*/true);
  // 120 frames are 2 s, twice the load delay, so the failure has come in and a retry would have
  // had time to start. A live count of 1 means the failed ad is still held and no other was
  // created.
  a.frames(120);
  a.ads().VoidQ();
  EXPECT_EQ(a.adLines(), 1);
  EXPECT_FALSE(a.service().showing());
  EXPECT_EQ(a.service().liveCount(), 1);
}

TEST(MobAdsSimple, LeavingBeforeTheEndDestroysTheAdUnshown) {
  // Both states matter: with false the load is still pending when its ad is destroyed, with true
  // the ad is ready but was not asked for. Neither may leave a live ad behind.
  for (bool loaded : {false, true}) {
    AdsApp a;
    const auto ad = a.ads().current();
    if (loaded) a.service().finishLoads(true);
    a.rt().start("Next");
    EXPECT_TRUE(a.service().destroyed(ad));
    EXPECT_EQ(a.service().liveCount(), 0);
    a.service().finishLoads(true);  // nothing left to answer
    EXPECT_FALSE(a.service().showing());
  }
}

TEST(MobAdsSimple, DestroyInterstitialAdAndTheScreenEndBothReleaseTheSameAd) {
  AdsApp a;
  const auto ad = a.ads().current();
  a.ads().DestroyInterstitialAd();
  EXPECT_TRUE(a.service().destroyed(ad));
  // The id is kept after the destruction, so later calls still name the destroyed ad. Both VoidQ
  // and the second release at the end of the screen have to tolerate that.
  EXPECT_EQ(a.ads().current(), ad);
  a.ads().VoidQ();  // asks the destroyed ad, harmlessly
  EXPECT_FALSE(a.service().showing());
  a.rt().start("Next");
  EXPECT_EQ(a.service().liveCount(), 0);
}

// The page on screen: opaque over the whole frame, captioned in the stored language, one of our
// other apps at a time; only a press and release inside the close button's target closes it.
TEST(MobAdsSimple, TheShownAdIsAnOpaquePageInTheReadersLanguageClosedOnlyByItsButton) {
  // Returns null for a missing id, so the results are asserted before they are dereferenced.
  auto find = [](const std::vector<const Object*>& page, const std::string& id) -> const Object* {
    for (const Object* o : page)
      if (o->id == id) return o;
    return nullptr;
  };
  for (int l = 0; l < kLanguageCount; ++l) {
    const auto lang = static_cast<LanguageKey>(l);
    AdsApp a;
    // Stored after the ad was requested and before it is shown. The page must still come out in
    // this language, so its texts cannot be fixed at the time of the request.
    a.app->settings.set("Language", std::string(name(lang)));
    a.service().finishLoads(true);
    a.ads().VoidQ();
    ASSERT_TRUE(a.service().showing());
    const auto& page = a.service().overlay();
    ASSERT_FALSE(page.empty());
    const Object& back = *page.front();
    ASSERT_TRUE(back.image);
    EXPECT_EQ(back.image->color.a, 1.0f);
    EXPECT_EQ(back.rect.x, 0.0f);
    EXPECT_EQ(back.rect.y, 0.0f);
    EXPECT_EQ(back.rect.w, kReferenceWidth);
    EXPECT_EQ(back.rect.h, kReferenceHeight);
    const Object* caption = find(page, "AdCaption");
    ASSERT_TRUE(caption && caption->label) << name(lang);
    // A text missing from the table is compared as "?", which makes the test fail with a readable
    // message instead of reading an empty optional.
    EXPECT_EQ(caption->label->text, interfaceText(CT_SOURCE_DIR, "Advertisement", lang).value_or("?")) << name(lang);
    if (lang != LanguageKey::English) {
      // Guards against a table in which the English word was simply copied into the other
      // languages.
      EXPECT_NE(caption->label->text, "Advertisement") << name(lang);
    }
    // Each app in turn, its title and description in the reader's own language and script.
    const auto apps = OtherApps::shared(CT_SOURCE_DIR);
    for (int app = 0; app < OtherApps::kApps; ++app) {
      SCOPED_TRACE(std::string(name(lang)) + " app " + std::to_string(app));
      // App 0 is already on screen from above. For each later one, close() makes the component
      // request a new ad, whose load is then ended and which VoidQ shows; the n-th ad presents the
      // n-th app.
      if (app > 0) {
        a.service().close();
        a.service().finishLoads(true);
        a.ads().VoidQ();
      }
      // Fetched again on each pass because closing an ad empties the page. Pointers from the pass
      // before must not be used here.
      const auto& shown = a.service().overlay();
      const Object* title = find(shown, "AdTitle");
      const Object* description = find(shown, "AdDescription");
      ASSERT_TRUE(title && title->label && description && description->label && find(shown, "AdIcon"));
      EXPECT_EQ(title->label->text, apps->titles[l][app]);
      EXPECT_EQ(description->label->text, apps->descriptions[l][app]);
      EXPECT_EQ(find(shown, "AdIcon")->image->picture, apps->icons[app]);
      for (const Object* text : {title, description}) {
        // An empty string means no problem was found. Latin words are allowed here even in
        // languages with another script.
        EXPECT_EQ(textProblem(lang, text->label->text, LatinWords::Allowed), "") << text->label->text;
        if (lang != LanguageKey::English) {
          EXPECT_NE(text->label->text, apps->titles[index(LanguageKey::English)][app]);
          EXPECT_NE(text->label->text, apps->descriptions[index(LanguageKey::English)][app]);
        }
      }
    }
  }

  AdsApp a;
  a.service().finishLoads(true);
  a.ads().VoidQ();
  const Rect close = HouseAdService::kCloseButton;
  // The target has a lower limit of 120 reference units each way. It is a rule about touch size,
  // so moving or restyling the button must keep it.
  EXPECT_GE(close.w, 120.0f);
  EXPECT_GE(close.h, 120.0f);
  // Press and release go into separate frames, as with a finger, so the ad has to remember the
  // press from one frame to the next.
  auto tap = [&](float x, float y) {
    a.rt().frame(k60, {{InputEvent::Type::PointerDown, x, y}});
    a.rt().frame(k60, {{InputEvent::Type::PointerUp, x, y}});
  };
  tap(kReferenceWidth / 2, kReferenceHeight / 2);
  // Two units left of the target at mid height: a near miss must leave the ad open just as the tap
  // in the middle of the page does.
  tap(close.x - 2.0f, close.y + close.h / 2);
  EXPECT_TRUE(a.service().showing());
  tap(close.x + 3.0f, close.y + close.h - 3.0f);  // a corner of the target
  EXPECT_FALSE(a.service().showing());
  EXPECT_TRUE(a.service().overlay().empty());
  // The next ad presents the next app.
  a.service().finishLoads(true);
  a.ads().VoidQ();
  bool second = false;
  for (const Object* o : a.service().overlay())
    second = second || (o->label && o->label->text == OtherApps::shared(CT_SOURCE_DIR)->titles[0][1]);
  EXPECT_TRUE(second);
}

// The install button and the app's icon open the app's store page; the ad stays on screen.
TEST(HouseAd, InstallAndTheIconOpenTheAppsStorePage) {
  AdsApp a;
  a.app->settings.set("Language", "Russian");
  a.service().finishLoads(true);
  a.ads().VoidQ();
  const Object* install = nullptr;
  // Walks the whole page and keeps the last match, or null when there is none, which the assertion
  // below catches.
  for (const Object* o : a.service().overlay()) install = o->id == "AdInstall" ? o : install;
  ASSERT_TRUE(install && install->label);
  EXPECT_EQ(install->label->text, "Установить");
  // Press and release have their own positions so that a slide off the button can be played.
  auto press = [&](float x, float y, float upX, float upY) {
    a.rt().frame(k60, {{InputEvent::Type::PointerDown, x, y}});
    a.rt().frame(k60, {{InputEvent::Type::PointerUp, upX, upY}});
  };
  const Rect b = HouseAdService::kInstallButton, icon = HouseAdService::kIcon;
  press(b.x + b.w / 2, b.y + b.h / 2, b.x + b.w / 2, b.y + b.h / 2);
  press(icon.x + 20, icon.y + 20, icon.x + 20, icon.y + 20);
  // The release lands 40 units left of the button and 40 above it, so a press inside is not enough
  // to open a page.
  press(b.x + 20, b.y + 20, b.x - 60, b.y - 60);  // slid off before the release: nothing
  const std::string store = OtherApps::shared(CT_SOURCE_DIR)->stores[0];
  // The test runtime records addresses, so they can be compared as a list. Two entries, both for
  // app 0, stand for the button and the icon; the slide added none.
  EXPECT_EQ(a.rt().recordedUrls().opened, (std::vector<std::string>{store, store}));
  EXPECT_TRUE(a.service().showing());
  EXPECT_EQ(a.adLines(), 1);
}

// Back closes the ad and goes no further; the button closes it only when both the press and the
// release fall inside its target.
TEST(MobAdsSimple, TheShownAdClosesOnBackOrOnAPressAndAReleaseInsideItsButton) {
  const Rect close = HouseAdService::kCloseButton;
  // outX is 20 units left of the target, at the same height as inX, so inside and outside differ
  // in x alone.
  const float inX = close.x + close.w / 2, inY = close.y + close.h / 2, outX = close.x - 20.0f;
  using T = InputEvent::Type;
  struct Case {
    const char* what;
    std::vector<std::vector<InputEvent>> frames;
    bool closes;
  } cases[] = {
      {"Back", {{{T::Back}}}, true},
      {"press and release inside", {{{T::PointerDown, inX, inY}}, {{T::PointerUp, inX, inY}}}, true},
      {"both in one frame", {{{T::PointerDown, inX, inY}, {T::PointerUp, inX, inY}}}, true},
      {"press inside, release outside", {{{T::PointerDown, inX, inY}}, {{T::PointerUp, outX, inY}}}, false},
      {"press outside, release inside", {{{T::PointerDown, outX, inY}}, {{T::PointerUp, inX, inY}}}, false},
      {"a press inside alone", {{{T::PointerDown, inX, inY}}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The speed makes a leaked Back key visible at once: 1000 / 60 is about 16.7, far more than a
    // whole fade, so BackScene would end on its first step and the ten frames below would be on
    // Next.
    AdsApp a(false, R"("Back": )" + overlay(R"("BackScene": {"NameScene": "Next", "fadeSpeed": 1000})") + ", ");
    a.service().finishLoads(true);
    a.ads().VoidQ();
    ASSERT_TRUE(a.service().showing());
    for (const auto& events : c.frames) a.rt().frame(k60, events);
    // Checked straight after the last input frame, so closing may not be put off to a later frame.
    EXPECT_EQ(a.service().showing(), !c.closes);
    // The Back key that closed the ad does not also leave the screen.
    a.frames(10);
    EXPECT_EQ(a.screen(), "Main");
    EXPECT_FALSE(a.on<BackScene>("Back").s1);
  }
}

// One ad on screen at a time: showing another loaded one meanwhile does nothing, and it can be
// shown once the first has closed.
TEST(HouseAdService, ASecondAdIsNotShownWhileOneShows) {
  // Built without a runtime or a screen, so the test drives the service alone and ends the loads
  // by hand.
  HouseAdService ads(0.0, false);
  // The number handed in counts the ads shown so far, so the title tells which showing a page
  // belongs to.
  ads.setContentSource([](int shown) { return HouseAdContent{"Ad", "app " + std::to_string(shown), "", "", "", ""}; });
  const auto first = ads.create("unit"), second = ads.create("unit");
  int openings = 0;
  for (auto ad : {first, second}) {
    ads.load(ad, {});
    ads.subscribe(ad, InterstitialAdService::Event::Opening, [&] { ++openings; });
  }
  ads.finishLoads(true);
  auto title = [&] {
    for (const Object* o : ads.overlay())
      if (o->id == "AdTitle") return o->label->text;
    return std::string("(none)");
  };
  ads.show(first);
  // The refused call has no effect at all: no Opening event, the ad stays loaded, and the running
  // number does not move. That is why the later showing reads "app 1" and not "app 2".
  ads.show(second);
  EXPECT_EQ(openings, 1);
  EXPECT_TRUE(ads.isLoaded(second));
  EXPECT_EQ(title(), "app 0");
  ads.close();
  EXPECT_FALSE(ads.showing());
  ads.show(second);
  EXPECT_EQ(openings, 2);
  EXPECT_EQ(title(), "app 1");
}

// ---- privacy-policy link ---------------------------------------------------------------------

// Every draw of the promotion panel on a screen where nothing else draws (the menu's other-apps
// panel also draws, in [0, 5), so the menu scenario cannot force a 5).
TEST(RandomTestPanel, EachDrawShowsItsPanelOnlyAtStageTwo) {
  // The index is the draw: 0 to 2 have a panel of their own, while 3, 4 and 5 all lead to MyGame,
  // which therefore comes up in half of the six draws.
  const char* panels[] = {"OtherGames", "RateApp", "TwitterList", "MyGame", "MyGame", "MyGame"};
  for (const char* stage : {"", "1", "2", "3"}) {
    for (int draw = 0; draw < 6; ++draw) {
      // All four panels begin inactive, so an active one was switched on by the component. Outside
      // stage 2 the draw is still made and stored in RandomInt, but no panel opens.
      ShellApp a(R"({"OtherGames": {"active": false}, "RateApp": {"active": false}, "TwitterList": {"active": false},
        "MyGame": {"active": false}, "Panels": {"components": {"RandomTestPanel": {"OtherGames": "OtherGames",
        "RateApp": "RateApp", "TwitterList": "TwitterList", "MyGame": "MyGame"}}}})");
      a.app->settings.set("App", stage);
      a.rt().random().force(draw);
      // The constructor has already started Main once, with no stage stored and an unforced draw.
      // Starting it again makes a fresh component that uses the stage and number set above; the
      // objects are looked up afterwards for the same reason.
      a.rt().start("Main");
      EXPECT_EQ(a.on<RandomTestPanel>("Panels").RandomInt, draw);
      for (const char* p : {"OtherGames", "RateApp", "TwitterList", "MyGame"})
        EXPECT_EQ(a.object(p).active, std::string(stage) == "2" && std::string(p) == panels[draw])
            << "App " << stage << " draw " << draw << " " << p;
    }
  }
}

TEST(PrivacyPolicyURL, OpensTheConfiguredAddress) {
  struct Case {
    const char* configured;  // URL_PrivacyPolicy
    const char* appWide;     // app.json privacyPolicyUrl
    std::string opened;
  };
  // The component's own address wins, and the app-wide one is used when it is empty. Addresses
  // with a scheme pass through unchanged. A relative path becomes a file address inside the data
  // folder with "./" removed, so "assets/./privacy_policy.html" and the plain form open the same
  // page.
  const Case cases[] = {
      {"https://example.org/privacy", "assets/privacy_policy.html", "https://example.org/privacy"},
      {"", "https://example.org/app-wide", "https://example.org/app-wide"},
      {"", "assets/privacy_policy.html", "file://@/assets/privacy_policy.html"},
      {"assets/./privacy_policy.html", "", "file://@/assets/privacy_policy.html"},
      {"file:///usr/share/doc/privacy.html", "", "file:///usr/share/doc/privacy.html"},
  };
  for (const Case& c : cases) {
    AppConfig cfg;
    cfg.privacyPolicyUrl = c.appWide;
    ShellApp a(std::string(R"({"Link": {"rect": [0, 0, 0, 0], "components": {"PrivacyPolicyURL": {"URL_PrivacyPolicy": ")") +
                   c.configured + R"("}}}})",
               cfg);
    ASSERT_NE(a.rt().screen(), nullptr) << c.configured;
    a.app->run("call PrivacyPolicyURL.URL_PP\n");
    std::string want = c.opened;
    // The "@" in the table marks the place of the data folder, whose path is not known until the
    // app has been built.
    if (auto at = want.find('@'); at != std::string::npos) want.replace(at, 1, a.data.dir());
    ASSERT_EQ(a.rt().recordedUrls().opened.size(), 1u) << c.configured;
    EXPECT_EQ(a.rt().recordedUrls().opened[0], want) << c.configured;
  }
}

// ---- button colour and camera drag ----------------------------------------------------------------

TEST(ButtonColor, ColoursItsOwnLabelWhileTheButtonIsDown) {
  // ButtonUI decides when to colour, and the label on the component's own object is what gets
  // coloured. Other starts green and is named as TextButtonUI, so a mix-up of the two labels would
  // show in the last check.
  ShellApp a(R"({"Other": {"rect": [500, 500, 10, 10], "label": {"text": "x", "color": [0, 1, 0, 1]}},
    "B": )" + button("[0, 0, 100, 100]", R"("ButtonColor": {"ButtonUI": "B", "TextButtonUI": "Other",
      "TextColorNew": [1, 0, 0, 1], "TextColorOld": [0, 0, 1, 1]})") + "}");
  using T = InputEvent::Type;
  const Color kNew{1, 0, 0, 1}, kOld{0, 0, 1, 1};
  TextLabel& label = *a.object("B").label;
  struct Step {
    std::vector<InputEvent> events;
    Color colour;
  };
  // The first step has no input and already gives the old colour, so the label's configured colour
  // does not survive the first frame. The third shows that a held press needs no new event. In the
  // last one the pointer leaves and is released in one frame, which must also bring the old colour
  // back.
  const Step steps[] = {
      {{}, kOld},
      {{{T::PointerDown, 50, 50}}, kNew},
      {{}, kNew},
      {{{T::PointerUp, 50, 50}}, kOld},
      {{{T::PointerDown, 50, 50}}, kNew},
      {{{T::PointerMove, 900, 1800}, {T::PointerUp, 900, 1800}}, kOld},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    a.rt().frame(k60, steps[i].events);
    EXPECT_EQ(label.color, steps[i].colour) << "step " << i;
  }
  label.color = {1, 1, 0, 1};  // someone else's colour lasts until the next frame
  a.frames(1);
  EXPECT_EQ(label.color, kOld);
  EXPECT_EQ(a.object("Other").label->color, (Color{0, 1, 0, 1}));  // TextButtonUI takes no part
}

TEST(CameraControlls, DragsTheCameraWithinItsBounds) {
  using T = InputEvent::Type;
  // orthoSize 9.6: 100 reference pixels are one world unit.
  struct Case {
    const char* what;
    float startY;
    std::vector<std::vector<InputEvent>> frames;
    float y;
  };
  // The camera moves so that the world point pressed stays under the pointer: 960 to 760 is 200
  // px, so it goes down 2 units. Dragging to -140 asks for -11 and is held at -8.5. Coming back to
  // 110 is 850 px from the press, again -8.5, so nothing moves; at 160 it is 800 px and the camera
  // follows to -8.0. The press frame just records the point, and a release frame does not drag.
  const Case cases[] = {
      {"drag up 200 px", 0, {{{T::PointerDown, 540, 960}}, {{T::PointerMove, 540, 760}}, {}}, -2.0f},
      {"drag down stops at 0", -1, {{{T::PointerDown, 540, 960}}, {{T::PointerMove, 540, 1360}}}, 0.0f},
      {"drag far up stops at -8.5", 0, {{{T::PointerDown, 540, 960}}, {{T::PointerMove, 540, -140}}}, -8.5f},
      {"back to where the bound was hit",
       0,
       {{{T::PointerDown, 540, 960}}, {{T::PointerMove, 540, -140}}, {{T::PointerMove, 540, 110}}},
       -8.5f},
      {"then on past it",
       0,
       {{{T::PointerDown, 540, 960}}, {{T::PointerMove, 540, -140}}, {{T::PointerMove, 540, 110}}, {{T::PointerMove, 540, 160}}},
       -8.0f},
      {"press and release in one frame", -3, {{{T::PointerDown, 540, 200}, {T::PointerUp, 540, 200}}}, -3.0f},
      {"press frame does not move", -3, {{{T::PointerDown, 540, 200}}}, -3.0f},
      {"after release nothing moves",
       0,
       {{{T::PointerDown, 540, 960}}, {{T::PointerUp, 540, 760}}, {{T::PointerMove, 540, 100}}},
       0.0f},
  };
  for (const Case& c : cases) {
    // x = 1 and z = -10 are not zero, so the checks below would notice a drag that resets or
    // shifts the other two axes.
    ShellApp a(R"({"Cam": {"position": [1, )" + std::to_string(c.startY) +
               R"(, -10], "camera": {"orthoSize": 9.6}, "components": {"CameraControlls": {}}}})");
    for (auto& events : c.frames) a.rt().frame(k60, events);
    EXPECT_FLOAT_EQ(a.object("Cam").position.y, c.y) << c.what;
    EXPECT_EQ(a.object("Cam").position.x, 1.0f) << c.what;
    EXPECT_EQ(a.object("Cam").position.z, -10.0f) << c.what;
  }
}

TEST(CameraControlls, APointerHeldSinceBeforeTheScreenMeasuresFromTheOrigin) {
  ShellApp a(R"({"Cam": {"position": [0, -3, 0], "camera": {"orthoSize": 9.6}, "components": {"CameraControlls": {}}}})");
  a.rt().frame(k60, {{InputEvent::Type::PointerDown, 540, 960}});
  // The held state outlives the screen, but the new component has not seen the press and has no
  // recorded point of its own. It then works from the zero point: -3 + (0 - -3) = 0.
  a.rt().start("Main");  // a fresh screen under a held pointer
  a.rt().frame(k60, {{InputEvent::Type::PointerMove, 540, 960}});
  // The world point under the pointer is (0, -3); measured against (0, 0) the camera goes to 0.
  EXPECT_FLOAT_EQ(a.object("Cam").position.y, 0.0f);
}

// ---- configuration checks ------------------------------------------------------------------------

TEST(ShellChecks, RefuseScreensThatCannotWork) {
  struct Case {
    const char* what;
    std::string objects;
    // A piece of the expected message, searched for in all errors joined together, so other errors
    // may come with it. An empty string demands that there are no errors whatever.
    const char* problem;  // "" = loads
  };
  // Ends in a comma because it is put in front of another object. It gives ButtonUI something to
  // point at, so a case with it fails for the reason it names and not for a missing button.
  const std::string b = R"("B": )" + button("[0, 0, 10, 10]") + ", ";
  const std::string noImage = R"({"rect": [0, 0, 10, 10], "components": {)";
  // The rules differ on the target. PanelShadow may leave NameScene empty because a caller can
  // fill it in, yet a name that is given must exist. BackScene needs a valid one from the start
  // unless `ends` is set. Both splashes must name a menu screen that exists.
  const Case cases[] = {
      {"fade-in without image", "{" + std::string(R"("F": )") + noImage + R"("FadeInOut": {}}}})", "no image to fade"},
      {"panel without image", "{" + b + R"("F": )" + noImage + R"("PanelShadow": {"ButtonUI": "B", "NameScene": "Next"}}}})",
       "no image to fade"},
      {"back key without image", std::string(R"({"F": )") + noImage + R"("BackScene": {"ends": true}}}})", "no image to fade"},
      {"splash without image", std::string(R"({"F": )") + noImage +
                                   R"("ScreensaverScripts": {"NameScene": "Next", "NameSceneMenu": "Next"}}}})",
       "no image to fade"},
      {"developer splash without image", std::string(R"({"F": )") + noImage + R"("DeveloperScripts": {"NameSceneMenu": "Next"}}}})",
       "no image to fade"},
      {"panel without ButtonUI", "{" + std::string(R"("F": )") + overlay(R"("PanelShadow": {"NameScene": "Next"})") + "}",
       "ButtonUI is not set"},
      {"panel to no screen", "{" + b + R"("F": )" + overlay(R"("PanelShadow": {"ButtonUI": "B", "NameScene": "Nowhere"})") + "}",
       "NameScene names no screen: 'Nowhere'"},
      // A caller names the target before its request.
      {"panel whose target a caller fills", "{" + b + R"("F": )" + overlay(R"("PanelShadow": {"ButtonUI": "B"})") + "}",
       ""},
      {"panel with an empty target", "{" + b + R"("F": )" + overlay(R"("PanelShadow": {"ButtonUI": "B", "NameScene": ""})") + "}",
       ""},
      {"back key without target", std::string(R"({"F": )") + overlay(R"("BackScene": {})") + "}",
       "NameScene names no screen: ''"},
      {"panel that quits needs no target", "{" + b + R"("F": )" + overlay(R"("PanelShadow": {"ButtonUI": "B", "ends": true})") + "}",
       ""},
      {"back key to no screen", std::string(R"({"F": )") + overlay(R"("BackScene": {"NameScene": "Nowhere"})") + "}",
       "NameScene names no screen: 'Nowhere'"},
      {"back key that quits", std::string(R"({"F": )") + overlay(R"("BackScene": {"ends": true})") + "}", ""},
      {"splash to no language screen",
       std::string(R"({"F": )") + overlay(R"("ScreensaverScripts": {"NameScene": "Nowhere", "NameSceneMenu": "Next"})") + "}",
       "NameScene names no screen: 'Nowhere'"},
      {"splash to no menu",
       std::string(R"({"F": )") + overlay(R"("ScreensaverScripts": {"NameScene": "Next", "NameSceneMenu": "Nowhere"})") + "}",
       "NameSceneMenu names no screen: 'Nowhere'"},
      {"developer splash to no menu", std::string(R"({"F": )") + overlay(R"("DeveloperScripts": {})") + "}",
       "NameSceneMenu names no screen: ''"},
      {"button colour without label",
       "{" + b + R"("C": {"rect": [0, 0, 10, 10], "image": {}, "components": {"ButtonColor": {"ButtonUI": "B"}}}})",
       "no text label to colour"},
      {"button colour without ButtonUI", std::string(R"({"C": {"label": {}, "components": {"ButtonColor": {}}}})"),
       "ButtonUI is not set"},
      {"camera drag without camera", std::string(R"({"C": {"components": {"CameraControlls": {}}}})"), "no camera"},
      {"stage panels without panels", std::string(R"({"S": {"components": {"PanelTests": {"PP": "S"}}}})"), "Rate is not set"},
      {"privacy page missing",
       std::string(R"({"S": {"components": {"PrivacyPolicyURL": {"URL_PrivacyPolicy": "assets/none.html"}}}})"),
       "no privacy-policy page"},
  };
  for (const Case& c : cases) {
    // Main is a plain valid screen that just gets the runtime going. The screen under test is
    // written afterwards and goes through the loader without being started, so these refusals come
    // from loading alone.
    ShellApp a(R"({"Camera": {"camera": {}}})");
    a.data.writeScreen("Probe", R"({"objects": )" + c.objects + "}");
    LoadResult r = a.rt().loader().load("Probe");
    std::string all;
    for (auto& e : r.errors) all += e + "\n";
    if (*c.problem) {
      EXPECT_NE(all.find(c.problem), std::string::npos) << c.what << ":\n" << all;
      // A refused screen is not handed out half built: errors come together with a null screen.
      EXPECT_EQ(r.screen, nullptr) << c.what;
    } else {
      EXPECT_EQ(all, "") << c.what;
    }
  }
}

}  // namespace
}  // namespace ct
