// A banner placeholder a screen may carry; the app shows no banner, so it does nothing.
#pragma once

#include "core/class_registry.h"
#include "core/component.h"

namespace ct {

class BanerADShow : public Component {
 public:
  static void bind(Binder<BanerADShow>&) {}
};

}  // namespace ct
