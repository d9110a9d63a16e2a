// Catalogue: the test catalogue of the menu, the other-apps panel, the two developer screenshot
// tools and the module's content check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/app.h"
#include "catalogue/catalogue_content.h"
#include "catalogue/make_screenshot_by_mouse_click.h"
#include "catalogue/manager_test.h"
#include "catalogue/my_game_script.h"
#include "catalogue/screen_auto.h"
#include "catalogue/screenshot_files.h"
#include "localization/string_catalog.h"
#include "text/fribidi_shaper.h"
#include "data/json_file.h"
#include "shell/panel_shadow.h"
#include "support/test_support.h"

namespace ct {
namespace {

namespace fs = std::filesystem;

// Draws nothing; remembers every capture: where, when, under which stored language, and the
// text the screen's "Heading" label showed in the captured frame.
class RecordingFrontEnd : public FrontEnd {
 public:
  // One capture. The language is read at capture time while the heading comes from the last draw,
  // so a difference between them reveals a picture taken before the screen followed the language.
  struct Shot {
    std::string path;
    double time;
    std::string language;
    std::string heading;
  };
  void pollEvents(std::vector<InputEvent>&) override {}
  void draw(Screen& screen, const std::vector<const Object*>&) override {
    Object* h = screen.find("Heading");
    // A screen without that object, or with one that has no label, clears the text instead of
    // keeping that of an earlier frame.
    heading_ = h && h->label ? h->label->text : "";
  }
  // Reports success without writing a file; the tests look at the recorded path alone.
  bool capture(const std::string& path) override {
    const std::string language = rt ? rt->services().settings->get(kLanguageSetting) : "";
    shots.push_back({path, rt ? rt->time() : 0.0, language, heading_});
    return true;
  }
  float waitFrame() override { return 1.0f / 60.0f; }

  std::vector<Shot> shots;
  // Not owned, and set only once the runtime exists, since the runtime is built with a pointer to
  // this front end. While it is null, captures record time 0 and no language.
  const Runtime* rt = nullptr;

 private:
  std::string heading_;
};

// A runtime over a data folder with the given services (any may be null).
struct App {
  explicit App(const std::string& dataDir, std::string firstScreen = "Main", FrontEnd* frontEnd = nullptr,
               ArabicShaper* shaper = nullptr, std::string screenshotFolder = "")
      : app(dataDir) {
    RuntimeOptions opt;
    opt.dataDir = dataDir;
    std::vector<std::string> problems;
    opt.config = loadAppConfig(dataDir, problems);
    // The two arguments replace what the folder's own configuration says, so they have to be
    // assigned after it is loaded.
    opt.config.firstScreen = std::move(firstScreen);
    opt.config.screenshotFolder = std::move(screenshotFolder);
    // The runtime works on the settings object of `app`, so a test can store a language through
    // app.settings before the start or between two frames.
    opt.settings = &app.settings;
    useStoredLanguageForHanText(opt);
    opt.frontEnd = frontEnd;
    opt.shaper = shaper;
    opt.echoLog = false;
    opt.drawEveryFrame = false;
    app.rt = std::make_unique<Runtime>(app.registry, opt);
  }
  // Runs scenario steps and fails the test with the runner's message when they fail.
  void run(const std::string& steps) {
    // ASSERT returns from this helper only; the calling test goes on with its next statement after
    // a failed scenario.
    std::string messages;
    ASSERT_EQ(app.run(steps, &messages), 0) << messages;
  }
  Runtime& rt() { return *app.rt; }
  // The id must exist on the current screen, and a screen must have been started, since neither
  // lookup is checked.
  Object& object(const std::string& id) { return *rt().screen()->find(id); }
  const std::string& text(const std::string& id) { return object(id).findLabel()->text; }
  template <class T>
  T& component(const std::string& cls) {
    return app.component<T>(cls);
  }
  // Counts whole lines that are equal to the text, not lines that contain it.
  int logged(const std::string& line) {
    const auto& l = rt().log().lines();
    return static_cast<int>(std::count(l.begin(), l.end(), line));
  }
  // Asks the loader directly and does not start the screen, so a broken configuration can be
  // examined. An accepted screen gives an empty list.
  std::vector<std::string> loadErrors(const std::string& screen = "Main") { return rt().loader().load(screen).errors; }

