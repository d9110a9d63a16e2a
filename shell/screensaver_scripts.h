// The start-up splash: holds for TimeSceneLoad seconds, then fades to black and loads the
// language screen (no language chosen yet) or the menu. From its first frame on it writes the
// first-launch defaults "MuteSound" = "true" and "App" = "1" where they are unset.
#pragma once

#include <string>

#include "platform/class_registry.h"
#include "platform/component.h"

namespace ct {

class ScreensaverScripts : public Component {
 public:
  std::string NameScene;      // loaded while "Language" is empty
  std::string NameSceneMenu;  // loaded once a language is stored
  float TimeSceneLoad = 0.0f;
  static bool sceneEnd;  // one value for the class and the run; set on creation, never cleared
  float fadeSpeed = 1.5f;
  bool truePanel = false;  // set when the wait is over

  static void bind(Binder<ScreensaverScripts>& b);
  void awake() override;
  void update() override;

 private:
  void Wait();
  void EndScene();

  Image* _image = nullptr;
};

}  // namespace ct
