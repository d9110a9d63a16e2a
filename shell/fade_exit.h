// What the two fade-to-black exits share (PanelShadow and BackScene): once `s1` is set, a
// fade-out step every frame; at its end NameScene loads, or the app quits when `ends` is set.
// What sets `s1` is each one's own.
#pragma once

#include <string>

#include "core/class_registry.h"
#include "core/component.h"
#include "shell/checks.h"

namespace ct {

class FadeExit : public Component, public ScreenExit {
 public:
  std::string NameScene;
  float fadeSpeed;
  bool s1 = false;  // the trigger; never cleared
  bool ends = false;

  void awake() override;
  void leave() override { s1 = true; }
  // One fade-out step; at its end (and in every frame after it) the end action.
  void EndScene();

 protected:
  explicit FadeExit(float defaultFadeSpeed) : fadeSpeed(defaultFadeSpeed) {}

  // The shared fields, the EndScene operation and the checks of an exit; `checkTrigger`
  // checks what sets s1, between the image and the screen checks. Where `callerNames` holds, an
  // empty NameScene is left for the component that makes the request to fill in.
  template <class C, class TriggerCheck>
  static void bindExit(Binder<C>& b, TriggerCheck checkTrigger, bool callerNames = false) {
    b.field("NameScene", &C::NameScene)
        .field("fadeSpeed", &C::fadeSpeed)
        .field("s1", &C::s1)
        .field("ends", &C::ends)
        .op("EndScene", &C::EndScene);
    b.check([checkTrigger, callerNames](C& c, Checker& k) {
      requireOverlayImage(c, k);
      checkTrigger(c, k);
      if (!c.ends && !(callerNames && c.NameScene.empty())) requireScreen(k, "NameScene", c.NameScene);
    });
  }

 private:
  Image* _image = nullptr;
  bool reportedNoTarget_ = false;  // the end action runs every frame; say it once
  bool gaveUp_ = false;            // the target screen cannot load: the fade is undone for good
};

}  // namespace ct