  testing::TestApp app;
};

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (auto& l : lines) s += l + "\n";
  return s;
}

const CatalogueTitles& titles() { return *CatalogueTitles::shared(CT_SOURCE_DIR); }
// The table is indexed by language first and by entry second.
const std::string& title(int entry, LanguageKey k) { return titles().titles[index(k)][entry]; }
const OtherApps& otherApps() { return *OtherApps::shared(CT_SOURCE_DIR); }

class Catalogue : public ::testing::Test {
 protected:
  // TT lives for the process; every test here is a fresh run of the app.
  void SetUp() override { ManagerTest::TT = 0; }
  // Suites without this fixture also start the shipped menu in the same process, so the value is
  // put back after each test as well.
  void TearDown() override { ManagerTest::TT = 0; }
};

// ---- the test catalogue on the shipped menu -----------------------------------------------------

TEST_F(Catalogue, TitlesAreTheTableOfTheCatalogueInEntryOrder) {
  // The texts are matched exactly as the catalogue has them, irregular spacing and spelling
  // included ("Doctor ' s Test"). A title changed in the catalogue has to be changed here too.
  struct Cell {
    int entry;
    LanguageKey lang;
    std::string text;
  } cells[] = {
      {0, LanguageKey::English, "Type of profession"},
      {23, LanguageKey::English, "Test for an esportsman"},
      {24, LanguageKey::English, "The Writer's Test"},
      {25, LanguageKey::English, "Producer Test"},
      {23, LanguageKey::Spanish, "La prueba para un esportsman"},
      {7, LanguageKey::Japanese, "コミュニケーショ"},
      {22, LanguageKey::Italian, "Test di fumettistae"},
      {4, LanguageKey::Norwegian, "Doctor ' s Test"},
      {24, LanguageKey::Dutch, "The Writer ' s Test"},
      {16, LanguageKey::Finnish, "The Diplomat Tent"},
      {0, LanguageKey::Arabian, "نوع المهنة"},
      {4, LanguageKey::Indonesian, "Tes dokter."},
      {9, LanguageKey::Thai, "ทดสอบเจ้าของฟาร์ม(น่ารักอ่ะ><)"},
      {1, LanguageKey::Danish, "Prøvning Af Programmør"},
      {25, LanguageKey::Romanian, "Testul Producătorului"},
  };
  App a(CT_SOURCE_DIR, "MenuScreen");
  ASSERT_TRUE(a.rt().start("MenuScreen"));
  auto& m = a.component<ManagerTest>("ManagerTest");
  for (auto& c : cells) {
    SCOPED_TRACE(std::string(name(c.lang)) + " " + std::to_string(c.entry));
    // Stops before the lookup below, which would read past the end of a shorter list: entry 25
    // needs all 26 titles.
    ASSERT_EQ(m.titles[index(c.lang)].size(), 26u);
    EXPECT_EQ(m.titles[index(c.lang)][c.entry], c.text);
  }
}

TEST_F(Catalogue, FirstStartShowsEntryZeroAndBrowsingWrapsBothWays) {
  App a(CT_SOURCE_DIR, "MenuScreen");
  a.app.settings.set("Language", "English");
  ASSERT_TRUE(a.rt().start("MenuScreen"));
  auto& m = a.component<ManagerTest>("ManagerTest");
  // A reference to the live image, so each later check reads the picture that is current at that
  // moment.
  Image& card = *m.img->image;
  // Shown from the screen start on, before any frame.
  EXPECT_EQ(a.text("CardTitle"), "Type of profession");
  EXPECT_EQ(card.picture, "assets/cards/card00.svg");

  // Stepping back from entry 0 lands on 23 and not on 25: the catalogue holds 26 titles, but only
  // the first 24 can be browsed.
  m.TestBack();
  EXPECT_EQ(ManagerTest::TT, 23);
  EXPECT_EQ(a.text("CardTitle"), "Test for an esportsman");
  EXPECT_EQ(card.picture, "assets/cards/card23.svg");
  m.TestNext();
  EXPECT_EQ(ManagerTest::TT, 0);
  EXPECT_EQ(a.text("CardTitle"), "Type of profession");

  // 24 steps either way visit every browsable entry once and come back; 24 and 25 never show.
  for (auto step : {&ManagerTest::TestNext, &ManagerTest::TestBack}) {
    // Collects the pictures of one direction. It is made anew for the other, so each direction has
    // to cover the entries by itself.
    std::set<std::string> seen;
    for (int i = 0; i < 24; ++i) {
      (m.*step)();
      EXPECT_NE(a.text("CardTitle"), "The Writer's Test");
      EXPECT_NE(a.text("CardTitle"), "Producer Test");
      seen.insert(card.picture);
    }
    // 24 different pictures in 24 steps mean that none was shown twice and none was left out.
    EXPECT_EQ(seen.size(), 24u);
    EXPECT_EQ(ManagerTest::TT, 0);
    EXPECT_EQ(a.text("CardTitle"), "Type of profession");
  }
}

TEST_F(Catalogue, NoLanguageKeyMovesOnlyThePicture) {
  // Language keys are compared exactly. Another case, a trailing space or "Arabic" in place of the
  // key "Arabian" all count as no language, just like an empty value.
  for (std::string stored : {"", "english", "ENGLISH", "Arabic", "English "}) {
    SCOPED_TRACE("\"" + stored + "\"");
    // The fixture resets this once per test, but each pass of the loop starts the menu anew and
    // must not inherit the step of the pass before.
    ManagerTest::TT = 0;
    App a(CT_SOURCE_DIR, "MenuScreen");
    a.app.settings.set("Language", stored);
    ASSERT_TRUE(a.rt().start("MenuScreen"));
    auto& m = a.component<ManagerTest>("ManagerTest");
    m.TestNext();
    a.rt().frame(1.0f / 60.0f);
    EXPECT_EQ(m.img->image->picture, "assets/cards/card01.svg");
    EXPECT_EQ(a.text("CardTitle"), "Type of profession");  // the configured text
  }
}

TEST_F(Catalogue, TitleFollowsALanguageStoredByAnotherComponentWithinAFrame) {
  App a(CT_SOURCE_DIR, "MenuScreen");
  a.app.settings.set("Language", "English");
  ASSERT_TRUE(a.rt().start("MenuScreen"));
  auto& m = a.component<ManagerTest>("ManagerTest");
  m.TestNext();
  m.TestNext();
  // Nothing is called on the component between the store and the check, so the title can only have
  // changed through the work of that one frame. The entry reached by the two steps must stay at 2
  // throughout.
  for (LanguageKey k : {LanguageKey::Thai, LanguageKey::Greek, LanguageKey::Hindi, LanguageKey::Romanian}) {
    a.app.settings.set("Language", std::string(name(k)));
    a.rt().frame(1.0f / 60.0f);
    EXPECT_EQ(a.text("CardTitle"), title(2, k));
    EXPECT_EQ(ManagerTest::TT, 2);
  }
}

TEST_F(Catalogue, ArabicTitleIsShapedFromTheStoredText) {
  FribidiArabicShaper shaper;
  App shaped(CT_SOURCE_DIR, "MenuScreen", nullptr, &shaper);
  shaped.app.settings.set("Language", "Arabian");
  ASSERT_TRUE(shaped.rt().start("MenuScreen"));
  const std::string stored = title(0, LanguageKey::Arabian);
  EXPECT_EQ(stored, "نوع المهنة");
  EXPECT_EQ(shaped.text("CardTitle"), shaper.shape(stored));
  // Makes sure that shaping changes this text at all; otherwise the check above would also pass
  // with an unshaped title.
  EXPECT_NE(shaped.text("CardTitle"), stored);
  // Two more frames give a component that shaped its own output the chance to show it: the label
  // would then differ from the text shaped once.
  shaped.rt().frame(1.0f / 60.0f);
  shaped.rt().frame(1.0f / 60.0f);
  EXPECT_EQ(shaped.text("CardTitle"), shaper.shape(stored));  // never shaped twice

  // Without a shaper (a run that does not draw) the stored text is shown.
  App plain(CT_SOURCE_DIR, "MenuScreen");
  plain.app.settings.set("Language", "Arabian");
  ASSERT_TRUE(plain.rt().start("MenuScreen"));
  EXPECT_EQ(plain.text("CardTitle"), stored);
}

TEST_F(Catalogue, StartLoadsTheEntryItWasPressedOnUntilPressedAgain) {
  App a(CT_SOURCE_DIR, "MenuScreen");
  // Stage "3" keeps the privacy and rating panels closed. The first request is made at entry 5,
  // and browsing on to 6 during the fade must not change its target, so Test5 loads. In the second
  // part a request at entry 6 is followed, three frames later, by another at entry 7. The fade is
  // still running then, and the later request decides: Test7 loads.
  a.run(R"(setting Language "English"
setting App "3"
start MenuScreen
call ManagerTest.TestNext
call ManagerTest.TestNext
call ManagerTest.TestNext
call ManagerTest.TestNext
call ManagerTest.TestNext
call ManagerTest.SL
expect field PanelShadow.NameScene Test5
expect field PanelShadow.s1 true
expect field ManagerTest.TT 5
call ManagerTest.TestNext
frames 1
expect text CardTitle "Engineer Test"
seconds 1.5
expect screen Test5
expect field ManagerTest.TT 6
start MenuScreen
call ManagerTest.SL
frames 3
call ManagerTest.TestNext
call ManagerTest.SL
seconds 1.5
expect screen Test7
)");
}

TEST_F(Catalogue, EntryIsKeptForTheRunAndNotAcrossRuns) {
  // Two runs of the app on one settings file: the language persists, the entry does not.
  const fs::path bin = fs::canonical("/proc/self/exe").parent_path().parent_path() / "careertests";
  ASSERT_TRUE(fs::exists(bin)) << bin;
  testing::TempData tmp;
  // Both runs name this file, which is the only thing that passes from the first process to the
  // second.
  const std::string settings = tmp.dir() + "/settings.json";
  tmp.writeFile("first.scn", R"(setting Language "English"
setting App "3"
start MenuScreen
call ManagerTest.TestNext
call ManagerTest.TestNext
call ManagerTest.TestNext
tap StartButton
seconds 1.5
expect screen Test3
expect field ManagerTest.TT 3
back
seconds 1
expect screen MenuScreen
expect text CardTitle "Lawyer's Test"
)");
  // This script stores no language and does not browse, so "English" can only come from the
  // settings file and entry 0 from the new process.
  tmp.writeFile("second.scn", R"(start MenuScreen
expect setting Language "English"
expect field ManagerTest.TT 0
expect text CardTitle "Type of profession"
)");
  for (const char* scn : {"first.scn", "second.scn"}) {
    const std::string cmd = "SDL_VIDEODRIVER=dummy '" + bin.string() + "' --headless --settings '" + settings +
                            "' --script '" + tmp.dir() + "/" + scn + "' >/dev/null 2>&1";
    // system gives 0 only when the command ran and exited with 0, so a failed expectation inside
    // the script fails the test here.
    EXPECT_EQ(std::system(cmd.c_str()), 0) << scn;
  }
}

// ---- configuration errors of the catalogue ------------------------------------------------------

Json catalogueScreen(const std::function<void(Json& objects)>& change = {}) {
  // Builds the smallest screen the catalogue's checks accept: 24 pictures, card00 to card23, and
  // 24 targets that all name "Main", the one screen these tests write.
  Json cards = Json::array(), scenes = Json::array();
  for (int i = 0; i < 24; ++i) {
    char n[32];
    std::snprintf(n, sizeof n, "assets/cards/card%02d.svg", i);
    cards.push_back(n);
    scenes.push_back("Main");
  }
  Json objects = {
      {"Card", {{"image", {{"picture", "assets/cards/card00.svg"}}}}},
      {"Title", {{"label", {{"text", "configured"}}}}},
      {"Go", {{"button", {{"onClick", Json::array()}}}, {"components", {{"UIButtonInfo", Json::object()}}}}},
      {"Overlay",
       {{"image", {{"color", {0, 0, 0, 0}}}},
        {"components", {{"PanelShadow", {{"ButtonUI", "Go"}, {"NameScene", "Main"}}}}}}},
      {"Catalogue",
       {{"components",
         {{"ManagerTest",
           {{"ImageTest", cards}, {"img", "Card"}, {"TextNameTest", "Title"}, {"SceneTest", scenes},
            {"SceneGameObject", "Overlay"}}}}}}},
  };
  // An empty function tests false and leaves the valid screen as it is. Otherwise the change is
  // made on the objects before they are wrapped and written.
  if (change) change(objects);
  return Json{{"objects", objects}};
}

TEST_F(Catalogue, BrokenConfigurationIsRefusedWithTheReason) {
  // Returns a reference into the document, so an edit made through it lands in the screen that is
  // written. Erasing entry 23 or entry 0 leaves 23 of the 24 either way.
  auto mt = [](Json& o) -> Json& { return o["Catalogue"]["components"]["ManagerTest"]; };
  struct Case {
    const char* what;
    std::function<void(Json&)> change;
    std::string expected;
  } cases[] = {
      {"23 pictures", [&](Json& o) { mt(o)["ImageTest"].erase(23); }, "ImageTest holds 23 pictures"},
      {"a missing picture", [&](Json& o) { mt(o)["ImageTest"][4] = "assets/cards/nope.svg"; },
       "ImageTest[4]: no picture file 'assets/cards/nope.svg'"},
      {"no screen", [&](Json& o) { mt(o)["SceneTest"][7] = "Nowhere"; }, "SceneTest[7] names no screen: 'Nowhere'"},
      {"23 screens", [&](Json& o) { mt(o)["SceneTest"].erase(0); }, "SceneTest holds 23 screen names"},
      {"no overlay", [&](Json& o) { mt(o)["SceneGameObject"] = "Title"; }, "SceneGameObject 'Title' carries no PanelShadow"},
      {"no image", [&](Json& o) { mt(o)["img"] = "Title"; }, "img 'Title' has no image"},
      {"no label", [&](Json& o) { mt(o)["TextNameTest"] = "Card"; }, "TextNameTest 'Card' has no text label"},
      {"the position", [&](Json& o) { mt(o)["TT"] = 5; }, "no screen sets it"},
  };
  {
    // The unchanged screen has to load without errors first; only then does an error in the table
    // below come from the change made there.
    testing::TempData data;
    data.writeScreen("Main", catalogueScreen().dump());
    App a(data.dir());
    EXPECT_EQ(a.loadErrors(), std::vector<std::string>{});
  }
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempData data;
    data.writeScreen("Main", catalogueScreen(c.change).dump());
    App a(data.dir());
    const std::string errors = joined(a.loadErrors());
    // Looks for the reason within all messages, so a change that causes further errors still
    // passes as long as the expected one is among them.
    EXPECT_NE(errors.find(c.expected), std::string::npos) << errors;
    // The row that configures the position as 5 must be refused without the value reaching the
    // class, where it would outlast the screen.
    EXPECT_EQ(ManagerTest::TT, 0);
  }
}

