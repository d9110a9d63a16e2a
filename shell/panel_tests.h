// The stage panels: when its screen starts, the privacy panel PP at stage "1" (first launch),
// the rating panel Rate at stage "2" (a test was finished). PAs moves the app to stage "3".
#pragma once

#include "core/class_registry.h"
#include "core/component.h"

namespace ct {

class PanelTests : public Component {
 public:
  Object* PP = nullptr;
  Object* Rate = nullptr;

  static void bind(Binder<PanelTests>& b);
  void start() override;
  void PAs();
};

}  // namespace ct
