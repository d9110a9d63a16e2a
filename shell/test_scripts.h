// A component with empty screen-start and per-frame routines (the base class's); a screen may
// carry it.
#pragma once

#include "core/class_registry.h"
#include "core/component.h"

namespace ct {

class TestScripts : public Component {
 public:
  static void bind(Binder<TestScripts>&) {}
};

}  // namespace ct