// ---- the other-apps panel -----------------------------------------------------------------------

// The panel on a screen of its own: labels with configured texts, five icons and links unless
// `change` says otherwise.
Json panelScreen(const std::function<void(Json& fields)>& change = {}) {
  Json icons = Json::array(), links = Json::array();
  // The order gives the entry numbers used below: capitals_quiz is 0, memory_match is 2, iq_test
  // is 3 and temperament_test is 4.
  for (const char* app : {"capitals_quiz", "fifteen_puzzle", "memory_match", "iq_test", "temperament_test"}) {
    icons.push_back(std::string("assets/apps/") + app + ".svg");
    links.push_back(std::string("https://apps.example.com/") + app);
  }
  // The name label is wired to the object "Text" and the description label to "Title". The tests
  // expect the app's name on "Title" all the same, which fixes the component's crossed use of its
  // two fields.
  Json fields = {{"TextNameGame", "Text"}, {"TextDescriptionGame", "Title"}, {"minInt", 0}, {"maxInt", 5},
                 {"ImageIconGame", "Icon"}, {"SpriteIconGame", icons}, {"url", links}};
  if (change) change(fields);
  return Json{{"objects",
               {{"Icon", {{"image", {{"color", {1, 1, 1, 1}}}}}},
                {"Title", {{"label", {{"text", "configured title"}, {"minSize", 12}}}}},
                {"Text", {{"label", {{"text", "configured text"}, {"minSize", 12}}}}},
                {"Panel", {{"button", {{"onClick", {{{"call", "MyGameScript.URL_Open"}}}}}},
                           {"components", {{"MyGameScript", fields}}}}}}}};
}

