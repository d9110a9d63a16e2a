// The test engine on the shipped test screens: display, counter, colours, scoring, bands, the
// end of a test, and the variants (category test, questionnaire, eleven-language tests).
#include <gtest/gtest.h>

#include "engine/counter_format.h"
#include "engine/test_engine.h"
#include "support/test_support.h"

namespace ct {
namespace {

using testing::TestApp;

// Starts one shipped screen in a test app, draws its first frame and finds the engine on it by
// class, which these screens name like themselves. Each test then presses buttons through `t`,
// lets `frame()` run and reads labels, colour and counts back. The screen inside `app` holds the
// engine, so `t` is good only while this Rig's screen is.
struct Rig {
  TestApp app;
  TestEngine* t = nullptr;
  explicit Rig(const std::string& screen, const std::string& language = "English") {
    // The language has to be stored before the screen starts, so that the first frame is already
    // drawn in it. An empty string leaves the setting as the app has it.
    if (!language.empty()) app.settings.set("Language", language);
    std::string why;
    // EXPECT is used because gtest's ASSERT macros return from the function, which a constructor
    // does not allow; a screen that fails to start is reported and the test goes on.
    EXPECT_EQ(app.run("start " + screen + "\nframes 1\n", &why), 0) << screen << ": " << why;
    t = dynamic_cast<TestEngine*>(app.screen().componentOfClass(screen));
  }
  // Presses change the engine's counts at once, but the tests read labels, panels and background
  // only after a frame has run.
  void frame() { app.rt->frame(1.0f / 60.0f); }
  std::string text(Object* o) { return o->findLabel()->text; }
  // Answers `scoring` questions with the button the key asks for, the rest without scoring.
  void scoreThenSkip(int scoring, int total) {
    // With (9, 20) on Test1, nine questions are answered as the key asks and eleven are passed
    // over, so the score is 9 after 20 advances. A frame follows each advance, as in play, so the
    // display goes through each question in turn.
    for (int i = 0; i < total; ++i) {
      // The mark is looked up by the engine's own question index, not by `i`, because a test may
      // start after index 0. It is copied before the press, since the press moves the index. The
      // key needs an entry for skipped questions too, as it is read for them as well.
      const std::string mark = t->Answer[t->IntQuestion];
      if (i < scoring) {
        if (mark == "+") t->Yes();
        else if (mark == "-") t->Not();
        else t->DontQ();
      } else {
        t->NextQuestion();
      }
      frame();
    }
  }
  Color background() { return app.screen().mainCamera()->camera->background; }
};

TEST(ResultBands, TheLastHoldingBandWinsAndGapsKeepOrTakeTheBandBelow) {
  // A band is a lowest score, a highest score and the result; a missing bound leaves that side
  // open. `gap` has no band for 11, and `overlap` has two for 5.
  const std::vector<ResultBand> programmer = {{std::nullopt, 8, 0}, {9, 16, 1}, {17, std::nullopt, 2}};
  const std::vector<ResultBand> gap = {{0, 5, 0}, {6, 10, 1}, {12, std::nullopt, 2}};
  const std::vector<ResultBand> overlap = {{std::nullopt, 5, 0}, {5, 10, 1}, {11, std::nullopt, 2}};
  struct Case {
    const std::vector<ResultBand>* bands;
    int score;
    bool mend;
    int want;
  } cases[] = {{&programmer, 0, false, 0}, {&programmer, 8, false, 0},  {&programmer, 9, false, 1},
               {&programmer, 16, false, 1}, {&programmer, 17, false, 2}, {&programmer, 20, false, 2},
               {&gap, 11, false, 0},        {&gap, 11, true, 1},          {&gap, 12, true, 2},
               {&overlap, 5, false, 1},     {&overlap, 4, false, 0},      {&overlap, 11, false, 2}};
  // For 11 in `gap`, 0 is expected without mending, the value passed in as third argument, and 1
  // with mending, the result of the band 6 to 10 below it. For 5 in `overlap` both the first and
  // second band hold, and the later gives 1.
  for (auto& c : cases) EXPECT_EQ(resultForScore(*c.bands, c.score, 0, c.mend), c.want) << c.score;
}

// Three forms are covered: word and connector ("QUESTION 3 OF 20"), word and slash ("SORU 1/20"),
// and bare numbers ("3/20"). The Russian 175 of 174 shows that a number past the total is printed
// as it is, which happens once a test has ended.
TEST(Counter, PrefixAndConnectorDependOnTheLanguageAlone) {
  struct Case {
    LanguageKey k;
    int n, total;
    const char* want;
  } cases[] = {{LanguageKey::English, 3, 20, "QUESTION 3 OF 20"},  {LanguageKey::Spanish, 1, 20, "PREGUNTA 1 DE 20"},
               {LanguageKey::French, 20, 20, "QUESTION 20 SUR 20"}, {LanguageKey::Portuguese, 3, 15, "PERGUNTA 3 DE 15"},
               {LanguageKey::German, 1, 14, "FRAGE 1 VON 14"},     {LanguageKey::Italian, 3, 20, "DOMANDA 3 DI 20"},
               {LanguageKey::Japanese, 3, 20, "質問 3/20"},        {LanguageKey::Korean, 20, 20, "질문 20/20"},
               {LanguageKey::Russian, 175, 174, "ВОПРОС 175 ИЗ 174"}, {LanguageKey::Turkish, 1, 20, "SORU 1/20"},
               {LanguageKey::Hindi, 3, 20, "3/20"},                {LanguageKey::Arabian, 3, 20, "3/20"},
               {LanguageKey::Thai, 20, 20, "20/20"},               {LanguageKey::Romanian, 1, 30, "1/30"}};
  for (auto& c : cases) EXPECT_EQ(counterLabel(c.k, c.n, c.total), c.want);
}

// Numbers a content file cannot mean (they size the tables the screen start fills), keys it does
// not know and values of the wrong kind refuse the file with one line naming it, the place in it
// and what was expected, instead of reaching the engine.
TEST(TestContent, BadParamsRefuseTheFileNamingThePlace) {
  // Each file is {"params": {<params>}<rest>}.
  const struct {
    // Some values are chosen to slip through a careless conversion: 4294967301 is 2^32 + 5 and
    // would become 5 if cut to 32 bits, 1e39 is finite as a double but too large for a float, and
    // 2e10 is a whole number yet over the limit of 10000.
    const char* params;
    const char* rest;
    const char* want;
  } cases[] = {
      {R"("questionLimit": 15, "counterTotal": 15, "resultSlots": -1)", "",
       "params.resultSlots: expected a whole number from 0 to 10000"},
      {R"("questionLimit": 2e10, "counterTotal": 15)", "", "params.questionLimit: expected a whole number from 0 to 10000"},
      {R"("questionLimit": 15, "counterTotal": 15, "bands": [{"from": 0, "to": 1.5, "result": 0}])", "",
       "params.bands[0].to: expected a whole number within 32 bits"},
      {R"("questionLimit": 15, "counterTotal": 15, "bands": [{"from": 4294967301, "to": 1, "result": 0}])", "",
       "params.bands[0].from: expected a whole number within 32 bits"},
      {R"("questionLimit": 15, "counterTotal": 15, "colours": [[1, 0, 0]])", "", "params: unknown key 'colours'"},
      {R"("questionLimit": 15, "counterTotal": 15, "colors": [[1e39, 0, 0]])", "",
       "params.colors[0][0]: expected a finite number"},
      {R"("questionLimit": 15, "counterTotal": 15, "colors": [[1, 0]])", "", "params.colors[0]: expected a colour"},
      {R"("questionLimit": 20, "firstQuestionIndex": 25, "counterTotal": 20)", "",
       "params.firstQuestionIndex: expected a whole number below questionLimit (20)"},
      {R"("counterTotal": 20)", "", "params.questionLimit: missing"},
      {R"("questionLimit": 15, "counterTotal": 15)", R"(, "questions": {"English": ["a", 7]})",
       "questions.English[1]: expected a string"},
      {R"("questionLimit": 15, "counterTotal": 15)", R"(, "questions": {"Klingon": []})",
       "questions.Klingon: 'Klingon' is no language key"},
      {R"("questionLimit": 15, "counterTotal": 15)", R"(, "answers": {})", "unknown key 'answers'"},
  };
  testing::TempData d;
  // Each case gets its own file name, so the name in the error also shows that the message is
  // about this file.
  int n = 0;
  for (auto& c : cases) {
    const std::string file = "bad/content" + std::to_string(n++) + ".json";
    // The params object is closed before `rest` is added, so a `rest` that is not empty must begin
    // with a comma to keep the JSON valid.
    d.writeFile(file, std::string(R"({"params": {)") + c.params + "}" + c.rest + "}");
    std::string error;
    EXPECT_EQ(loadTestContent(d.dir(), file, &error), nullptr) << c.params;
    // Only the start of the message is compared: file, place and expectation must come first, and
    // more words may follow.
    EXPECT_EQ(error.rfind(file + ": " + c.want, 0), 0u) << error;
  }
}

TEST(ProgrammerTest, FirstFrameCounterColoursAndTheEnd) {
  Rig r("Test1");
  EXPECT_EQ(r.text(r.t->TextQuestion), r.t->questions[0][0]);
  EXPECT_EQ(r.text(r.t->TextInt), "QUESTION 1 OF 20");
  EXPECT_EQ(r.background(), commonColorCycle()[0]);
  // A value other than 2 is stored first, so the 2 found after the last answer can only have been
  // written by the end of the test.
  r.app.settings.set("App", "3");
  // Nine answers come back to colour 0; colour 9 never shows.
  for (int i = 1; i <= 19; ++i) {
    r.t->NextQuestion();
    r.frame();
    // After 8 advances the colour is 8, after 9 it is 0 again, and after 19 it is 1.
    EXPECT_EQ(r.background(), commonColorCycle()[i % 9]) << i;
  }
  EXPECT_EQ(r.text(r.t->TextInt), "QUESTION 20 OF 20");
  EXPECT_TRUE(r.t->Q1->activeInHierarchy());
  r.t->NextQuestion();  // the 20th advance ends the test with score 0
  r.frame();
  EXPECT_EQ(r.t->AA, 0);
  EXPECT_EQ(r.app.settings.get("App"), "2");
  EXPECT_FALSE(r.t->Q1->activeInHierarchy());
  EXPECT_FALSE(r.t->Q2->activeInHierarchy());
  EXPECT_TRUE(r.t->PA->activeInHierarchy());
  EXPECT_TRUE(r.t->PanelAnswer->activeInHierarchy());
  EXPECT_EQ(r.text(r.t->TextInt), "QUESTION 21 OF 20");
  // This test goes on drawing after its end: the index is now 20, so the question list needs a
  // 21st entry, and the counter above reads 21. The fifteen-question tests below keep their last
  // texts instead.
  EXPECT_EQ(r.text(r.t->TextQuestion), r.t->questions[0][20]);
  // 20 answers, and 20 mod 9 is 2.
  EXPECT_EQ(r.background(), commonColorCycle()[2]);
  EXPECT_EQ(r.app.rt->log().lines().back(), "Показ рекламы");
  EXPECT_FALSE(r.app.rt->ads().showing());  // nothing had loaded: the result shows at once
}

TEST(ProgrammerTest, ScoresGiveTheirResults) {
  // The scores are the two edges of each band plus the full 20. Each needs a new Rig, because
  // points add up over a run.
  for (auto [score, want] : {std::pair{0, 0}, {8, 0}, {9, 1}, {16, 1}, {17, 2}, {20, 2}}) {
    Rig r("Test1");
    r.scoreThenSkip(score, 20);
    EXPECT_EQ(r.t->AnswerInt, score);
    EXPECT_EQ(r.t->AA, want) << score;
    EXPECT_EQ(r.text(r.t->AnswerTextBird), r.t->results[0][want]);
  }
}

TEST(ProgrammerTest, OnlyTheMarkOfThePressedButtonScores) {
  Rig r("Test1");
  // Yes scores on "+" alone and the don't-know button on "?". Not on "+" earns nothing, Yes on "+"
  // and DontQ on "?" earn one each, and Yes on the word "Yes" earns nothing: 2 points, while all
  // four presses move on to question index 4.
  r.t->Answer[0] = "+";
  r.t->Answer[1] = "+";
  r.t->Answer[2] = "?";
  r.t->Answer[3] = "Yes";
  r.t->Not();
  EXPECT_EQ(r.t->AnswerInt, 0);
  r.t->Yes();
  r.t->DontQ();
  r.t->Yes();
  EXPECT_EQ(r.t->AnswerInt, 2);
  EXPECT_EQ(r.t->IntQuestion, 4);
}

TEST(ProgrammerTest, LanguagesSwitchMidTestArabicIsShapedAndJapaneseSetsSize25) {
  Rig r("Test1");
  r.t->NextQuestion();
  r.t->NextQuestion();
  r.frame();
  TextLabel* result = r.t->AnswerTextBird->findLabel();
  // The size the screen itself gives the result label, noted under English, so that the switch to
  // Russian can be shown to leave it alone.
  const float configured = result->minSize;
  r.app.settings.set("Language", "Russian");
  r.frame();
  EXPECT_EQ(r.text(r.t->TextInt), "ВОПРОС 3 ИЗ 20");
  EXPECT_EQ(r.text(r.t->TextQuestion), r.t->questions[index(LanguageKey::Russian)][2]);
  EXPECT_EQ(result->minSize, configured);
  for (const char* lang : {"Japanese", "Korean"}) {
    Rig j("Test1", lang);
    EXPECT_EQ(j.t->AnswerTextBird->findLabel()->minSize, 25.0f) << lang;
  }
  // Arabic: question and result shaped from the stored texts, once, in every frame; the counter
  // never. Question 2 holds a hamza, which the display form keeps in its base form.
  r.app.settings.set("Language", "Arabian");
  const int ar = index(LanguageKey::Arabian);
  // The second frame matters: text that was shaped again from its own display form, rather than
  // from the stored text, would differ from a single shaping.
  for (int i = 0; i < 2; ++i) {
    r.frame();
    EXPECT_EQ(r.text(r.t->TextInt), "3/20");
    EXPECT_FALSE(r.t->TextInt->findLabel()->displayForm);
    EXPECT_EQ(r.text(r.t->TextQuestion), r.app.shaper.shape(r.t->questions[ar][2]));
    EXPECT_NE(r.text(r.t->TextQuestion).find("\u0621"), std::string::npos);
    EXPECT_TRUE(r.t->TextQuestion->findLabel()->displayForm);
    EXPECT_EQ(result->text, r.app.shaper.shape(r.t->results[ar][r.t->AA]));
    EXPECT_TRUE(result->displayForm);
  }
  // Stored values that are no key change nothing.
  for (const char* v : {"", "english", "Arabic"}) {
    // Keys match exactly: "english" fails on its case, and "Arabic" because the key is "Arabian".
    // A fall back to English would show "QUESTION 3 OF 20", so "3/20" proves that the last good
    // language stays.
    r.app.settings.set("Language", v);
    r.frame();
    EXPECT_EQ(r.text(r.t->TextInt), "3/20") << v;
  }
}

TEST(ProgrammerTest, PressesPastTheKeyChangeNothing) {
  Rig r("Test1");
  // The key now ends at index 2 while the test still has questions left. After three advances the
  // index is 3, the first without a mark, so a press has to be checked against the key's length
  // and not just against the number of questions.
  r.t->Answer.resize(3);
  r.t->NextQuestion();
  r.t->NextQuestion();
  r.t->NextQuestion();
  const int before = r.t->IntQuestion;
  r.t->Yes();
  r.t->Not();
  r.t->DontQ();
  EXPECT_EQ(r.t->IntQuestion, before);
}

TEST(FifteenQuestionTests, CountersBandsAndTheFrozenDisplayAfterTheEnd) {
  struct Case {
    const char* test;
    const char* firstCounter;
    int asked;
  } cases[] = {{"Test2", "QUESTION 1 OF 15", 15}, {"Test3", "QUESTION 1 OF 14", 14},
               {"Test4", "QUESTION 1 OF 14", 14}, {"Test5", "QUESTION 1 OF 15", 15},
               {"Test6", "QUESTION 1 OF 15", 15}, {"Test17", "QUESTION 1 OF 15", 15}};
  for (auto& c : cases) {
    Rig r(c.test);
    EXPECT_EQ(r.text(r.t->TextInt), c.firstCounter) << c.test;
    const int first = r.t->IntQuestion;
    EXPECT_EQ(r.text(r.t->TextQuestion), r.t->questions[0][first]) << c.test;
    // One advance short of the end, for example 14 of 15, so the last question is still on screen
    // when its texts are noted.
    r.scoreThenSkip(0, c.asked - 1);
    // Copies are taken before the final advance, because that advance must hide the buttons yet
    // leave both labels as they were.
    const std::string lastQuestion = r.text(r.t->TextQuestion), lastCounter = r.text(r.t->TextInt);
    EXPECT_TRUE(r.t->Q1->activeInHierarchy()) << c.test;
    r.t->NextQuestion();
    r.frame();
    EXPECT_FALSE(r.t->Q1->activeInHierarchy()) << c.test;
    EXPECT_EQ(r.text(r.t->TextQuestion), lastQuestion) << c.test;
    EXPECT_EQ(r.text(r.t->TextInt), lastCounter) << c.test;
  }
}

TEST(FifteenQuestionTests, ElevenFallsToTheMiddleResultAndFiveOverlapsUp) {
  struct Case {
    const char* test;
    int score, questions, want;
  } cases[] = {{"Test2", 10, 15, 1}, {"Test2", 11, 15, 1}, {"Test2", 12, 15, 2}, {"Test5", 11, 15, 1},
               {"Test3", 11, 14, 1}, {"Test13", 5, 15, 1}, {"Test13", 4, 15, 0}, {"Test12", 7, 20, 0},
               {"Test12", 15, 20, 2}, {"Test10", 8, 15, 0}, {"Test10", 9, 15, 1}};
  // Eleven in Test2 lies in no band and takes result 1 from the band below, while 12 gives 2. Five
  // in Test13 lies in two bands and takes the later one, result 1, while 4 gives 0.
  for (auto& c : cases) {
    Rig r(c.test);
    r.scoreThenSkip(c.score, c.questions);
    EXPECT_EQ(r.t->AnswerInt, c.score) << c.test;
    EXPECT_EQ(r.t->AA, c.want) << c.test << " score " << c.score;
  }
}

// The fifteen-question tests take `Res` and the per-language `TextInt<Language>` arrays ("Danish"
// has none) from their screen and read neither; the other tests have no such fields.
TEST(FifteenQuestionTests, ScreensMaySetResAndCounterTextsThatNothingReads) {
  struct Case {
    const char* test;
    const char* fields;
    const char* problem;  // "" = loads
  } cases[] = {
      {"Test2", R"("Res": ["Q1", "PA"], "TextIntEnglish": ["1 / 15", "2 / 15"], "TextIntRomanian": [])", ""},
      {"Test4", R"("TextIntSpanish": ["x"])", ""},
      {"Test6", R"("Res": [], "TextIntVietnamese": ["x"])", ""},
      {"Test2", R"("TextIntDanish": ["x"])", "Test2.TextIntDanish: unknown field"},
      {"Test7", R"("Res": ["Q1"])", "Test7.Res: unknown field"},
      {"Test1", R"("TextIntEnglish": ["x"])", "Test1.TextIntEnglish: unknown field"},
      {"Test23", R"("TextIntEnglish": ["x"])", "Test23.TextIntEnglish: unknown field"},
  };
  for (const Case& c : cases) {
    testing::TempData d;
    d.writeScreen("MenuScreen", R"({"objects": {}})");  // where the test leads back to
    // The fields under test are merged into the component that the template creates for the class.
    // The key has twenty marks in each case, so the same screen text serves the twenty-question
    // Test1 and the shorter tests.
    d.writeScreen("Main", std::string(R"({"extends": "templates/key_match_test.json",
      "vars": {"testClass": ")") + c.test + R"(", "title": "Designer Test", "answer": ["+", "+", "+", "+", "+",
        "+", "+", "+", "+", "+", "+", "+", "+", "+", "+", "+", "+", "+", "+", "+"]},
      "objects": {"Canvas": {"children": {"Test": {"components": {"${testClass}": {)" + c.fields + "}}}}}}}");
    TestApp app(d.dir());
    app.settings.set("Language", "English");
    std::string errors;
    // Loading alone collects the field errors, so the refused cases are settled here and never
    // started.
    for (auto& e : app.rt->loader().load("Main").errors) errors += e + "\n";
    if (*c.problem) {
      EXPECT_NE(errors.find(c.problem), std::string::npos) << c.test << " " << c.fields << ":\n" << errors;
      continue;
    }
    EXPECT_EQ(errors, "") << c.test << " " << c.fields;
    std::string msg;
    const int status = app.run("start Main\nframes 1\n", &msg);
    ASSERT_EQ(status, 0) << c.test << " " << c.fields << ": " << msg;
    auto& t = app.component<TestEngine>(c.test);
    // Just one Test2 case gets this far, as the one with the Danish field has already left the
    // loop. It shows that names in `Res` become objects of the screen, and that a language the
    // screen does not set keeps its fifteen empty slots.
    if (c.test == std::string("Test2")) {
      ASSERT_EQ(t.Res.size(), 2u);
      EXPECT_EQ(t.Res[0], t.Q1);
      EXPECT_EQ(t.counterTexts[0], (std::vector<std::string>{"1 / 15", "2 / 15"}));
      EXPECT_TRUE(t.counterTexts.back().empty());  // Romanian, the last key: set to no entries
      EXPECT_EQ(t.counterTexts[1].size(), 15u);  // Spanish, as made: fifteen empty slots
      EXPECT_EQ(t.counterTexts[1][14], "");
    }
    // Nothing reads them: the counter and the end are the test's own.
    EXPECT_EQ(t.TextInt->findLabel()->text.rfind("QUESTION 1 OF 1", 0), 0u) << c.test;
    // Fifteen advances end the longest of these tests; Test4 asks 14 and gets one more, which must
    // leave the end state as it is.
    for (int i = 0; i < 15; ++i) t.NextQuestion();
    app.rt->frame(1.0f / 60.0f);
    EXPECT_TRUE(t.PanelAnswer->activeInHierarchy()) << c.test;
    EXPECT_TRUE(t.Q1 && !t.Q1->activeInHierarchy()) << c.test;
    EXPECT_TRUE(t.PA->activeInHierarchy()) << c.test;
  }
}

TEST(FifteenQuestionTests, AnUnknownLanguageRunsToTheEndOnTheConfiguredTexts) {
  // "Klingon" is no language key, so the question label keeps the text set in the screen file,
  // while scoring, the result and the stored stage work as in any language.
  Rig r("Test2", "Klingon");
  const std::string configured = r.text(r.t->TextQuestion);
  r.scoreThenSkip(15, 15);
  EXPECT_EQ(r.text(r.t->TextQuestion), configured);
  EXPECT_EQ(r.t->AA, 2);
  EXPECT_EQ(r.app.settings.get("App"), "2");
}

TEST(CategoryTest, MarksMoveCategoriesAndEveryTopCategoryIsShown) {
  Rig r("ScriptTest");
  // With "A3+", Yes takes A[2] from 0 to 2 and Not takes it back to 0. The third mark, "a3", is
  // lower case and without a sign, and must move none of the five.
  r.t->Answer[0] = "A3+";
  r.t->Answer[1] = "A3+";
  r.t->Answer[2] = "a3";
  r.t->Yes();
  EXPECT_EQ(r.t->A[2], 2);
  r.t->Not();
  EXPECT_EQ(r.t->A[2], 0);
  r.t->Yes();
  EXPECT_EQ((std::array<int, 5>{r.t->A[0], r.t->A[1], r.t->A[2], r.t->A[3], r.t->A[4]}), (std::array<int, 5>{}));

  // Ties show each of the top ones, so five zeros show all five. In the last case -3 is the
  // highest and is shown alone, which fails if the search for the maximum starts from 0.
  struct Case {
    std::array<int, 5> scores;
    std::array<bool, 5> shown;
  } cases[] = {{{4, 7, 7, 2, 0}, {false, true, true, false, false}},
               {{0, 0, 0, 0, 0}, {true, true, true, true, true}},
               {{-3, -5, -4, -6, -8}, {true, false, false, false, false}}};
  for (auto& c : cases) {
    Rig s("ScriptTest");
    // The scores are written directly and the test is then run to its end with NextQuestion, which
    // leaves them unchanged.
    for (int k = 0; k < 5; ++k) s.t->A[k] = c.scores[k];
    for (int i = 0; i < 30; ++i) {
      s.t->NextQuestion();
      s.frame();
    }
    for (int k = 0; k < 5; ++k) EXPECT_EQ(s.t->Res[k]->activeInHierarchy(), c.shown[k]) << k;
    EXPECT_EQ(s.text(s.t->TextInt), "QUESTION 31 OF 30");
    // The counter moves on to 31, but the question label stays on the last question, index 29.
    EXPECT_EQ(s.text(s.t->TextQuestion), s.t->questions[0][29]);
    EXPECT_EQ(s.app.settings.get("App"), "2");
    EXPECT_TRUE(s.app.rt->log().lines().empty());  // no advertisement
    s.t->Yes();  // past the key: nothing
    EXPECT_EQ(s.t->IntQuestion, 30);
  }
}

TEST(Questionnaire, TalliesTheKeyItWritesAndLeavesTheStageAlone) {
  Rig r("ScriptTest1", "Russian");
  // The key counts from 1 to 29 and starts over: 28 mod 29 and 173 mod 29 are both 28, which is
  // written as "29".
  EXPECT_EQ(r.t->Answer[28], "29");
  EXPECT_EQ(r.t->Answer[173], "29");
  r.app.settings.set("App", "3");
  for (int i = 0; i < 174; ++i) {
    // 141 and 170 both leave 25 when divided by 29, so they add two to A[25]; 28 adds one to
    // A[28]. No frame runs in between, since the tally depends on the presses alone.
    if (i == 141 || i == 170 || i == 28) r.t->Yes();
    else r.t->NextQuestion();
  }
  EXPECT_EQ(r.t->A[25], 2);
  EXPECT_EQ(r.t->A[28], 1);
  r.frame();
  EXPECT_EQ(r.text(r.t->TextInt), "ВОПРОС 175 ИЗ 174");
  EXPECT_TRUE(r.t->PA->activeInHierarchy());
  EXPECT_FALSE(r.t->Q1->activeInHierarchy());
  EXPECT_EQ(r.app.settings.get("App"), "3");

  Rig all("ScriptTest1", "English");
  for (int i = 0; i < 174; ++i) all.t->Yes();
  // 174 questions over 29 categories are 6 each, so answering Yes throughout gives 6 everywhere.
  for (int k = 0; k < 29; ++k) EXPECT_EQ(all.t->A[k], 6) << k;

  // "No" takes one off the question's category, below zero too.
  Rig none("ScriptTest1", "English");
  for (int i = 0; i < 174; ++i) none.t->Not();
  for (int k = 0; k < 29; ++k) EXPECT_EQ(none.t->A[k], -6) << k;
}

TEST(ElevenLanguageTests, MendedBandsAndAddedLanguagesLeaveTheLabels) {
  // The result changes at 10 and at 18 only; the scores just below each step, 8 and 9 or 16 and
  // 17, must stay with the lower result.
  for (auto [score, want] : {std::pair{7, 0}, {8, 0}, {9, 0}, {10, 1}, {15, 1}, {16, 1}, {17, 1}, {18, 2}}) {
    Rig r("Test24");
    r.scoreThenSkip(score, 20);
    EXPECT_EQ(r.t->AA, want) << score;
  }
  Rig d("Test25", "Danish");
  const std::string configured = d.text(d.t->TextQuestion);
  d.t->NextQuestion();
  d.frame();
  // Danish is a language key, yet here the label keeps the screen's own text after an advance. The
  // background still moves to colour 1, so the advance itself did take place.
  EXPECT_EQ(d.text(d.t->TextQuestion), configured);
  EXPECT_EQ(d.background(), commonColorCycle()[1]);
}

}  // namespace
}  // namespace ct

