// Developer tool: while on screen it stores the language at its list position every frame; a
// press of the right mouse button (or Screen) starts a run that captures one language a
// second, all 32 in list order, files "English00.png" ... "Romanian00.png", then logs
// "Finish" and numbers the next run 01. A press during a run starts a second chain beside it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/screenshot_files.h"
#include "core/class_registry.h"
#include "core/component.h"

namespace ct {

class ScreenAuto : public Component {
 public:
  static constexpr int kPositions = 32;
  static constexpr float kStepSeconds = 1.0f;

  int32_t intNameLanguage = 0;
  int32_t q1 = 0;
  std::vector<std::string> NameLan;
  std::string ScreenshotFolder;  // empty: the app's screenshot folder

  static void bind(Binder<ScreenAuto>& b);
  void start() override;
  void update() override;

  void Screen();

 private:
  // One step of a run: wait, capture, move on (or end the run at the last position).
  void Q1();
  void step(bool waited);

  ShownLanguage shown_;
};

}  // namespace ct