struct PanelApp {
  explicit PanelApp(const std::function<void(Json&)>& change = {}) {
    data.writeScreen("Main", panelScreen(change).dump());
    app = std::make_unique<App>(data.dir());
  }
  MyGameScript& panel() { return app->component<MyGameScript>("MyGameScript"); }
  TextLabel& label(const std::string& id) { return *app->object(id).findLabel(); }
  void store(const std::string& language) { app->app.settings.set("Language", language); }
  void frame() { app->rt().frame(1.0f / 60.0f); }
  // Declared before `app`, so it is destroyed after it and the folder object outlives the runtime
  // that reads from it.
  testing::TempData data;
  std::unique_ptr<App> app;
};

TEST(OtherApps, DrawStaysInItsRangeAndCoversIt) {
  // The lower bound belongs to the range and the upper one does not: 2 and 4 allow entries 2 and
  // 3, while 4 and 5 allow entry 4 alone.
  for (auto [lo, hi] : {std::pair{0, 5}, std::pair{2, 4}, std::pair{4, 5}}) {
    PanelApp p([&](Json& f) {
      f["minInt"] = lo;
      f["maxInt"] = hi;
    });
    std::set<int> drawn;
    // Each visit starts the screen again and so draws again. With five equally likely entries, the
    // chance that 120 draws miss one of them is about 1 in 10 to the 11th.
    for (int visit = 0; visit < 120; ++visit) {
      ASSERT_TRUE(p.app->rt().start("Main"));
      drawn.insert(p.panel().GameInt);
      p.frame();
      EXPECT_EQ(p.app->object("Icon").image->picture, p.panel().SpriteIconGame[p.panel().GameInt]);
    }
    std::set<int> all;
    // Comparing with the full set checks both directions at once: no draw outside the range and no
    // entry of the range left out.
    for (int i = lo; i < hi; ++i) all.insert(i);
    EXPECT_EQ(drawn, all) << lo << ".." << hi;
  }
}

TEST(OtherApps, CoreLanguagesShowTitleAndDescriptionOnTheSwappedLabels) {
  for (int l = 0; l < kCoreLanguageCount; ++l) {
    const auto k = static_cast<LanguageKey>(l);
    SCOPED_TRACE(std::string(name(k)));
    // A new panel for each language, because the text size set for Japanese or Korean would stay
    // for the languages that follow.
    PanelApp p;
    p.store(std::string(name(k)));
    // Has to come before the start, which makes the draw. Entry 2 is then the one expected in both
    // texts.
    p.app->rt().random().force(2);
    ASSERT_TRUE(p.app->rt().start("Main"));
    p.frame();
    EXPECT_EQ(p.label("Title").text, otherApps().titles[l][2]);
    EXPECT_EQ(p.label("Text").text, otherApps().descriptions[l][2]);
    // These two languages raise the smallest size of the description label from the configured 12
    // to 25. The title label keeps its 12 in each language.
    const bool cjk = k == LanguageKey::Japanese || k == LanguageKey::Korean;
    EXPECT_EQ(p.label("Text").minSize, cjk ? 25.0f : 12.0f);
    EXPECT_EQ(p.label("Title").minSize, 12.0f);
  }
}

TEST(OtherApps, OtherValuesLeaveTheConfiguredTexts) {
  // The first three are language keys outside the core languages, for which the panel has no texts
  // of its own to show. The others are no keys at all: empty, in the wrong case, or with a
  // trailing space.
  for (std::string stored : {"Arabian", "Danish", "Romanian", "", "english", "Japanese "}) {
    SCOPED_TRACE("\"" + stored + "\"");
    PanelApp p;
    p.store(stored);
    ASSERT_TRUE(p.app->rt().start("Main"));
    p.frame();
    EXPECT_EQ(p.label("Title").text, "configured title");
    EXPECT_EQ(p.label("Text").text, "configured text");
    EXPECT_EQ(p.label("Text").minSize, 12.0f);
    // The picture does not depend on the language, so it follows the draw even when the texts stay
    // as configured.
    EXPECT_EQ(p.app->object("Icon").image->picture, p.panel().SpriteIconGame[p.panel().GameInt]);
  }
}

