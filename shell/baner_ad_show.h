// A banner placeholder a screen may carry; the app shows no banner, so it does nothing.
#pragma once

#include "platform/class_registry.h"
#include "platform/component.h"

namespace ct {

class BanerADShow : public Component {
 public:
  static void bind(Binder<BanerADShow>&) {}
};

}  // namespace ct
