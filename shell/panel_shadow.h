// Leaves a screen with a fade to black: a click on ButtonUI, or another component setting s1
// (after writing NameScene where it picks the target), starts the fade; at its end the panel
// loads NameScene, or quits the app when `ends` is set.
#pragma once

#include "core/class_registry.h"
#include "shell/fade_exit.h"
#include "shell/ui_button_info.h"

namespace ct {

class PanelShadow : public FadeExit {
 public:
  UIButtonInfo* ButtonUI = nullptr;

  PanelShadow() : FadeExit(1.5f) {}
  static void bind(Binder<PanelShadow>& b);
  void awake() override;
  void update() override;
};

}  // namespace ct
