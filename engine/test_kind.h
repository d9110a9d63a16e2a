// What makes one test different from another on the common engine: its content file, question
// limit, first question, counter total, scoring mode, result bands and the few display rules in
// which the tests differ. Every test component class is the engine plus one of these.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "localization/language_key.h"
#include "core/geometry.h"

namespace ct {

enum class Scoring {
  KeyMatch,       // "+", "-", "?" name the answer that scores a point; bands choose the result
  CategoryMax,    // "A1".."A5" / "A1+".."A5+" move five category scores; the top ones are shown
  CategoryTally,  // "1".."29" move 29 tallies; no result
};

// An inclusive score range that assigns a result index; an unset bound is open.
struct ResultBand {
  std::optional<int> from, to;
  int result = 0;
  bool holds(int score) const { return (!from || score >= *from) && (!to || score <= *to); }
};

// The numbers of a test (question limit, first question, counter total, bands, colours) live in
// its content file; this is what its code does differently.
struct TestKind {
  std::string className;
  std::string contentFile;  // under the data folder
  Scoring scoring = Scoring::KeyMatch;
  bool coreLanguagesOnly = false;
  bool firstIndexAfterFill = false;  // the start step advances IntQuestion after its text fill
  // A score that no band holds takes the result of the nearest band below it (mends gaps).
  bool gapTakesBandBelow = false;
  // Once the test has ended the question and counter labels keep the last question's texts.
  bool freezeQuestionAfterEnd = false;
  bool hasColors = true;
  bool hasDontKnow = true;
  bool endWithAd = true;      // the end asks MobAdsSimple.VoidQ first
  bool writesStage = true;    // the end writes "App" = "2"
  bool writesOwnKey = false;  // the start step writes the tally key (questionnaire)
  // The fifteen-question tests also carry the result objects `Res` and per-language counter
  // texts `TextInt<Language>` ("Danish" has none): a screen may set them, nothing reads them.
  bool unreadResAndCounterTexts = false;
};

// The result index a final score gets through the bands: every band that holds the score
// assigns its index, the last one counts; no band leaves `current` (or, mended, the band below).
int resultForScore(const std::vector<ResultBand>& bands, int score, int current, bool gapTakesBandBelow);

// The marks an answer key of the kind may hold: "+", "-" (and "?" with a Don't know button) for a
// key match, "A1".."A5" and "A1+".."A5+" for the categories, "1".."29" for the tallies.
std::vector<std::string> answerMarks(const TestKind& kind);

// The ten colours every test cycles through, k/255 per channel.
const std::vector<Color>& commonColorCycle();
// Every test of the app, in catalogue order, then the questionnaire and the two variants.
const std::vector<TestKind>& allTestKinds();

}  // namespace ct
