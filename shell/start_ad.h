// Initialises the interstitial-ad service when its screen starts; nothing waits for it.
#pragma once

#include "core/class_registry.h"
#include "core/component.h"

namespace ct {

class StartAd : public Component {
 public:
  static void bind(Binder<StartAd>& b);
  void start() override;
};

}  // namespace ct
