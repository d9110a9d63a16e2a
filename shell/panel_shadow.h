// Leaves a screen with a fade to black: a click on ButtonUI, or another component setting s1
// (after writing NameScene where it picks the target), starts the fade; at its end the panel
// loads NameScene, or quits the app when `ends` is set.
#pragma once

#include <string>

#include "platform/class_registry.h"
#include "platform/component.h"
#include "shell/ui_button_info.h"

namespace ct {

class PanelShadow : public Component {
 public:
  UIButtonInfo* ButtonUI = nullptr;
  std::string NameScene;
  float fadeSpeed = 1.5f;
  bool s1 = false;  // the trigger; never cleared
  bool ends = false;

  static void bind(Binder<PanelShadow>& b);
  void awake() override;
  void update() override;
  // One fade-out step; at its end (and in every frame after it) the end action.
  void EndScene();

 private:
  Image* _image = nullptr;
};

}  // namespace ct
