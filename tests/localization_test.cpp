// Localization: the localized label and the interface text table, the "text" shorthand, the
// language buttons, the carousel and its screen, the configuration checks and the content check.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/app.h"
#include "localization/content_check.h"
#include "localization/language.h"
#include "localization/language_name.h"
#include "localization/language_selection.h"
#include "localization/manager_language.h"
#include "localization/ui_text_table.h"
#include "text/fribidi_shaper.h"
#include "data/json_file.h"
#include "sdl/sdl_front_end.h"
#include "shell/panel_shadow.h"
#include "support/test_support.h"

namespace ct {
namespace {

namespace fs = std::filesystem;
constexpr float k60 = 1.0f / 60.0f;

// The table is loaded from the source tree on the first call and kept for the whole run, so every
// test compares against the same shipped texts.
const UiTextTable& table() {
  static const UiTextTable t = UiTextTable::load(CT_SOURCE_DIR);
  return t;
}
// A row's texts cover only the languages after the core ones, so the index is shifted by
// kCoreLanguageCount: the first added language sits in slot 0. A core language must not be passed,
// as its index would fall before the start of the list.
const std::string& cell(int row, LanguageKey lang) { return table().rows()[row].texts[index(lang) - kCoreLanguageCount]; }

// A data folder whose screen "Main" holds the given objects, run with the Arabic shaper.
struct LocApp {
  // The TestApp comes first because its settings and registry are reused; its runtime is then
  // replaced by one that has the shaper wired and reads the same data folder. Nothing is loaded
  // here, so a test can still store a language before start(). Device language 10 is the one the
  // carousel tests pair with English.
  explicit LocApp(const Json& objects, int deviceLanguage = 10) {
    data.writeScreen("Main", Json{{"objects", objects}}.dump());
    app = std::make_unique<testing::TestApp>(data.dir());
    RuntimeOptions opt;
    opt.dataDir = data.dir();
    opt.config.firstScreen = "Main";
    opt.settings = &app->settings;
    opt.shaper = &shaper;
    opt.echoLog = false;
    opt.drawEveryFrame = false;
    app->rt = std::make_unique<Runtime>(app->registry, opt);
    app->rt->fixedDeviceLanguage().set(deviceLanguage);
  }
  bool start(const std::string& screen = "Main") { return rt().start(screen); }
  // Loads the screen without starting it, so that the errors of a screen that is refused can be
  // read as a list.
  std::vector<std::string> loadErrors(const std::string& screen = "Main") { return rt().loader().load(screen).errors; }
  Runtime& rt() { return *app->rt; }
  Object& object(const std::string& id) { return *rt().screen()->find(id); }
  template <class T>
  T& on(const std::string& id) {
    // Neither the object nor the component is checked for null, so the screen must have started
    // and the object must carry a T.
    return *object(id).getComponent<T>();
  }
  const std::string& text(const std::string& id) { return object(id).findLabel()->text; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) rt().frame(k60);
  }
  // Only changes the setting. Labels follow on the next frame, or at once through ResLan.
  void store(const std::string& language) { app->settings.set("Language", language); }

