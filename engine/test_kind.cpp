#include "engine/test_kind.h"

namespace ct {

int resultForScore(const std::vector<ResultBand>& bands, int score, int current, bool gapTakesBandBelow) {
  bool held = false;
  for (const ResultBand& b : bands) {
    if (b.holds(score)) {
      current = b.result;
      held = true;
    }
  }
  if (held || !gapTakesBandBelow) return current;
  // The band whose top lies closest below the score.
  const ResultBand* below = nullptr;
  for (const ResultBand& b : bands)
    if (b.to && *b.to < score && (!below || *b.to > *below->to)) below = &b;
  return below ? below->result : current;
}

std::vector<std::string> answerMarks(const TestKind& kind) {
  std::vector<std::string> marks;
  switch (kind.scoring) {
    case Scoring::KeyMatch:
      marks = {"+", "-"};
      if (kind.hasDontKnow) marks.push_back("?");
      break;
    case Scoring::CategoryMax:
      for (const char* suffix : {"", "+"})
        for (int cat = 1; cat <= 5; ++cat) marks.push_back("A" + std::to_string(cat) + suffix);
      break;
    case Scoring::CategoryTally:
      for (int cat = 1; cat <= 29; ++cat) marks.push_back(std::to_string(cat));
      break;
  }
  return marks;
}

const std::vector<Color>& commonColorCycle() {
  static const std::vector<Color> colors = [] {
    const int k[10][3] = {{217, 68, 82},  {232, 85, 62},  {245, 185, 69},  {137, 192, 83},  {53, 186, 155},
                          {58, 173, 217}, {74, 136, 218}, {149, 121, 218}, {213, 111, 172}, {227, 182, 146}};
    std::vector<Color> c;
    for (auto& ch : k) c.push_back({ch[0] / 255.0f, ch[1] / 255.0f, ch[2] / 255.0f, 1.0f});
    return c;
  }();
  return colors;
}

namespace {

TestKind keyMatch(std::string cls, std::string file) {
  TestKind s;
  s.className = std::move(cls);
  s.contentFile = std::move(file);
  return s;
}

// The fifteen-question tests (and the others built like them) leave the question and counter
// labels alone once the bank is done.
TestKind frozen(std::string cls, std::string file) {
  TestKind s = keyMatch(std::move(cls), std::move(file));
  s.freezeQuestionAfterEnd = true;
  return s;
}

std::vector<TestKind> makeKinds() {
  std::vector<TestKind> v;

  TestKind profession;
  profession.className = "ScriptTest";
  profession.contentFile = "content/script_test.json";
  profession.scoring = Scoring::CategoryMax;
  profession.hasDontKnow = false;
  profession.endWithAd = false;
  v.push_back(profession);

  v.push_back(keyMatch("Test1", "content/test1.json"));
  for (int n = 2; n <= 23; ++n) {
    TestKind s = frozen("Test" + std::to_string(n), "content/test" + std::to_string(n) + ".json");
    // Scores between two bands (11 in these four tests) take the band below rather than
    // falling back to the first result.
    if (n >= 2 && n <= 5) s.gapTakesBandBelow = true;
    // The lawyer's test advances to its first question before filling its texts, the doctor's
    // after; both start at question 1.
    if (n == 4) s.firstIndexAfterFill = true;
    if (n >= 2 && n <= 6) s.unreadResAndCounterTexts = true;
    v.push_back(s);
  }

  TestKind questionnaire;
  questionnaire.className = "ScriptTest1";
  questionnaire.contentFile = "content/script_test1.json";
  questionnaire.scoring = Scoring::CategoryTally;
  questionnaire.coreLanguagesOnly = true;
  questionnaire.hasColors = false;
  questionnaire.hasDontKnow = false;
  questionnaire.endWithAd = false;
  questionnaire.writesStage = false;
  questionnaire.writesOwnKey = true;
  v.push_back(questionnaire);

  for (const char* cls : {"Test24", "Test25"}) {
    TestKind s = keyMatch(cls, std::string("content/test") + (cls + 4) + ".json");  // "Test24": test24.json
    s.coreLanguagesOnly = true;
    s.gapTakesBandBelow = true;  // 8-9 and 16-17 fall between the bands
    v.push_back(s);
  }
  return v;
}

}  // namespace

const std::vector<TestKind>& allTestKinds() {
  static const std::vector<TestKind> kinds = makeKinds();
  return kinds;
}

}  // namespace ct
