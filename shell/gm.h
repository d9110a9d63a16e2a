// A marker component a screen may carry; it does nothing.
#pragma once

#include "core/class_registry.h"
#include "core/component.h"

namespace ct {

class GM : public Component {
 public:
  static void bind(Binder<GM>&) {}
};

}  // namespace ct
