// The pointer state of the UI element it sits on, for components that poll it every frame:
// PanelShadow reads isClick, ButtonColor reads isDown.
#pragma once

#include "core/class_registry.h"
#include "core/component.h"

namespace ct {

class UIButtonInfo : public Component {
 public:
  // Read by other components; written only by the handlers below.
  bool isDown = false;   // while the pointer is pressed on the element
  bool isClick = false;  // from the first click on; never reset

  static void bind(Binder<UIButtonInfo>& b);
  bool receivesPointer() const override { return true; }
  void onPointerDown() override;
  void onPointerClick() override;
  void onPointerUp() override;
};

}  // namespace ct