  // The runtime inside `app` keeps pointers to the shaper and reads the data folder, so both are
  // declared before `app` and are destroyed after it.
  FribidiArabicShaper shaper;
  testing::TempData data;
  std::unique_ptr<testing::TestApp> app;
};

// A label object whose own Language component carries `fields` (MyText is added).
Json label(const std::string& id, Json fields) {
  // MyText points at the object itself, overwriting any value passed in. The label starts as
  // "configured", a marker by which tests see that the component has not written to it.
  fields["MyText"] = id;
  return {{"label", {{"text", "configured"}}}, {"components", {{"Language", fields}}}};
}

// 32 plain objects P0..P31 and a ManagerLanguage with the given fields on object "C".
Json carousel(Json fields) {
  // All 32 objects start hidden, so one that is active after the start was shown by the manager.
  Json objects = Json::object();
  for (int i = 0; i < 32; ++i) objects["P" + std::to_string(i)] = {{"active", false}};
  objects["C"] = {{"components", {{"ManagerLanguage", fields}}}};
  return objects;
}
// The count can be lowered to build a list that is too short for the carousel, as the
// configuration checks do with 2.
Json positionIds(int n = 32) {
  Json ids = Json::array();
  for (int i = 0; i < n; ++i) ids.push_back("P" + std::to_string(i));
  return ids;
}

// ---- the label and the table --------------------------------------------------------------------

TEST(Language, EnglishTextPicksTheLaterOfEqualKeysOrNoRow) {
  // `row` is the NameT expected after a step, with -100 for no match. "Yes" stands in rows 10 and
  // 32 and must give 32. Matching is exact: "Back" gives 1, "BACK" gives 6, while "back" and "Yes
  // " with its trailing blank give none.
  struct Case {
    std::string english;
    int row;
  } cases[] = {
      {"Confirm your choice", 0}, {"Back", 1}, {"BACK", 6}, {"Privacy Policy", 14}, {"PRIVACY POLICY", 15},
      {"Created by Tavrenix", 23}, {"Yes", 32}, {"back", -100}, {"Yes ", -100}, {"Settings", -100}, {"", -100},
  };
  Json objects = Json::object();
  for (size_t i = 0; i < std::size(cases); ++i)
    objects["L" + std::to_string(i)] = label("L" + std::to_string(i), {{"LanguageEnglish", cases[i].english},
                                                                      {"LanguageDanish", "mine"}});
  objects["Latched"] = label("Latched", {{"LanguageEnglish", "back"}, {"NameT", 5}});
  LocApp a(objects);
  a.store("Danish");
  ASSERT_TRUE(a.start());
  // Before the first frame even the labels whose English text matches a row show their configured
  // Danish; the table's texts replace it only on a step.
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(a.text("L" + std::to_string(i)), "mine");  // screen start

  // Repeated over three frames because the lookup and the copy must settle on the first step and
  // give the same result on later ones.
  for (int frame = 0; frame < 3; ++frame) {
    a.frames(1);
    for (size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      const auto& l = a.on<Language>("L" + std::to_string(i));
      SCOPED_TRACE("\"" + c.english + "\"");
      EXPECT_EQ(l.NameT, c.row);
      const bool matched = c.row >= 0;
      EXPECT_EQ(a.text("L" + std::to_string(i)), matched ? cell(c.row, LanguageKey::Danish) : "mine");
      EXPECT_EQ(l.texts[index(LanguageKey::Thai)], matched ? cell(c.row, LanguageKey::Thai) : "");
      // Row 33 is the table's last. Each label holds the whole column, whether or not its own text
      // matched a row, and the 50 slots leave room beyond the 34 rows.
      EXPECT_EQ(l.columns[index(LanguageKey::Greek) - kCoreLanguageCount][33], cell(33, LanguageKey::Greek));
      EXPECT_EQ(l.columns[0].size(), 50u);
    }
  }
  // Written out rather than read through cell(), so that a wrong column shift shared by cell() and
  // the component would still show.
  EXPECT_EQ(a.text("L0"), "Bekræft dit valg");
  EXPECT_EQ(a.on<Language>("L5").texts[index(LanguageKey::Thai)], "สร้างโดย Tavrenix");
  EXPECT_EQ(a.on<Language>("L5").texts[index(LanguageKey::Danish)], "Skabt af Tavrenix");

  // An added language the table does not reach shows the configured text, empty where none.
  // (A configured row is copied though the English text matches none: the field decides.)
  a.store("Thai");
  a.frames(1);
  EXPECT_EQ(a.text("L0"), "ยืนยันตัวเลือกของคุณ");
  // L7 is the lower-case "back": it matched no row and was given Danish only, so switching to Thai
  // empties the label instead of leaving "mine" on it.
  EXPECT_EQ(a.text("L7"), "");
  EXPECT_EQ(a.text("Latched"), cell(5, LanguageKey::Thai));
  EXPECT_EQ(a.on<Language>("Latched").NameT, 5);
}

TEST(Language, StoredValuesThatNameNoKeyChangeNothing) {
  // A key must match to the letter: case and blanks count, and "Arabic" fails because the key is
  // "Arabian". The empty entry stands for a setting that was never stored.
  for (std::string stored : {"", "english", "Arabic", "DANISH", " Danish", "Danish "}) {
    SCOPED_TRACE("\"" + stored + "\"");
    LocApp a(Json{{"Label", label("Label", {{"text", "Yes"}})}});
    if (!stored.empty()) a.store(stored);
    ASSERT_TRUE(a.start());
    a.frames(3);
    // The direct call must leave the label alone just as the frames did.
    a.on<Language>("Label").ResLan();
    EXPECT_EQ(a.text("Label"), "configured");
    EXPECT_EQ(a.on<Language>("Label").NameT, 32);  // the copy runs all the same
  }
}

TEST(Language, SetsTheTextOnEveryStepAndResLanAppliesANewKeyAtOnce) {
  LocApp a(Json{{"Label", label("Label", {{"text", "Back"}})}});
  ASSERT_TRUE(a.start());
  a.frames(1);
  EXPECT_EQ(a.text("Label"), "configured");
  // The label sets no Russian field of its own, so the expected text can only come through the
  // "text" shorthand.
  a.store("Russian");
  a.on<Language>("Label").ResLan();
  EXPECT_EQ(a.text("Label"), "Назад");
  // The component writes its text on each step, so a change made by other code lasts no longer
  // than the next frame.
  a.object("Label").label->text = "changed elsewhere";
  a.frames(1);
  EXPECT_EQ(a.text("Label"), "Назад");
}

TEST(Language, CoreTextsComeFromTheConfigurationAndExplicitFieldsBeatTheShorthand) {
  // The same two fields written in either order: the explicit German text has to win whether it
  // stands before or after the shorthand.
  Json first = {{"text", "Back"}, {"LanguageGerman", "Zurück!"}};
  Json second = {{"LanguageGerman", "Zurück!"}, {"text", "Back"}};
  LocApp a(Json{{"Confirm", label("Confirm", {{"text", "Confirm your choice"}})},
                {"First", label("First", first)},
                {"Second", label("Second", second)},
                {"Own", label("Own", {{"LanguageEnglish", "Yes"}, {"LanguageHindi", "हाँ जी"}})}});
  a.store("Hindi");
  ASSERT_TRUE(a.start());
  a.frames(2);
  EXPECT_EQ(a.text("Confirm"), "अपनी पसंद की पुष्टि करें");
  EXPECT_EQ(a.text("Own"), "हाँ जी");
  a.store("German");
  a.frames(1);
  EXPECT_EQ(a.text("First"), "Zurück!");
  EXPECT_EQ(a.text("Second"), "Zurück!");
  a.store("Spanish");
  a.frames(1);
  // Only German was set explicitly, so the shorthand still fills the other languages, Spanish and
  // English among them.
  EXPECT_EQ(a.text("First"), "Atrás");
  EXPECT_EQ(a.on<Language>("First").texts[index(LanguageKey::English)], "Back");
}

TEST(Language, ArabicIsShapedFromTheStoredTextTheSameEveryFrame) {
  LocApp a(Json{{"Label", label("Label", {{"text", "Yes"}})}});
  a.store("Arabian");
  ASSERT_TRUE(a.start());
  const std::string shaped = a.shaper.shape("نعم");
  // Without this the loop below would also pass with a shaper that returns its input unchanged.
  ASSERT_NE(shaped, "نعم");
  for (int frame = 0; frame < 3; ++frame) {
    a.frames(1);
    EXPECT_EQ(a.text("Label"), shaped);
    // The stored text stays unshaped, so each frame shapes the original again and never its own
    // earlier output.
    EXPECT_EQ(a.on<Language>("Label").texts[index(LanguageKey::Arabian)], "نعم");
  }
}

// ---- the language buttons ---------------------------------------------------------------------

TEST(LanguageSelection, StoresTheLastTickedKeyInCanonicalOrderAndStartsTheTransition) {
  // When several flags are ticked, the last one in the order of the language keys wins, not the
  // last in the order the flags are declared. Hindi and Turkish together give Hindi, although
  // Turkish is declared after it. With nothing ticked the stored German stays.
  struct Case {
    std::vector<std::string> ticked;
    std::string stored;
  } cases[] = {
      {{"Thai"}, "Thai"},
      {{"Arabian"}, "Arabian"},
      {{"Hindi", "Turkish"}, "Hindi"},
      {{"Romanian", "English", "Greek"}, "Romanian"},
      {{}, "German"},
  };
  for (const Case& c : cases) {
    Json flags = {{"Image_Load", "Shadow"}};
    for (auto& k : c.ticked) flags[k] = true;
    LocApp a(Json{
        {"Click", {{"components", {{"UIButtonInfo", Json::object()}}}}},
        {"Shadow", {{"image", Json::object()}, {"components", {{"PanelShadow", {{"ButtonUI", "Click"}, {"NameScene", "Main"}}}}}}},
        {"Button", {{"components", {{"LanguageSelection", flags}}}}},
    });
    a.store("German");
    ASSERT_TRUE(a.start());
    a.on<LanguageSelection>("Button").LS();
    EXPECT_EQ(a.app->settings.get("Language"), c.stored);
    // s1 marks the transition as started. It must stay false when no flag is ticked, since then no
    // language was chosen.
    EXPECT_EQ(a.on<PanelShadow>("Shadow").s1, !c.ticked.empty());
    EXPECT_EQ(a.on<PanelShadow>("Shadow").NameScene, "Main");
  }
  // The flags are declared with Hindi before Turkish.
  EXPECT_EQ(LanguageSelection::kFlagOrder[9], LanguageKey::Hindi);
  EXPECT_EQ(LanguageSelection::kFlagOrder[10], LanguageKey::Turkish);
}

// ---- the carousel and the language screen ------------------------------------------------------

struct Carousel {
  // The device language has to be set before the screen starts, because the start picks the first
  // position from it. The result is kept in `ok` for the test to assert, as gtest's ASSERT macros
  // cannot be used in a constructor.
  explicit Carousel(int deviceLanguage) {
    app.rt->fixedDeviceLanguage().set(deviceLanguage);
    ok = app.rt->start("LanguageScreen");
  }
  ManagerLanguage& manager() { return app.component<ManagerLanguage>("ManagerLanguage"); }
  // The languages whose flag is shown.
  std::vector<std::string> shownFlags() {
    // A language is read from the file name of its flag picture, so a picture named Greek.png
    // counts as "Greek". A flag counts only if its parents are active too.
    std::vector<std::string> shown;
    for (Object* o : manager().ImageLanguage)
      if (o->activeInHierarchy()) shown.push_back(fs::path(o->image->picture).stem().string());
    return shown;
  }
  testing::TestApp app;
  bool ok = false;
};

TEST(ManagerLanguage, StartsOnTheDeviceLanguageOrStaysAtZero) {
  // Each case pairs a device language number with the position the carousel must open on.
  // Positions 8, 18, 20 and 23 appear in no case: they are reached only by moving. Numbers without
  // a start leave position 0, where the screen file puts it.
  struct Case {
    int device;
    int position;
    std::string language;
  } cases[] = {
      {10, 0, "English"},    {30, 1, "Russian"},     {14, 2, "French"},    {21, 3, "Italian"},
      {15, 4, "German"},     {34, 5, "Spanish"},     {22, 6, "Japanese"},  {23, 7, "Korean"},
      {28, 9, "Portuguese"}, {37, 10, "Turkish"},    {8, 11, "Danish"},    {9, 12, "Dutch"},
      {26, 13, "Norwegian"}, {7, 14, "Czech"},       {13, 15, "Finnish"},  {27, 16, "Polish"},
      {35, 17, "Swedish"},   {19, 19, "Icelandic"},  {6, 21, "Chinese"},   {20, 22, "Indonesian"},
      {16, 24, "Greek"},     {39, 25, "Vietnamese"}, {18, 26, "Hungarian"}, {4, 27, "Bulgarian"},
      {32, 28, "Slovak"},    {25, 29, "Lithuanian"}, {33, 30, "Slovenian"}, {29, 31, "Romanian"},
      // Arabic, Thai, Chinese Simplified and Traditional, unknown, and values the table lacks.
      {1, 0, "English"},     {36, 0, "English"},     {40, 0, "English"},   {41, 0, "English"},
      {42, 0, "English"},    {0, 0, "English"},      {99, 0, "English"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("device language " + std::to_string(c.device));
    Carousel s(c.device);
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.manager().intLanguage, c.position);
    EXPECT_EQ(s.shownFlags(), std::vector<std::string>{c.language});
  }
  // A configured position stays where the device language has no start.
  for (auto [device, position] : {std::pair{36, 5}, std::pair{16, 24}}) {
    // Device language 36 has no start, so the configured 5 stays; 16 has one, so 24 replaces the
    // 5.
    LocApp a(carousel({{"NameLanguage", positionIds()}, {"ImageLanguage", positionIds()}, {"intLanguage", 5}}), device);
    ASSERT_TRUE(a.start());
    EXPECT_EQ(a.on<ManagerLanguage>("C").intLanguage, position);
    EXPECT_TRUE(a.object("P" + std::to_string(position)).active);
  }
}

TEST(ManagerLanguage, MovesWrapAtBothEndsAndShowImageAndNameTogether) {
  Carousel s(10);
  ASSERT_TRUE(s.ok);
  ManagerLanguage& m = s.manager();
  m.NextLanguage();
  EXPECT_EQ(m.intLanguage, 1);
  EXPECT_FALSE(m.ImageLanguage[0]->active);
  EXPECT_FALSE(m.NameLanguage[0]->active);
  EXPECT_TRUE(m.ImageLanguage[1]->activeInHierarchy());
  EXPECT_TRUE(m.NameLanguage[1]->activeInHierarchy());
  m.BackLanguage();
  m.BackLanguage();
  // From position 1 the first move back reaches 0 and the second wraps to 31.
  EXPECT_EQ(m.intLanguage, 31);
  EXPECT_EQ(s.shownFlags(), std::vector<std::string>{"Romanian"});
  m.NextLanguage();
  EXPECT_EQ(m.intLanguage, 0);
  // The list has 32 positions, so 32 moves in either direction must come back to the start, here
  // 24. Starting away from 0 makes each run cross the wrap.
  for (auto move : {&ManagerLanguage::NextLanguage, &ManagerLanguage::BackLanguage}) {
    Carousel g(16);  // Greek, 24
    for (int i = 0; i < 32; ++i) (g.manager().*move)();
    EXPECT_EQ(g.manager().intLanguage, 24);
    EXPECT_EQ(g.shownFlags(), std::vector<std::string>{"Greek"});
    EXPECT_TRUE(g.manager().NameLanguage[24]->activeInHierarchy());
  }
}

TEST(LanguageScreen, EveryPositionShowsOneLanguageWithItsNameAndButton) {
  Carousel s(42);
  ASSERT_TRUE(s.ok);
  ManagerLanguage& m = s.manager();
  ASSERT_EQ(m.ImageLanguage.size(), 32u);
  // Collects the distinct languages. Reaching 32 at the end proves that no language stands twice
  // and none is left out.
  std::set<std::string> seen;
  for (int p = 0; p < 32; ++p) {
    Object* flag = m.ImageLanguage[p];
    const std::string key = fs::path(flag->image->picture).stem().string();
    SCOPED_TRACE("position " + std::to_string(p) + " " + key);
    ASSERT_TRUE(parseLanguageKey(key));
    seen.insert(key);
    EXPECT_EQ(flag->active, p == 0);  // all hidden but the start position
    // The name hangs under its flag, so hiding the flag hides the name and its button with it.
    ASSERT_EQ(m.NameLanguage[p]->parent, flag);
    EXPECT_EQ(m.NameLanguage[p]->getComponent<LanguageName>()->language, key);
    // Counted rather than stopped at the first, so that a second selection button under the same
    // flag fails as well as a missing one.
    int buttons = 0;
    for (Object* child : flag->children)
      if (auto* sel = child->getComponent<LanguageSelection>()) {
        ++buttons;
        // Exactly the flag of the language on show may be ticked. With another one ticked as well,
        // the button could store a language other than the one the user sees.
        for (int k = 0; k < kLanguageCount; ++k)
          EXPECT_EQ(sel->flag(static_cast<LanguageKey>(k)), kLanguageNames[k] == key);
        EXPECT_EQ(sel->Image_Load->getComponent<PanelShadow>()->NameScene, "MenuScreen");
        EXPECT_EQ(child->getComponent<Language>()->texts[0], "Confirm your choice");
      }
    EXPECT_EQ(buttons, 1);
  }
  EXPECT_EQ(seen.size(), 32u);
  // Names are shown in their own language, Arabic shaped only when a shaper is wired.
  EXPECT_EQ(m.NameLanguage[24]->label->text, "Ελληνικά");
}

TEST(LanguageScreen, FileIsWhatItsGeneratorWrites) {
  // Needs python3 on the path. The script runs with --check and reports a difference through its
  // exit status, which is 0 when the screen file matches.
  const std::string cmd = "python3 '" CT_SOURCE_DIR "/tools/make_language_screen.py' --check";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << "run tools/make_language_screen.py";
}

// ---- configuration checks ------------------------------------------------------------------------

TEST(LocalizationChecks, RefuseScreensThatCannotWork) {
  const Json names = positionIds(), shortList = positionIds(2);
  // Each case holds one mistake and a piece of the message it must cause; the rest of the message
  // may vary. The numbers sit on the limits: the table's rows run from 0 to 33, so NameT 34 is the
  // first refused, and positions run from 0 to 31, so 32 and -1 are refused.
  struct Case {
    Json objects;
    std::string error;
  } cases[] = {
      {{{"L", {{"label", Json::object()}, {"components", {{"Language", {{"LanguageEnglish", "Back"}}}}}}}}, "MyText is unset"},
      {{{"L", {{"components", {{"Language", {{"MyText", "L"}}}}}}}}, "MyText 'L' has no text label"},
      {{{"L", label("L", {{"NameT", 34}})}}, "NameT is 34"},
      {{{"L", label("L", {{"LDanish", {"a", "b"}}})}}, "LDanish holds 2 slots"},
      {{{"L", label("L", {{"text", "Confirm your choise"}})}}, "Language.text: no text \"Confirm your choise\""},
      {{{"L", label("L", {{"text", 7}})}}, "Language.text: expected the English text"},
      {{{"B", {{"components", {{"LanguageSelection", {{"English", true}}}}}}}}, "Image_Load is unset"},
      {{{"O", Json::object()}, {"B", {{"components", {{"LanguageSelection", {{"Image_Load", "O"}}}}}}}},
       "Image_Load 'O' carries no PanelShadow"},
      {carousel({{"NameLanguage", shortList}, {"ImageLanguage", names}}), "NameLanguage holds 2 objects"},
      {carousel({{"NameLanguage", names}}), "ImageLanguage holds 0 objects"},
      {carousel({{"NameLanguage", names}, {"ImageLanguage", names}, {"intLanguage", 32}}), "intLanguage is 32"},
      {carousel({{"NameLanguage", names}, {"ImageLanguage", names}, {"intLanguage", -1}}), "intLanguage is -1"},
      {{{"N", {{"label", Json::object()}, {"components", {{"LanguageName", {{"language", "Arabic"}}}}}}}},
       "language 'Arabic' is no language key"},
  };
  for (const Case& c : cases) {
    LocApp a(c.objects);
    auto errors = a.loadErrors();
    std::string all;
    for (auto& e : errors) all += e + "\n";
    EXPECT_NE(all.find(c.error), std::string::npos) << "expected \"" << c.error << "\" in:\n" << all;
    // Reporting an error is not enough: the loader must hand back no screen, so that nothing half
    // configured can run.
    EXPECT_FALSE(a.rt().loader().load("Main").screen);  // refused whole
  }
  // The good configurations load.
  LocApp good(carousel({{"NameLanguage", names}, {"ImageLanguage", names}, {"intLanguage", 31}}));
  // Position 31 is the highest allowed, the neighbour of the 32 refused above.
  EXPECT_TRUE(good.loadErrors().empty());
}

// ---- the shipped data --------------------------------------------------------------------------

TEST(UiTextTable, HoldsTheKeysAndTheTextsTheAppIsKnownBy) {
  // The order matters as much as the texts, because NameT is a row number: inserting or moving a
  // row would make configured numbers point at other texts.
  const std::vector<std::string> keys = {
      "Confirm your choice", "Back",
      "We ask you to forgive us if you find mistakes in words or the meaning of a sentence is not clear to you.",
      "A warning", "Quit", "No, thanks", "BACK", "LANGUAGE", "OTHER GAMES", "Agree", "Yes", "Start testing",
      "Leave a review", "Go to Twitter", "Privacy Policy", "PRIVACY POLICY", "TERMS AND CONDITIONS", "SETTINGS",
      "To use this application, you agree to the privacy policy of this application.",
      "If you liked the test, please rate our app on Google Play!",
      "We are also happy to inform you that there are still many tests for you! Would you like to see our tests?",
      "If you want to know the news about the release of new applications, then follow us on Twitter!",
      "This app contains ads. With the help of advertising, we can develop new applications for you!",
      "Created by Tavrenix", "Advertisement", "Rate the app", "Our tests", "News", "I DON'T KNOW",
      "Take the test again", "Menu", "Not", "Yes", "Test result"};
  // Asserted first because the loop indexes the table by the length of this list.
  ASSERT_EQ(table().rows().size(), keys.size());
  for (size_t r = 0; r < keys.size(); ++r) EXPECT_EQ(table().rows()[r].key, keys[r]) << "row " << r;

  using L = LanguageKey;
  // One entry per added language, in the order of the language keys from Danish on. The loop below
  // indexes both this list and `credit` up to kAddedLanguageCount, so a new language needs an
  // entry in each.
  const std::vector<std::string> yes = {"Ja",   "Ja",  "Ja",  "Ano",  "Joo",  "tak",  "Ja",   "نعم",  "Já",   "Sea",  "是的",
                                        "Ya",   "Ναί", "ใช่", "đúng", "Igen", "Да",   "Áno",  "Taip", "Da",   "da"};
  const std::vector<std::string> credit = {
      "Skabt af Tavrenix",        "Gemaakt door Tavrenix", "Skapt av Tavrenix",         "Vytvořil Tavrenix",
      "Tekijä: Tavrenix",         "Stworzony przez Tavrenix", "Skapad av Tavrenix",     "تم إنشاؤها بواسطة Tavrenix",
      "Búið til af Tavrenix",     "Cruthaithe ag Tavrenix", "由 Tavrenix 创建",           "Dibuat oleh Tavrenix",
      "Δημιουργήθηκε από Tavrenix", "สร้างโดย Tavrenix",      "Tạo bởi Tavrenix",          "Készítette: Tavrenix",
      "Създадено от Tavrenix",    "Vytvoril Tavrenix",     "Sukūrė Tavrenix",           "Ustvaril Tavrenix",
      "Creat de Tavrenix"};
  for (int i = 0; i < kAddedLanguageCount; ++i) {
    const auto lang = static_cast<LanguageKey>(kCoreLanguageCount + i);
    EXPECT_EQ(cell(10, lang), yes[i]) << name(lang);
    // Rows 10 and 32 share the key "Yes" and must hold the same texts. The content check refuses a
    // repeated key whose texts differ.
    EXPECT_EQ(cell(32, lang), yes[i]) << name(lang);
    EXPECT_EQ(cell(23, lang), credit[i]) << name(lang);
  }
  struct Quoted {
    int row;
    L lang;
    std::string text;
  } quoted[] = {
      {0, L::Danish, "Bekræft dit valg"}, {1, L::Thai, "กลับ"},          {6, L::Thai, "กลับ"},
      {14, L::Arabian, "سياسة خاصة"},     {15, L::Arabian, "سياسة خاصة"}, {14, L::Chinese, "隐私政策"},
      {15, L::Chinese, "隐私政策"},        {14, L::Thai, "นโยบายความเป็นส่วนตัว"}, {15, L::Thai, "นโยบายความเป็นส่วนตัว"},
      {30, L::Danish, "Menu"},            {30, L::Dutch, "Menu"},         {30, L::Polish, "Menu"},
      {11, L::Norwegian, "Start testing"}, {6, L::Icelandic, "Aftur"},    {1, L::Slovak, "späť"},
      {27, L::Hungarian, "hírek"},
  };
  for (const Quoted& q : quoted) EXPECT_EQ(cell(q.row, q.lang), q.text) << "row " << q.row << " " << name(q.lang);
  // Only those four entries repeat their key.
  int equalToKey = 0;
  for (auto& row : table().rows())
    for (auto& t : row.texts) equalToKey += t == row.key;
  // The four are "Menu" in Danish, Dutch and Polish and "Start testing" in Norwegian, all quoted
  // above. A higher count means that an English text was left in place of a translation.
  EXPECT_EQ(equalToKey, 4);
}

TEST(LocalizationContent, ShippedDataPassesTheContentCheck) {
  std::vector<std::string> problems;
  checkLocalizationContent(CT_SOURCE_DIR, problems);
  std::string all;
  for (auto& p : problems) all += p + "\n";
  EXPECT_TRUE(problems.empty()) << all;
}

// A data folder with copies of the localization data, one of them changed.
struct DataCopy {
  DataCopy() {
    // mkdtemp writes the unique ending over the X characters, so the template has to be a writable
    // array and not a pointer to a literal.
    char tmpl[] = "/tmp/careertests-loc-XXXXXX";
    dir = ::mkdtemp(tmpl);
    fs::create_directories(fs::path(dir) / "content/strings");
    for (const char* f : {"content/ui_text_table.json", "content/language_names.json", "content/strings/interface.json"})
      fs::copy_file(fs::path(CT_SOURCE_DIR) / f, fs::path(dir) / f);
  }
  // The folder goes with the object, so a DataCopy must not be copied: the first one destroyed
  // would remove the other's files.
  ~DataCopy() { fs::remove_all(dir); }
  void edit(const std::string& file, const std::function<void(Json&)>& change) {
    Json doc = readJsonFile(dir + "/" + file);
    change(doc);
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before problems() reads it.
    std::ofstream(dir + "/" + file) << doc.dump(2);
  }
  std::string problems() {
    std::vector<std::string> p;
    checkLocalizationContent(dir, p);
    std::string all;
    for (auto& s : p) all += s + "\n";
    return all;
  }
  std::string dir;
};

TEST(LocalizationContent, CheckFindsBrokenTexts) {
  const std::string tableFile = "content/ui_text_table.json", catalog = "content/strings/interface.json";
  // Builds a change that sets one cell of the table. The captures are by value because the change
  // runs long after this call has returned.
  auto cellOf = [](int row, const char* lang, std::string text) {
    return [=](Json& t) { t["rows"][row][lang] = text; };
  };
  struct Case {
    std::string file;
    std::function<void(Json&)> change;
    std::string problem;
  } cases[] = {
      {tableFile, cellOf(5, "Danish", "Nej tak "), "row 5 \"No, thanks\": Danish ends with a blank"},
      {tableFile, cellOf(9, "Thai", ""), "row 9 \"Agree\": Thai is empty"},
      {tableFile, cellOf(3, "Polish", "<b>Ostrzeżenie</b>"), "Polish holds markup"},
      {tableFile, cellOf(3, "Polish", "Ostrze&#380;enie"), "Polish holds markup"},
      {tableFile, cellOf(4, "Greek", "Exit"), "Greek holds a letter of another script ('E')"},
      {tableFile, cellOf(13, "Chinese", "前往 Twitter"), "Chinese holds a letter of another script ('T')"},
      {tableFile, cellOf(7, "Arabian", "ﺍﻟﻠﻐﺔ"), "Arabian holds Arabic presentation forms"},
      {tableFile, cellOf(4, "Greek", "\uFEFFΈξοδος"), "Greek holds a control or replacement character"},
      {tableFile, cellOf(32, "Swedish", "Japp"), "row 32 \"Yes\": repeats the key of row 10 with other texts"},
      {tableFile, [](Json& t) { t["rows"].erase(33); }, "content/ui_text_table.json: rows: expected a list of 34 rows"},
      {tableFile, [](Json& t) { t["columns"][0] = "Dansk"; }, "content/ui_text_table.json: columns[0]: expected \"Danish\""},
      {catalog, [](Json& c) { c["Back"].erase("Hindi"); }, "\"Back\": no text in Hindi"},
      {catalog, [](Json& c) { c["Close"].erase("Irish"); }, "\"Close\": no text in Irish"},
      {catalog, [](Json& c) { c["Back"]["Danish"] = "Tilbage"; }, "Danish is never shown"},
      {catalog, [](Json& c) { c["Back"]["Klingon"] = "x"; }, "unknown language 'Klingon'"},
      {catalog, [](Json& c) { c["Back"]["English"] = "Go back"; }, "the English text must equal the entry's key"},
      {catalog, [](Json& c) { c["Start"]["Russian"] = "Start"; }, "Russian has no letter of its own script"},
      {"content/language_names.json", [](Json& n) { n["Hindi"] = "Hindi"; }, "Hindi holds a letter of another script"},
  };
  for (const Case& c : cases) {
    DataCopy d;
    // The unchanged copy must report nothing, so that what is found afterwards comes from the
    // edit. Each case takes a fresh copy, which keeps the edits from adding up.
    ASSERT_EQ(d.problems(), "");
    d.edit(c.file, c.change);
    const std::string found = d.problems();
    // Looks for the expected problem among those found, since one edit may break more than one
    // rule.
    EXPECT_NE(found.find(c.problem), std::string::npos) << "expected \"" << c.problem << "\" in:\n" << found;
  }
}

// Han characters take the forms of the stored language: Japanese and Korean have faces of their
// own; every other language, and none, draws them in the Simplified Chinese face.
TEST(HanText, TheStoredLanguagePicksTheFaceThatDrawsIt) {
  testing::TempData data;
  data.writeScreen("Main", R"({"objects": {"Camera": {"camera": {}},
    "Han": {"rect": [0, 0, 1080, 800], "label": {"text": "直骨令次化返写", "size": 200, "bestFit": false, "color": [1, 1, 1]}}}})");
  std::map<std::string, std::string> frames;  // stored language -> captured PNG
  // The empty entry runs with no language stored at all. Each pass builds its own settings, front
  // end and runtime, so no face chosen for one language can carry over to the next.
  for (const std::string stored : {"", "Chinese", "English", "Japanese", "Korean"}) {
    MemorySettingsStore settings;
    if (!stored.empty()) settings.set(kLanguageSetting, stored);
    ClassRegistry registry;
    registerAllTypes(registry);
    SdlFrontEndOptions fo;
    fo.headless = true;
    fo.dataDir = data.dir();
    SdlFrontEnd fe(fo);
    RuntimeOptions opt;
    opt.dataDir = data.dir();
    opt.settings = &settings;
    // The runtime works with the settings and the front end through these pointers, so both are
    // declared before it and outlive it within the pass.
    opt.frontEnd = &fe;
    opt.echoLog = false;
    useStoredLanguageForHanText(opt);
    Runtime rt(registry, opt);
    ASSERT_TRUE(rt.start("Main"));
    const std::string path = data.dir() + "/frame.png";
    ASSERT_TRUE(rt.capture(path));
    std::ifstream in(path, std::ios::binary);
    // The next pass writes to the same path, so the bytes are taken into memory here.
    frames[stored].assign(std::istreambuf_iterator<char>(in), {});
    // Two empty captures would compare as equal, so the size is checked before any comparison.
    ASSERT_GT(frames[stored].size(), 1000u) << stored;
  }
  // Compared as booleans: a failure should not print two PNG files.
  EXPECT_TRUE(frames[""] == frames["Chinese"]);
  // Equal pictures can be compared as whole files because the same pixels written by the same
  // encoder give the same bytes.
  EXPECT_TRUE(frames["English"] == frames["Chinese"]);
  EXPECT_FALSE(frames["Japanese"] == frames["Chinese"]);
  EXPECT_FALSE(frames["Korean"] == frames["Chinese"]);
  // Differing from the Chinese face is not enough: Japanese and Korean could still share one face
  // between them.
  EXPECT_FALSE(frames["Japanese"] == frames["Korean"]);
}

}  // namespace
}  // namespace ct