TEST(OtherApps, JapaneseSizeStaysAfterTheLanguageChanges) {
  PanelApp p;
  p.store("Japanese");
  p.app->rt().random().force(0);
  ASSERT_TRUE(p.app->rt().start("Main"));
  p.frame();
  EXPECT_EQ(p.label("Text").minSize, 25.0f);
  EXPECT_EQ(p.label("Title").text, "首都クイズ");
  // Going back to a language with the normal size changes the texts but does not restore the 12
  // from the configuration.
  p.store("English");
  p.frame();
  EXPECT_EQ(p.label("Title").text, "Capitals Quiz");
  EXPECT_EQ(p.label("Text").text, otherApps().descriptions[0][0]);
  EXPECT_EQ(p.label("Text").minSize, 25.0f);
  // Danish is not one of the core languages, so the panel leaves the labels alone: the English
  // title stays, and the configured one does not come back.
  p.store("Danish");
  p.frame();
  EXPECT_EQ(p.label("Title").text, "Capitals Quiz");
}

TEST(OtherApps, LinkOfTheEntryOnScreenOpensEachTime) {
  PanelApp p;
  p.app->rt().random().force(3);
  ASSERT_TRUE(p.app->rt().start("Main"));
  // The same link is expected twice, so a tap neither uses it up nor draws another entry. The
  // frame after each tap lets the press take effect.
  p.app->run("tap Panel\nframes 1\ntap Panel\nframes 1\n");
  EXPECT_EQ(p.app->rt().recordedUrls().opened,
            (std::vector<std::string>{"https://apps.example.com/iq_test", "https://apps.example.com/iq_test"}));
}

TEST(OtherApps, LaterEntriesKeepTheirConfiguredTexts) {
  PanelApp p([](Json& f) {
    // Widens the range to a sixth entry, number 5. Icons, links and texts must each reach that
    // far, or the load checks refuse the screen.
    f["maxInt"] = 6;
    f["SpriteIconGame"].push_back("assets/apps/iq_test.svg");
    f["url"].push_back("https://apps.example.com/sixth");
    for (auto lang : kCoreLanguages) {
      f["NameGame" + std::string(lang)] = {"a", "b", "c", "d", "e", "sixth title"};
      f["TextAnswerTest" + std::string(lang)] = {"a", "b", "c", "d", "e", "sixth text"};
    }
  });
  p.store("Turkish");
  // Picks the added entry, whose texts exist only in this configuration.
  p.app->rt().random().force(5);
  ASSERT_TRUE(p.app->rt().start("Main"));
  p.frame();
  EXPECT_EQ(p.label("Title").text, "sixth title");
  EXPECT_EQ(p.label("Text").text, "sixth text");
  // Entry 3 was configured as "d" and now holds the catalogue's title: the first five entries are
  // overwritten, while the list keeps its configured length of six.
  EXPECT_EQ(p.panel().NameGame[index(LanguageKey::Turkish)][3], "IQ Testi");
  EXPECT_EQ(p.panel().NameGame[index(LanguageKey::Turkish)].size(), 6u);
}

