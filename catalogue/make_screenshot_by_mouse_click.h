// Developer tool: a press of the right mouse button captures the screen in the eleven core
// languages, 2 seconds apart (English, French, German, Hindi, Italian, Japanese, Korean,
// Portuguese, Russian, Spanish, Turkish), files "01English.png" ... in the screenshot folder;
// then it stores "English" again and logs "Finish". A press during a run starts a second one.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "catalogue/screenshot_files.h"
#include "core/class_registry.h"
#include "core/component.h"

namespace ct {

class MakeScreenshotByMouseClick : public Component {
 public:
  static constexpr int kSteps = 11;
  static constexpr float kStepSeconds = 2.0f;

  Object* mainCamera = nullptr;  // kept for the screen files; nothing reads it
  std::string ScreenshotFolder;  // empty: the app's screenshot folder

  // The capture counters q1..q11 of EN..TU: state of this component, not configuration.
  std::array<int32_t, kSteps> counters;

  MakeScreenshotByMouseClick() { counters.fill(1); }
  static void bind(Binder<MakeScreenshotByMouseClick>& b);
  void start() override;
  void update() override;

  // The language operations: one capture each, then the routine towards the next language.
  void EN() { shoot(0); }
  void FR() { shoot(1); }
  void GE() { shoot(2); }
  void HI() { shoot(3); }
  void IT() { shoot(4); }
  void JP() { shoot(5); }
  void KR() { shoot(6); }
  void PO() { shoot(7); }
  void RU() { shoot(8); }
  void SP() { shoot(9); }
  void TU() { shoot(10); }

 private:
  void shoot(int step, bool waited = false);
  // Routine Q<step+1>: store the next language, wait, capture it; after the last, finish.
  void routine(int step);

  ShownLanguage shown_;
};

}  // namespace ct
