// A timed splash for developer builds: holds for TimeSceneLoad seconds, then fades to black
// and loads NameSceneMenu. It leaves the settings store alone.
#pragma once

#include <string>

#include "platform/class_registry.h"
#include "platform/component.h"

namespace ct {

class DeveloperScripts : public Component {
 public:
  std::string NameSceneMenu;
  float TimeSceneLoad = 0.0f;
  static bool sceneEnd;  // its own class-wide value, set on creation, never cleared
  float fadeSpeed = 1.5f;
  bool truePanel = false;

  static void bind(Binder<DeveloperScripts>& b);
  void awake() override;
  void update() override;

 private:
  void Wait();
  void EndScene();

  Image* _image = nullptr;
};

}  // namespace ct
