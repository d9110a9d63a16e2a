#include "shell/panel_shadow.h"

#include "shell/checks.h"
#include "shell/fade.h"

namespace ct {

void PanelShadow::awake() {
  _image = image();
  _image->enabled = true;
  fadeSpeed += 2.0f;  // the configured speed plus 2.0 is the one in use
}

void PanelShadow::update() {
  if (ButtonUI->isClick) s1 = true;
  if (s1) EndScene();
}

void PanelShadow::EndScene() {
  if (!fadeOutStep(*_image, fadeSpeed, deltaTime())) return;
  if (ends)
    services().navigator->quit();
  else
    services().navigator->loadScreen(NameScene);
}

void PanelShadow::bind(Binder<PanelShadow>& b) {
  b.field("ButtonUI", &PanelShadow::ButtonUI)
      .field("NameScene", &PanelShadow::NameScene)
      .field("fadeSpeed", &PanelShadow::fadeSpeed)
      .field("s1", &PanelShadow::s1)
      .field("ends", &PanelShadow::ends)
      .op("EndScene", &PanelShadow::EndScene);
  b.check([](PanelShadow& c, Checker& k) {
    requireOverlayImage(c, k);
    // Read every frame, also on panels that in practice only requests trigger.
    k.require(c.ButtonUI != nullptr, "ButtonUI is not set");
    if (!c.ends) requireScreen(k, "NameScene", c.NameScene);
  });
}

}  // namespace ct
