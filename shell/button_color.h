// Colours the button's own text label TextColorNew while ButtonUI is held down, TextColorOld
// at all other times; written every frame.
#pragma once

#include "core/class_registry.h"
#include "core/component.h"
#include "shell/ui_button_info.h"

namespace ct {

class ButtonColor : public Component {
 public:
  UIButtonInfo* ButtonUI = nullptr;
  Object* TextButtonUI = nullptr;  // kept for the screen files; the colour goes to the own label
  Color TextColorNew{0.0f, 0.0f, 0.0f, 0.0f};
  Color TextColorOld{0.0f, 0.0f, 0.0f, 0.0f};

  static void bind(Binder<ButtonColor>& b);
  void update() override;
};

}  // namespace ct
