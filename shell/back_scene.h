// The Back key: a press fades the screen to black, then loads NameScene (the screen to go
// back to), or quits the app when `ends` is set.
#pragma once

#include "core/class_registry.h"
#include "shell/fade_exit.h"

namespace ct {

class BackScene : public FadeExit {
 public:
  // s1 is set by the Back key and never cleared.
  BackScene() : FadeExit(3.5f) {}
  static void bind(Binder<BackScene>& b);
  void update() override;
};

}  // namespace ct
