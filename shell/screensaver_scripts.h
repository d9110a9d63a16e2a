// The start-up splash: holds for TimeSceneLoad seconds, then fades to black and loads the
// language screen (no language chosen yet) or the menu. From its first frame on it writes the
// first-launch defaults "MuteSound" = "true" and "App" = "1" where they are unset.
#pragma once

#include <string>

#include "core/class_registry.h"
#include "shell/timed_splash.h"

namespace ct {

class ScreensaverScripts : public TimedSplash {
 public:
  std::string NameScene;  // loaded while "Language" is empty; NameSceneMenu once one is stored
  static bool sceneEnd;   // one value for the class and the run; set on creation, never cleared

  static void bind(Binder<ScreensaverScripts>& b);
  void awake() override { beginSplash(sceneEnd); }
  void update() override;

 private:
  void EndScene();
};

}  // namespace ct
