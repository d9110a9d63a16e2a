/*
 * Runs every kind of test with one component class, whose behaviour is switched by the TestKind it
 * was built from. registerTestClasses adds one class name per kind, and bind() exposes the fields
 * and button operations that kind uses and checks them. start() copies the content file into the
 * component's tables, and update() writes the current question, counter and result to the labels
 * each frame. A button press goes through answer(), which scores it against the key, to
 * NextQuestion(), which calls Final() when the index reaches the question limit. IntQuestion is
 * the shared position: it indexes both the questions and the answer key.
 */
#include "engine/test_engine.h"

#include <algorithm>

#include "engine/counter_format.h"
#include "core/object.h"
#include "core/screen.h"
#include "shell/app_stage.h"
#include "shell/mob_ads_simple.h"

namespace ct {

namespace {

// Field names of the category scores: A0 .. A28.
const std::array<std::string, 29> kScoreNumbers = [] {
  std::array<std::string, 29> a;
  for (int i = 0; i < 29; ++i) a[i] = std::to_string(i);
  return a;
}();
// These views point into the strings of kScoreNumbers, so that array must stay defined above this
// one: within a file, dynamic initialisation follows the order of definition.
const std::array<std::string_view, 29> kScoreNames = [] {
  std::array<std::string_view, 29> a;
  for (int i = 0; i < 29; ++i) a[i] = kScoreNumbers[i];
  return a;
}();

bool inside(int i, size_t n) { return i >= 0 && static_cast<size_t>(i) < n; }

// The languages of the counter-text arrays: every key but "Danish", in key order.
constexpr std::array<std::string_view, kLanguageCount - 1> kCounterTextLanguages = [] {
  // One slot shorter than kLanguageCount, to match the one name skipped. Being constexpr, a write
  // past the end would fail the build rather than corrupt memory.
  std::array<std::string_view, kLanguageCount - 1> a{};
  size_t n = 0;
  for (std::string_view l : kLanguageNames)
    if (l != "Danish") a[n++] = l;
  return a;
}();
// The counter-text arrays are made with this many empty slots.
constexpr size_t kCounterTextSlots = 15;

}  // namespace

TestEngine::TestEngine(const TestKind& kind) : kind_(kind) {
  if (kind.unreadResAndCounterTexts)
    for (auto& texts : counterTexts) texts.resize(kCounterTextSlots);
}

void TestEngine::setText(Object* labelObject, const std::string& text) const {
  if (!labelObject) return;
  if (TextLabel* l = labelObject->findLabel()) l->setText(text);
}

void TestEngine::start() {
  content_ = loadTestContent(services().dataDir, kind_.contentFile, nullptr);
  if (!content_) return;  // refused by the configuration check; nothing to fill
  const TestContent& c = *content_;
  // Exactly one of the two additions of firstQuestionIndex runs, here or after the fill. It is
  // added to IntQuestion, so a value configured on the screen shifts the start.
  if (!kind_.firstIndexAfterFill) IntQuestion += c.firstQuestionIndex;
  if (kind_.hasColors) {
    const std::vector<Color>& cycle = c.colors.empty() ? commonColorCycle() : c.colors;
    if (MainColor.size() < cycle.size()) MainColor.resize(cycle.size());
    for (size_t i = 0; i < cycle.size(); ++i) MainColor[i] = cycle[i];
  }
  for (int k = 0; k < kLanguageCount; ++k) {
    if (!handles(static_cast<LanguageKey>(k))) continue;
    // Grows a table but never shrinks it, and overwrites only the entries the content has. With 12
    // texts and a capacity of 10 a table of 5 becomes 12 long; one of 15 keeps its length and its
    // last three entries.
    auto fill = [](std::vector<std::string>& into, const std::optional<std::vector<std::string>>& from, size_t capacity) {
      if (!from) return;
      if (into.size() < std::max(capacity, from->size())) into.resize(std::max(capacity, from->size()));
      for (size_t i = 0; i < from->size(); ++i) into[i] = (*from)[i];
    };
    fill(questions[k], c.questions[k], static_cast<size_t>(c.questionLimit));
    if (kind_.scoring == Scoring::KeyMatch) fill(results[k], c.results[k], static_cast<size_t>(c.resultSlots));
  }
  if (kind_.writesOwnKey) {
    if (Answer.size() < static_cast<size_t>(c.questionLimit)) Answer.resize(c.questionLimit);
    // Marks run from 1 to 29 and start over: question 0 gets "1", question 28 gets "29", question
    // 29 gets "1" again. They have the form the CategoryTally branch of answer() compares with.
    for (int i = 0; i < c.questionLimit; ++i) Answer[i] = std::to_string(i % 29 + 1);
  }
  if (kind_.firstIndexAfterFill) IntQuestion += c.firstQuestionIndex;
}

void TestEngine::update() {
  if (!content_) return;
  if (kind_.hasColors) {
    // Reset before use, so colour 9 never shows; ">=" keeps two answers in one frame in range.
    if (ColorInt >= 9) ColorInt = 0;
    if (CamMain && CamMain->camera && inside(ColorInt, MainColor.size()))
      CamMain->camera->background = MainColor[ColorInt];
  }
  // The language is read anew each frame, so a change of the setting shows without restarting the
  // test. With an unknown or unhandled language the labels keep what they had.
  auto key = parseLanguageKey(settings().get(kLanguageSetting));
  if (!key || !handles(*key)) return;
  const int k = index(*key);
  const bool keyMatch = kind_.scoring == Scoring::KeyMatch;

  TextLabel* result = keyMatch && AnswerTextBird ? AnswerTextBird->findLabel() : nullptr;
  if (result) {
    if (*key == LanguageKey::Japanese || *key == LanguageKey::Korean) result->minSize = 25.0f;
    if (inside(AA, results[k].size())) result->setText(results[k][AA]);
  }
  // Once frozen, neither the question nor the counter is written again, so both keep their last
  // text although IntQuestion and IntQ have moved on.
  const bool frozen = kind_.freezeQuestionAfterEnd && IntQuestion >= content_->questionLimit;
  bool questionSet = false;
  if (!frozen && inside(IntQuestion, questions[k].size())) {
    setText(TextQuestion, questions[k][IntQuestion]);
    questionSet = true;
  }
  if (TextLabel* counter = !frozen && TextInt ? TextInt->findLabel() : nullptr) {
    // Writes the label's text directly to reuse its buffer, so the displayForm flag has to be
    // cleared by hand.
    assignCounterLabel(counter->text, *key, IntQ, content_->counterTotal);
    counter->displayForm = false;
  }
  if (*key == LanguageKey::Arabian) {
    TextLabel* q = TextQuestion ? TextQuestion->findLabel() : nullptr;
    // showArabic is given the label's own text as its source. A question not set in this frame may
    // hold text already converted in an earlier one, hence questionSet; the result relies on its
    // displayForm flag for the same reason.
    if (questionSet && q) showArabic(*q, services(), q->text);
    if (result && !result->displayForm) showArabic(*result, services(), result->text);
  }
}

// `keyMatchMark` is the mark for which this button scores a point under KeyMatch: a question
// marked "-" adds one to AnswerInt only when Not is pressed. The two category scorings ignore it
// and use `direction`, which is 0 for DontQ, so that press advances without changing a score.
void TestEngine::answer(const char* keyMatchMark, int direction) {
  // A press with no key entry for the current question changes nothing.
  if (!inside(IntQuestion, Answer.size())) return;
  const std::string& mark = Answer[IntQuestion];
  switch (kind_.scoring) {
    case Scoring::KeyMatch:
      if (mark == keyMatchMark) ++AnswerInt;
      break;
    case Scoring::CategoryMax:
      for (int cat = 0; cat < 5; ++cat) {
        // Marks count from 1, the scores from 0. On the mark "A2+", Yes adds 2 to A[1] and Not
        // takes 2 away; on plain "A2" the step is 1.
        const std::string one = "A" + std::to_string(cat + 1);
        if (mark == one) A[cat] += direction;
        if (mark == one + "+") A[cat] += 2 * direction;
      }
      break;
    case Scoring::CategoryTally:
      for (int cat = 0; cat < 29; ++cat)
        if (mark == std::to_string(cat + 1)) A[cat] += direction;
      break;
  }
  NextQuestion();
}

void TestEngine::Yes() { answer("+", +1); }
void TestEngine::Not() { answer("-", -1); }
void TestEngine::DontQ() { answer("?", 0); }

// Also bound as a button operation of its own, which moves on without scoring.
void TestEngine::NextQuestion() {
  ++IntQuestion;
  if (kind_.hasColors) ++ColorInt;
  ++IntQ;
  // Tested for equality so that Final() runs on the step that reaches the limit and not on later
  // ones. With a limit of 40, the step from index 39 to 40 ends the test.
  if (content_ && IntQuestion == content_->questionLimit) Final();
}

void TestEngine::Final() {
  auto hide = [](Object* o) {
    if (o) o->active = false;
  };
  auto show = [](Object* o) {
    if (o) o->active = true;
  };
  if (kind_.endWithAd)
    if (auto* ads = object().getComponent<MobAdsSimple>()) ads->VoidQ();
  hide(Q1);
  if (kind_.writesStage) settings().set(kStageSetting, "2");
  hide(Q2);
  show(PA);
  switch (kind_.scoring) {
    case Scoring::KeyMatch:
      show(PanelAnswer);
      // Only the index is chosen here. update() looks up the text, so the result follows a later
      // change of language.
      AA = resultForScore(content_->bands, AnswerInt, AA, kind_.gapTakesBandBelow);
      break;
    case Scoring::CategoryMax:
      for (int k = 0; k < 5; ++k) {
        // A category is top when no other exceeds it, so ties all show: scores 3, 5, 5, 1, 0 show
        // Res[1] and Res[2], and five equal scores show all five.
        bool top = true;
        for (int j = 0; j < 5; ++j) top = top && A[k] >= A[j];
        if (top && inside(k, Res.size())) show(Res[k]);
      }
      break;
    case Scoring::CategoryTally:
      break;
  }
}

void TestEngine::bind(Binder<TestEngine>& b, const TestKind& kind) {
  using T = TestEngine;
  const bool keyMatch = kind.scoring == Scoring::KeyMatch;
  const std::span<const std::string_view> languages =
      kind.coreLanguagesOnly ? kCoreLanguages : std::span<const std::string_view>(kLanguageNames);
  if (kind.scoring == Scoring::CategoryMax || kind.unreadResAndCounterTexts) b.field("Res", &T::Res);
  b.field("IntQuestion", &T::IntQuestion).field("TextQuestion", &T::TextQuestion).field("TextInt", &T::TextInt);
  b.field("IntQ", &T::IntQ);
  if (keyMatch) b.field("AnswerInt", &T::AnswerInt);
  // Binds just the five scores that answer() and Final() go through, A0 to A4. The mark "A1"
  // therefore feeds the field A0.
  if (kind.scoring == Scoring::CategoryMax) b.family("A", &T::A, std::span(kScoreNames).first(5));
  if (kind.scoring == Scoring::CategoryTally) b.family("A", &T::A, std::span<const std::string_view>(kScoreNames));
  b.field("Q1", &T::Q1).field("Q2", &T::Q2).field("PA", &T::PA);
  if (keyMatch) b.field("PanelAnswer", &T::PanelAnswer);
  b.field("Answer", &T::Answer);
  if (kind.unreadResAndCounterTexts) b.family("TextInt", &T::counterTexts, std::span(kCounterTextLanguages));
  // A family is a set of fields, one per language, beside the single field TextQuestion bound
  // above, which is the label object.
  b.family("TextQuestion", &T::questions, languages);
  if (keyMatch) {
    b.field("AnswerTextBird", &T::AnswerTextBird);
    b.family("TextAnswerTest", &T::results, languages);
    b.field("AA", &T::AA);
  }
  if (kind.hasColors) b.field("MainColor", &T::MainColor).field("ColorInt", &T::ColorInt).field("CamMain", &T::CamMain);

  b.op("Yes", &T::Yes).op("Not", &T::Not).op("NextQuestion", &T::NextQuestion);
  if (kind.hasDontKnow) b.op("DontQ", &T::DontQ);

  // Sees the fields as the screen configured them, before start() has filled any table. Loading
  // goes through the same cache as start(), so both work on the same content.
  b.check([](T& t, Checker& k) {
    const TestKind& s = t.kind_;
    std::string error;
    auto content = loadTestContent(k.services ? k.services->dataDir : std::string(), s.contentFile, &error);
    if (!content) {
      k.failInFile(error);
      return;
    }
    auto needLabel = [&](Object* o, const char* name) {
      k.require(o && o->findLabel(), std::string(name) + " must name an object with a text label");
    };
    auto needObject = [&](Object* o, const char* name) { k.require(o != nullptr, std::string(name) + " is not set"); };
    needLabel(t.TextQuestion, "TextQuestion");
    needLabel(t.TextInt, "TextInt");
    needObject(t.Q1, "Q1");
    needObject(t.Q2, "Q2");
    needObject(t.PA, "PA");
    if (s.scoring == Scoring::KeyMatch) {
      needLabel(t.AnswerTextBird, "AnswerTextBird");
      needObject(t.PanelAnswer, "PanelAnswer");
    }
    if (s.hasColors) {
      k.require(t.CamMain && t.CamMain->camera, "CamMain must name an object with a camera");
      k.require(t.MainColor.size() >= 10, "MainColor needs at least ten colours");
    }
    if (s.endWithAd)
      k.require(t.object().getComponent<MobAdsSimple>() != nullptr,
                "the test's object needs a MobAdsSimple beside the test component");
    if (s.scoring == Scoring::CategoryMax) k.require(t.Res.size() >= 5, "Res needs five result objects");
    if (!s.writesOwnKey) {
      // The key is indexed from question 0 even when the first one asked is later: a limit of 40
      // needs 40 entries, the last at index 39.
      bool complete = t.Answer.size() >= static_cast<size_t>(content->questionLimit);
      k.require(complete, "Answer needs a mark for every question up to " + std::to_string(content->questionLimit - 1));
      // A mark no button scores makes its question score nothing, silently. A question before
      // the first one asked may leave its mark empty. The key is the screen's own (its
      // "answer"), so the line names the screen's file rather than the template's.
      const std::vector<std::string> marks = answerMarks(s);
      std::string known;
      for (const std::string& m : marks) known += (known.empty() ? "\"" : ", \"") + m + "\"";
      // Goes through the whole key, so entries beyond questionLimit must hold a known mark too.
      for (size_t i = 0; i < t.Answer.size(); ++i) {
        const std::string& mark = t.Answer[i];
        if (std::find(marks.begin(), marks.end(), mark) != marks.end()) continue;
        if (mark.empty() && i < static_cast<size_t>(content->firstQuestionIndex)) continue;
        k.failInFile(t.screen().file + ": object '" + t.object().id + "': " + s.className + ".Answer[" +
                     std::to_string(i) + "]: unknown answer mark '" + mark + "' (" + s.className + " takes " + known + ")");
      }
    }
  });
}

void registerTestClasses(ClassRegistry& registry) {
  for (const TestKind& kind : allTestKinds()) {
    // Both closures keep this address, so the kinds returned by allTestKinds() must outlive the
    // registry.
    const TestKind* s = &kind;
    registry.add<TestEngine>(
        kind.className, [s] { return std::make_unique<TestEngine>(*s); },
        [s](Binder<TestEngine>& b) { TestEngine::bind(b, *s); });
  }
}

}  // namespace ct
