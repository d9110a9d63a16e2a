// A timed splash for developer builds: holds for TimeSceneLoad seconds, then fades to black
// and loads NameSceneMenu. It leaves the settings store alone.
#pragma once

#include "core/class_registry.h"
#include "shell/timed_splash.h"

namespace ct {

class DeveloperScripts : public TimedSplash {
 public:
  static bool sceneEnd;  // its own class-wide value, set on creation, never cleared

  static void bind(Binder<DeveloperScripts>& b);
  void awake() override { beginSplash(sceneEnd); }
  void update() override;

 private:
  void EndScene();
};

}  // namespace ct