TEST(OtherApps, BrokenConfigurationIsRefusedWithTheReason) {
  struct Case {
    const char* what;
    std::function<void(Json&)> change;
    std::string expected;
  } cases[] = {
      {"an empty range", [](Json& f) { f["minInt"] = 3, f["maxInt"] = 3; }, "minInt (3) must be below maxInt (3)"},
      {"a reversed range", [](Json& f) { f["minInt"] = 4, f["maxInt"] = 1; }, "minInt (4) must be below maxInt (1)"},
      {"below zero", [](Json& f) { f["minInt"] = -1; }, "minInt is -1"},
      {"past the icons", [](Json& f) { f["SpriteIconGame"].erase(4); }, "SpriteIconGame holds 4 entries"},
      {"past the links", [](Json& f) { f["maxInt"] = 6; }, "url holds 5 entries"},
      {"past the texts",
       [](Json& f) {
         // Icons and links grow to six along with the range, so the texts are the only lists still
         // too short and must be the ones named.
         f["maxInt"] = 6;
         f["SpriteIconGame"].push_back("assets/apps/iq_test.svg");
         f["url"].push_back("https://apps.example.com/x");
       },
       "NameGameEnglish holds 5 entries"},
      {"a local file", [](Json& f) { f["url"][1] = "file:///etc/passwd"; }, "url[1] is no web address"},
      {"a missing icon", [](Json& f) { f["SpriteIconGame"][2] = "assets/apps/none.svg"; }, "SpriteIconGame[2]: no picture file"},
      {"no image", [](Json& f) { f["ImageIconGame"] = "Title"; }, "ImageIconGame 'Title' has no image"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    PanelApp p(c.change);
    const std::string errors = joined(p.app->loadErrors());
    EXPECT_NE(errors.find(c.expected), std::string::npos) << errors;
  }
  // The same panel without a change has to be accepted, which ties the errors above to the changes
  // made there.
  PanelApp good;
  EXPECT_EQ(good.app->loadErrors(), std::vector<std::string>{});
}

TEST(OtherApps, ShippedPromotionOpensAPlaceholderStoreAddress) {
  App a(CT_SOURCE_DIR, "MenuScreen");
  a.app.settings.set("App", "2");
  a.app.settings.set("Language", "Korean");
  // One forced value serves two draws. For the promotion panels, 4 falls in the 3 to 5 share of
  // MyGame; for the panel's own entries it selects number 4, the temperament test.
  a.rt().random().force(4);
  ASSERT_TRUE(a.rt().start("MenuScreen"));
  // The rating panel comes first at stage "2" and has to be closed before the promotion is visible
  // and can be tapped.
  a.run("frames 1\ntap RateClose\nframes 1\nexpect visible MyGame yes\ntap MyGameLink\nframes 1\n");
  EXPECT_EQ(a.text("MyGameTitle"), "기질 테스트");
  EXPECT_EQ(a.object("MyGameIcon").image->picture, "assets/apps/temperament_test.svg");
  EXPECT_EQ(a.rt().recordedUrls().opened, std::vector<std::string>{"https://apps.example.com/temperament-test"});
}

// After a finished test the menu shows one dialog at a time: the rating panel, then the
// promotion. Each main button opens what its text offers and closes its panel.
TEST(MenuDialogs, EachMainButtonOpensWhatItOffers) {
  // The rating panel's review button opens this address in each case, so it comes first in every
  // expected list. For RateApp the promotion's button opens it a second time.
  const std::string store = "https://apps.example.com/career-tests";
  struct Case {
    int draw;
    const char *panel, *button, *opens;
  } cases[] = {
      {0, "OtherGames", "OtherGamesYes", "https://apps.example.com/tavrenix"},
      {1, "RateApp", "RateAppReview", "https://apps.example.com/career-tests"},
      {2, "TwitterList", "TwitterGo", "https://social.example.com/tavrenix"},
      {3, "MyGame", "MyGameInstall", "https://apps.example.com/iq-test"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    App a(CT_SOURCE_DIR, "MenuScreen");
    a.app.settings.set("App", "2");
    // Draw 3 selects the MyGame panel and, inside it, entry 3, which is why that row expects the
    // link of the IQ test.
    a.rt().random().force(c.draw);
    ASSERT_TRUE(a.rt().start("MenuScreen"));
    // The promotion is chosen at the screen start, while the stage is still "2", but stays out of
    // sight behind the rating panel. The tap on RateReview closes that panel and stores stage "3",
    // and the promotion chosen earlier then shows.
    a.run(std::string("frames 1\nexpect visible Rate yes\nexpect visible ") + c.panel +
          " no\ntap RateReview\nframes 1\nexpect visible Rate no\nexpect visible " + c.panel +
          " yes\nexpect setting App \"3\"\ntap " + c.button + "\nframes 1\nexpect visible " + c.panel + " no\n");
    EXPECT_EQ(a.rt().recordedUrls().opened, (std::vector<std::string>{store, c.opens}));
  }
}

// ---- the developer screenshot tools -------------------------------------------------------------

// A screen with a localized heading and one tool; captures go to a fake front end.
struct ToolApp {
  ToolApp(const std::string& toolClass, Json fields, bool withFrontEnd = true) {
    data.writeScreen("Main", Json{{"objects",
                                   {{"Camera", {{"camera", Json::object()}}},
                                    {"Heading",
                                     {{"label", {{"text", "Career Tests"}}},
                                      {"components", {{"Language", {{"MyText", "Heading"}, {"text", "Career Tests"}}}}}}},
                                    {"Tool", {{"components", {{toolClass, fields}}}}}}}}
                                 .dump());
    // Ends in a separator, so cutting this many characters from a capture's path leaves the bare
    // file name.
    folder = data.dir() + "/shots/";
    app = std::make_unique<App>(data.dir(), "Main", withFrontEnd ? &frontEnd : nullptr, nullptr, folder);
    // Only possible now: the runtime needs the front end when it is built, and the front end needs
    // the runtime for its clock and the stored language.
    frontEnd.rt = &app->rt();
  }
  // Scenario steps at a quarter second a frame, so that 1 s and 2 s waits end on a frame.
  void run(const std::string& steps) { app->run("frametime 0.25\n" + steps); }
  // The file names of the captures, folder removed.
  std::vector<std::string> files() const {
    std::vector<std::string> f;
    for (auto& s : frontEnd.shots) f.push_back(s.path.substr(folder.size()));
    return f;
  }
  std::string heading(LanguageKey k) const {
    return *StringCatalog::shared(CT_SOURCE_DIR)->find("Career Tests")->texts[index(k)];
  }
  // Every capture shows the screen in the language its file is named after.
  void expectPicturesMatchTheirNames() const {
    for (auto& s : frontEnd.shots) {
      // A capture made under a value that is no language key ends this helper, since there would
      // be no heading to compare with.
      const auto k = parseLanguageKey(s.language);
      ASSERT_TRUE(k) << s.path;
      EXPECT_NE(s.path.find(s.language), std::string::npos) << s.path;
      EXPECT_EQ(s.heading, heading(*k)) << s.path;
    }
  }
  // The members are destroyed from the last to the first, so the runtime in `app` goes before the
  // front end it points to.
  testing::TempData data;
  RecordingFrontEnd frontEnd;
  std::string folder;
  std::unique_ptr<App> app;
};

// The capture order of one click run. It differs from the order of the language cycle below,
// although both hold the same eleven core languages.
const std::vector<std::string> kClickRun = {"English", "French",   "German", "Hindi",   "Italian", "Japanese",
                                            "Korean",  "Portuguese", "Russian", "Spanish", "Turkish"};

TEST(ClickChain, OneRunCapturesElevenLanguagesTwoSecondsApart) {
  ToolApp t("MakeScreenshotByMouseClick", {{"mainCamera", "Camera"}});
  // Some other language is stored first, so the "English" expected after the start must have been
  // written by the tool.
  t.app->app.settings.set("Language", "Danish");
  t.run("start Main\nexpect setting Language \"English\"\nframes 2\nsecondary\nframes 1\n");
  const double pressed = t.app->rt().time();
  // Eleven captures two seconds apart put the last one 20 s after the press and the end at 22 s.
  // After 21.75 s Turkish is therefore still stored; one more frame of 0.25 s reaches the end and
  // brings English back.
  t.run("seconds 21.75\nexpect setting Language \"Turkish\"\nframes 1\nexpect setting Language \"English\"\n");
  EXPECT_EQ(t.app->logged("Finish"), 1);
  std::vector<std::string> expected;
  for (auto& l : kClickRun) expected.push_back("01" + l + ".png");
  EXPECT_EQ(t.files(), expected);
  // An exact comparison works because steps of 0.25 s add up without rounding in binary.
  for (size_t i = 0; i < t.frontEnd.shots.size(); ++i) EXPECT_DOUBLE_EQ(t.frontEnd.shots[i].time, pressed + 2.0 * i);
  t.expectPicturesMatchTheirNames();
  EXPECT_EQ(t.frontEnd.shots[0].path, t.folder + "01English.png");

  // The next run numbers its files 02.
  t.run("secondary\nseconds 22.25\n");
  ASSERT_EQ(t.files().size(), 22u);
  EXPECT_EQ(t.files()[11], "02English.png");
  EXPECT_EQ(t.files()[21], "02Turkish.png");
  EXPECT_EQ(t.app->logged("Finish"), 2);
}

TEST(ClickChain, PressDuringARunStartsASecondRunBesideIt) {
  ToolApp t("MakeScreenshotByMouseClick", Json::object());
  t.run("start Main\nsecondary\nframes 1\nseconds 1\nsecondary\nframes 1\n");
  ASSERT_EQ(t.files().size(), 2u);
  // The number shows that the second run counted its own first step for the second time, while the
  // name follows the stored language, which the first run had already moved on to French.
  EXPECT_EQ(t.files()[1], "02French.png");  // under the language the first run stored
  t.run("seconds 30\n");
  // Neither run cuts the other short: two runs of eleven captures give 22 files, and each run logs
  // its own end.
  EXPECT_EQ(t.files().size(), 22u);
  EXPECT_EQ(t.app->logged("Finish"), 2);
  EXPECT_EQ(t.app->app.settings.get("Language"), "English");
  t.expectPicturesMatchTheirNames();
}

TEST(ClickChain, CountersGoPastNinetyNineWithoutBeingCut) {
  ToolApp t("MakeScreenshotByMouseClick", Json::object());
  t.run("start Main\n");
  // Sets the counters just below the step to three digits, so the first run numbers its files 99
  // and the second 100. Each wait of 23 s is longer than the 22 s a run takes.
  t.app->component<MakeScreenshotByMouseClick>("MakeScreenshotByMouseClick").counters.fill(99);
  t.run("secondary\nseconds 23\nsecondary\nseconds 23\n");
  ASSERT_EQ(t.files().size(), 22u);
  EXPECT_EQ(t.files()[0], "99English.png");
  EXPECT_EQ(t.files()[11], "100English.png");
  EXPECT_EQ(t.files()[21], "100Turkish.png");
  EXPECT_EQ(twoDigits(1), "01");
  EXPECT_EQ(twoDigits(10), "10");
  // The sign is not counted as a digit, so a single negative digit is padded as well.
  EXPECT_EQ(twoDigits(-3), "-03");
}

TEST(ClickChain, StoredValueThatIsNoLanguageKeyNeverReachesAPath) {
  struct Case {
    std::string stored;
    std::string file;  // "" = skipped
  } cases[] = {
      {"Danish", "01Danish.png"},  {"English", "01English.png"}, {"", ""}, {"english", ""},
      {"../../etc/cron.d/x", ""}, {"Danish/../../x", ""},        {"Danish\n", ""}, {"/tmp/abs", ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE("\"" + c.stored + "\"");
    ToolApp t("MakeScreenshotByMouseClick", Json::object());
    t.run("start Main\n");
    // Stored after the start, since the start writes "English" over whatever was there.
    t.app->app.settings.set("Language", c.stored);
    t.run("call MakeScreenshotByMouseClick.TU\nframes 1\n");
    if (c.file.empty()) {
      EXPECT_TRUE(t.files().empty());
      ASSERT_FALSE(t.app->rt().log().lines().empty());
      const std::string line = t.app->rt().log().lines().back();
      // The line is matched from its beginning, and the number 01 shows that a skipped picture is
      // numbered like a captured one.
      EXPECT_EQ(line.rfind("screenshot 01 skipped: the stored language \"", 0), 0u) << line;
      // The stored value is quoted in the message, so the row that ends in a newline must not
      // break the log entry into two lines.
      EXPECT_EQ(line.find('\n'), std::string::npos);
    } else {
      EXPECT_EQ(t.files(), std::vector<std::string>{c.file});
    }
    // The chain goes on to its end either way.
    t.run("seconds 2\nexpect setting Language \"English\"\nexpect log \"Finish\"\n");
  }
}

TEST(ClickChain, FolderIsJoinedAndMadeWhenMissing) {
  testing::TempData out;
  const std::string folder = out.dir() + "/a/b";  // no trailing separator
  ToolApp t("MakeScreenshotByMouseClick", {{"ScreenshotFolder", folder}});
  t.run("start Main\nframes 1\ncall MakeScreenshotByMouseClick.EN\n");
  ASSERT_EQ(t.frontEnd.shots.size(), 1u);
  EXPECT_EQ(t.frontEnd.shots[0].path, folder + "/01English.png");
  // Neither of the two levels exists beforehand, so the parent folder has to be made along with
  // the last one.
  EXPECT_TRUE(fs::is_directory(folder));
}

TEST(ClickChain, RunGoesOnWhenNothingCanBeCaptured) {
  ToolApp t("MakeScreenshotByMouseClick", Json::object(), /*withFrontEnd=*/false);
  // With no front end there is nothing to capture with, yet the run must still reach its end after
  // 22 s and put English back.
  t.run("start Main\nsecondary\nseconds 22.5\nexpect log \"Finish\"\nexpect setting Language \"English\"\n");
}

// The order of the language cycle: the eleven core languages in the tool's own sequence, then the
// added ones in the order of their list. Together they make the 32 captures expected below.
std::vector<std::string> cycleOrder() {
  std::vector<std::string> v = {"English", "Russian", "Spanish", "Italian", "Korean", "Japanese",
                                "Hindi",   "German",  "French",  "Portuguese", "Turkish"};
  for (auto k : kAddedLanguages) v.emplace_back(k);
  return v;
}

TEST(LanguageCycle, OneRunCapturesAllLanguagesOneSecondApart) {
  ToolApp t("ScreenAuto", Json::object());
  t.app->app.settings.set("Language", "Polish");
  t.run("start Main\nframes 1\nexpect setting Language \"English\"\nsecondary\nframes 1\n");
  const double pressed = t.app->rt().time();
  t.run("seconds 33\n");
  const auto order = cycleOrder();
  ASSERT_EQ(t.files().size(), 32u);
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(t.files()[i], order[i] + "00.png");
    // The first picture comes one second after the press and not at the press itself, as in the
    // click run. The last of the 32 follows at 32 s, within the 33 s waited.
    EXPECT_DOUBLE_EQ(t.frontEnd.shots[i].time, pressed + 1.0 * (i + 1));
  }
  t.expectPicturesMatchTheirNames();
  auto& tool = t.app->component<ScreenAuto>("ScreenAuto");
  EXPECT_EQ(t.app->logged("Finish"), 1);
  EXPECT_EQ(tool.q1, 1);
  EXPECT_EQ(tool.intNameLanguage, 0);
  EXPECT_EQ(t.app->app.settings.get("Language"), "English");
  // A further picture after the run begins again at the first language and carries the next
  // number, 01.
  t.run("call ScreenAuto.Screen\nseconds 1\n");
  EXPECT_EQ(t.files().back(), "English01.png");
}

TEST(LanguageCycle, ConfiguredPositionAndCounter) {
  ToolApp t("ScreenAuto", {{"intNameLanguage", 5}, {"q1", 100}});
  t.run("start Main\nframes 1\nexpect setting Language \"Japanese\"\nsecondary\nseconds 30\n");
  // Starting at position 5, Japanese, leaves 32 - 5 = 27 languages, and at one a second they fit
  // into the 30 s. The configured 100 is used in full in the file names.
  ASSERT_EQ(t.files().size(), 27u);
  EXPECT_EQ(t.files().front(), "Japanese100.png");
  EXPECT_EQ(t.files().back(), "Romanian100.png");
  EXPECT_EQ(t.app->logged("Finish"), 1);
}

TEST(LanguageCycle, PressDuringARunCapturesEachRemainingLanguageThenAFullRun) {
  ToolApp t("ScreenAuto", Json::object());
  // The second press comes 10.5 s into the run, after the tenth capture.
  t.run("start Main\nsecondary\nframes 1\nseconds 10.5\nsecondary\nframes 1\n");
  // Ten pictures, taken at 1 s to 10 s; the second press has not added one yet.
  ASSERT_EQ(t.files().size(), 10u);
  // Two chains now share one position, so the 22 languages left take about 11 s instead of 22. The
  // chain that goes on needs another 32 s for its full run, and 60 s cover both.
  t.run("seconds 60\n");
  t.expectPicturesMatchTheirNames();
  const auto order = cycleOrder();
  std::vector<std::string> first, second;
  // Sorts the files by run number while keeping the capture order. The conditional yields the
  // vector itself and not a copy, so push_back fills the right list.
  for (auto& f : t.files()) (f.find("00.png") != std::string::npos ? first : second).push_back(f);
  ASSERT_EQ(first.size(), 32u);  // every language of the first run once, the rest twice as fast
  for (int i = 0; i < 32; ++i) EXPECT_EQ(first[i], order[i] + "00.png");
  ASSERT_EQ(second.size(), 32u);  // the other chain carries on as a full run under 01
  for (int i = 0; i < 32; ++i) EXPECT_EQ(second[i], order[i] + "01.png");
  EXPECT_EQ(t.app->logged("Finish"), 2);
  EXPECT_EQ(t.app->component<ScreenAuto>("ScreenAuto").q1, 2);
}

TEST(LanguageCycle, PositionOutsideTheListIsRefused) {
  // The nearest values on either side of the valid positions 0 to 31.
  for (int position : {-1, 32}) {
    ToolApp t("ScreenAuto", {{"intNameLanguage", position}});
    const std::string errors = joined(t.app->loadErrors());
    EXPECT_NE(errors.find("intNameLanguage is " + std::to_string(position)), std::string::npos) << errors;
  }
}

// ---- shipped data -------------------------------------------------------------------------------

TEST(CatalogueContent, ShippedFilesPassAndBrokenOnesAreNamed) {
  std::vector<std::string> problems;
  checkCatalogueContent(CT_SOURCE_DIR, problems);
  EXPECT_EQ(problems, std::vector<std::string>{});

  // A folder of its own with a title missing a language and an app text in the wrong script.
  char tmpl[] = "/tmp/careertests-catalogue-XXXXXX";
  // mkdtemp writes the final name into its argument, which is why the template is a local array
  // and not a string literal.
  const fs::path dir = ::mkdtemp(tmpl);
  fs::create_directories(dir / "content/strings");
  Json titlesDoc = readJsonFile(std::string(CT_SOURCE_DIR) + "/" + CatalogueTitles::kFile);
  // Takes one language from one title, so the message must name the file, the title and the
  // language together.
  titlesDoc["Pilot Test"].erase("Greek");
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // check reads it.
  std::ofstream(dir / CatalogueTitles::kFile) << titlesDoc.dump();
  Json apps = readJsonFile(std::string(CT_SOURCE_DIR) + "/" + OtherApps::kFile);
  // A title in Latin letters under Russian, which the script rule has to notice.
  apps["titles"]["Russian"][1] = "Fifteen";
  std::ofstream(dir / OtherApps::kFile) << apps.dump();
  // The check adds to the list it is given, so the list is emptied between two calls.
  problems.clear();
  checkCatalogueContent(dir.string(), problems);
  const std::string all = joined(problems);
  EXPECT_NE(all.find("content/strings/test_titles.json: \"Pilot Test\".Greek: missing"), std::string::npos) << all;
  EXPECT_NE(all.find("titles.Russian[1]"), std::string::npos) << all;
  fs::remove_all(dir);
}

// The added languages' app texts, which only the house ad shows, are held to the same rules.
TEST(CatalogueContent, EveryLanguagesAppTextsAreRequiredAndChecked) {
  struct Case {
    const char* what;
    std::function<void(Json&)> change;
    std::string expected;
  } cases[] = {
      {"a language missing", [](Json& f) { f["titles"].erase("Polish"); }, "titles.Polish: missing"},
      {"one text short", [](Json& f) { f["descriptions"]["Thai"].erase(4); }, "descriptions.Thai: expected a list of 5 texts"},
      {"an empty text", [](Json& f) { f["titles"]["Icelandic"][2] = ""; }, "titles.Icelandic[2]: expected a non-empty text"},
      {"English in Greek", [](Json& f) { f["descriptions"]["Greek"][0] = "Download the quiz!"; },
       "descriptions.Greek[0] has no letter of its own script"},
      {"Cyrillic in Slovak", [](Json& f) { f["titles"]["Slovak"][1] = "Пятнашки"; }, "titles.Slovak[1] holds a letter of another script"},
      {"shaped Arabic", [](Json& f) { f["titles"]["Arabian"][0] = "\uFEE3\uFEB4\uFE8E"; }, "titles.Arabian[0] holds Arabic presentation forms"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    char tmpl[] = "/tmp/careertests-apps-XXXXXX";
    const fs::path dir = ::mkdtemp(tmpl);
    fs::create_directories(dir / "content/strings");
    // The titles and the app icons are copied unchanged, so the edited texts are the only
    // difference from the shipped data.
    fs::copy_file(std::string(CT_SOURCE_DIR) + "/" + CatalogueTitles::kFile, dir / CatalogueTitles::kFile);
    fs::create_directories(dir / "assets");
    fs::copy(std::string(CT_SOURCE_DIR) + "/assets/apps", dir / "assets/apps");
    Json apps = readJsonFile(std::string(CT_SOURCE_DIR) + "/" + OtherApps::kFile);
    // Edits the parsed copy in memory; the shipped file is only read, and each case starts again
    // from it.
    c.change(apps);
    std::ofstream(dir / OtherApps::kFile) << apps.dump();
    std::vector<std::string> problems;
    checkCatalogueContent(dir.string(), problems);
    const std::string all = joined(problems);
    EXPECT_NE(all.find(c.expected), std::string::npos) << all;
    // Reached even when the expectation above fails, because EXPECT does not leave the test.
    fs::remove_all(dir);
  }
}

}  // namespace
}  // namespace ct
