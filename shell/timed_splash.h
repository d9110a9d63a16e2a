// What the two timed splashes share (ScreensaverScripts and DeveloperScripts): the overlay is
// shown when the object is created, a wait of TimeSceneLoad seconds sets truePanel, and from
// then on each frame takes one fade-out step while the class's own sceneEnd holds. Which
// screen loads at the end of the fade is each one's own.
#pragma once

#include <string>

#include "core/class_registry.h"
#include "core/component.h"
#include "shell/checks.h"

namespace ct {

class TimedSplash : public Component {
 public:
  std::string NameSceneMenu;
  float TimeSceneLoad = 0.0f;
  float fadeSpeed = 1.5f;
  bool truePanel = false;  // set when the wait is over

 protected:
  // The creation step: shows the overlay, sets the class's sceneEnd and starts the wait.
  void beginSplash(bool& sceneEnd);
  // Whether this frame takes a fade-out step.
  bool ending(bool sceneEnd) const { return truePanel && sceneEnd; }
  // One fade-out step; true once the overlay is black.
  bool fadeOut();

  // The shared fields, in the order the screen files know them, and the image check.
  template <class C>
  static void bindSplash(Binder<C>& b) {
    b.field("NameSceneMenu", &C::NameSceneMenu)
        .field("TimeSceneLoad", &C::TimeSceneLoad)
        .staticField("sceneEnd", &C::sceneEnd)
        .field("fadeSpeed", &C::fadeSpeed)
        .field("truePanel", &C::truePanel);
    b.check([](C& c, Checker& k) { requireOverlayImage(c, k); });
  }

 private:
  void Wait();

  Image* _image = nullptr;
};

}  // namespace ct