namespace ct {
namespace {

// The result that each band edge earns in every key-match test of the catalogue, as the tests
// are described; not derived from the bands the engine reads, so a wrong band shows here.
using ScoreResults = std::vector<std::pair<int, int>>;
// Pairs of score and expected result, lowest score first. The last score must be the number of
// questions asked, which the test below checks, so a test that changes its length needs its list
// changed too.
const ScoreResults kLowMiddleHigh = {{0, 0}, {4, 0}, {5, 1}, {10, 1}, {11, 2}, {15, 2}};
// Eleven lies between the bands; these tests give it the band below.
const ScoreResults kMendedEleven = {{0, 0}, {5, 0}, {6, 1}, {10, 1}, {11, 1}, {12, 2}, {15, 2}};
// The same bands for tests that ask 14 questions, so the top edge is 14 instead of 15.
const ScoreResults kMendedElevenOf14 = {{0, 0}, {5, 0}, {6, 1}, {10, 1}, {11, 1}, {12, 2}, {14, 2}};
// The test below walks through this table and nothing else, so a new key-match test is covered
// only once it has a row here.
const std::pair<const char*, ScoreResults> kBandEdges[] = {
    {"Test1", {{0, 0}, {8, 0}, {9, 1}, {16, 1}, {17, 2}, {20, 2}}},
    {"Test2", kMendedEleven},
    {"Test3", kMendedElevenOf14},
    {"Test4", kMendedElevenOf14},
    {"Test5", kMendedEleven},
    {"Test6", kLowMiddleHigh},
    {"Test7", {{0, 0}, {7, 0}, {8, 1}, {13, 1}, {14, 2}, {20, 2}}},
    {"Test8", kLowMiddleHigh},
    {"Test9", kLowMiddleHigh},
    {"Test10", {{0, 0}, {8, 0}, {9, 1}, {15, 1}}},
    {"Test11", kLowMiddleHigh},
    {"Test12", {{0, 0}, {7, 0}, {8, 1}, {14, 1}, {15, 2}, {20, 2}}},
    // Five is in two bands; the later one wins.
    {"Test13", kLowMiddleHigh},
    {"Test14", kLowMiddleHigh},
    {"Test15", kLowMiddleHigh},
    {"Test16", kLowMiddleHigh},
    {"Test17", kLowMiddleHigh},
    {"Test18", kLowMiddleHigh},
    {"Test19", kLowMiddleHigh},
    {"Test20", kLowMiddleHigh},
    {"Test21", kLowMiddleHigh},
    {"Test22", kLowMiddleHigh},
    {"Test23", kLowMiddleHigh},
};

// Every key-match test of the catalogue: the first frame, each band's edges, the colour after
// the last answer, and the labels after the end.
TEST(EveryKeyMatchTest, FirstFrameBandEdgesAndTheEnd) {
  for (const auto& [cls, edges] : kBandEdges) {
    int asked = 0;
    {
      Rig r(cls);
      std::string error;
      // The content file is loaded separately from the engine, so the labels are compared with
      // what is stored rather than with the engine's own copy.
      auto content = loadTestContent(CT_SOURCE_DIR, r.t->kind().contentFile, &error);
      ASSERT_TRUE(content) << error;
      // A limit of 15 with a first index of 1 would leave 14 questions to ask. The counter still
      // opens at 1, whatever the first index is.
      asked = content->questionLimit - content->firstQuestionIndex;
      EXPECT_EQ(r.text(r.t->TextInt), "QUESTION 1 OF " + std::to_string(content->counterTotal)) << cls;
      EXPECT_EQ(r.text(r.t->TextQuestion), (*content->questions[0])[content->firstQuestionIndex]) << cls;
      // A content file without colours uses the common cycle.
      EXPECT_EQ(r.background(), (content->colors.empty() ? commonColorCycle() : content->colors)[0]) << cls;
    }
    EXPECT_EQ(edges.back().first, asked) << cls << ": the top edge is every question scored";
    for (auto [score, want] : edges) {
      Rig r(cls);
      auto content = loadTestContent(CT_SOURCE_DIR, r.t->kind().contentFile, nullptr);
      r.scoreThenSkip(score, asked);
      EXPECT_EQ(r.t->AnswerInt, score) << cls;
      EXPECT_EQ(r.t->AA, want) << cls << " score " << score;
      EXPECT_EQ(r.text(r.t->AnswerTextBird), (*content->results[0])[want]) << cls;
      EXPECT_FALSE(r.t->Q1->activeInHierarchy()) << cls;
      EXPECT_TRUE(r.t->PanelAnswer->activeInHierarchy()) << cls;
      // One answer per frame: the background ends on colour (answers mod 9).
      const auto& colors = content->colors.empty() ? commonColorCycle() : content->colors;
      // 20 questions end on colour 2, 15 on colour 6 and 14 on colour 5.
      EXPECT_EQ(r.background(), colors[asked % 9]) << cls;
    }
  }
}

TEST(EveryKeyMatchTest, QuotedQuirksReachTheLabelsUnchanged) {
  // Results: the label holds the stored text byte for byte, entities and odd letters included.
  struct Result {
    const char* test;
    const char* language;
    const char* part;
  } results[] = {{"Test9", "Thai", "(น่ารักอ่ะ&gt;&lt;)!"}, {"Test7", "English", "with people m you know"}};
  for (auto& c : results) {
    Rig r(c.test, c.language);
    // Test7 asks 20 questions and Test9 asks 15. A score of 15 earns the top result in both, and
    // that is the text holding the quoted part.
    r.scoreThenSkip(15, r.t->kind().className == "Test7" ? 20 : 15);
    EXPECT_NE(r.text(r.t->AnswerTextBird).find(c.part), std::string::npos) << c.test;
  }
  // Questions: leading and trailing blanks are part of the text.
  struct Question {
    const char* test;
    const char* language;
    int slot;
    bool leading;
  } questions[] = {{"Test22", "Danish", 0, true}, {"Test23", "Thai", 0, true}, {"Test11", "Russian", 14, false}};
  for (auto& c : questions) {
    Rig r(c.test, c.language);
    // One advance for each slot before the wanted one, which relies on these tests starting at
    // index 0; slot 14 of Test11 is its last question.
    for (int i = 0; i < c.slot; ++i) r.t->NextQuestion();
    r.frame();
    const std::string shown = r.text(r.t->TextQuestion);
    EXPECT_EQ(shown, r.t->questions[index(*parseLanguageKey(c.language))][c.slot]);
    EXPECT_EQ(c.leading ? shown.front() : shown.back(), ' ') << c.test;
  }
}

TEST(PilotTest, QuestionsTenAndFourteenAreScoredApart) {
  Rig r("Test15");
  // The two questions read the same in English but differ in Russian, so an answer has to be
  // scored by its index and never by its text.
  EXPECT_EQ(r.t->questions[0][10], r.t->questions[0][14]);
  EXPECT_NE(r.t->questions[index(LanguageKey::Russian)][10], r.t->questions[index(LanguageKey::Russian)][14]);
  for (int i = 0; i < 15; ++i) {
    // The two questions get opposite marks and the same press, Yes, so just one of them can score.
    // The mark is set right before the press, while the engine stands at index `i`.
    if (i == 10) r.t->Answer[i] = "+";
    if (i == 14) r.t->Answer[i] = "-";
    if (i == 10 || i == 14) r.t->Yes();
    else r.t->NextQuestion();
  }
  EXPECT_EQ(r.t->AnswerInt, 1);  // Yes scored at 10 only
}

}  // namespace
}  // namespace ct
