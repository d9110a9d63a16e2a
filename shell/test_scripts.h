// A component with empty screen-start and per-frame routines; a screen may carry it.
#pragma once

#include "core/class_registry.h"
#include "core/component.h"

namespace ct {

class TestScripts : public Component {
 public:
  static void bind(Binder<TestScripts>&) {}
  void start() override;
  void update() override;
};

}  // namespace ct
