// The test component: one per test screen. It fills its per-language tables when the screen
// starts, shows the question, counter and result of the stored language every frame (Arabic
// shaped), scores the answers against the answer key and ends the test.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/test_content.h"
#include "engine/test_kind.h"
#include "core/class_registry.h"

namespace ct {

class TestEngine : public Component {
 public:
  explicit TestEngine(const TestKind& kind);

  // State.
  int32_t IntQuestion = 0;
  int32_t IntQ = 1;
  int32_t AnswerInt = 0;
  int32_t AA = 0;
  int32_t ColorInt = 0;
  std::array<int32_t, 29> A{};  // category scores A0..A4 or tallies A0..A28
  // Configured objects.
  Object* TextQuestion = nullptr;
  Object* TextInt = nullptr;
  Object* AnswerTextBird = nullptr;
  Object* Q1 = nullptr;
  Object* Q2 = nullptr;
  Object* PA = nullptr;
  Object* PanelAnswer = nullptr;
  Object* CamMain = nullptr;
  std::vector<Object*> Res;
  std::vector<std::string> Answer;
  std::vector<Color> MainColor;
  // Per-language tables, indexed by LanguageKey.
  std::array<std::vector<std::string>, kLanguageCount> questions, results;
  // One per language but "Danish", in key order; never read (see TestKind).
  std::array<std::vector<std::string>, kLanguageCount - 1> counterTexts;

  void Yes();
  void Not();
  void DontQ();
  void NextQuestion();

  void start() override;
  void update() override;

  static void bind(Binder<TestEngine>& b, const TestKind& kind);
  const TestKind& kind() const { return kind_; }
  bool handles(LanguageKey k) const { return !kind_.coreLanguagesOnly || isCore(k); }

 private:
  void Final();
  void answer(const char* keyMatchMark, int direction);
  void setText(Object* labelObject, const std::string& text) const;
  const TestKind& kind_;
  std::shared_ptr<const TestContent> content_;
};

// Registers every test component class.
void registerTestClasses(ClassRegistry& registry);

}  // namespace ct
