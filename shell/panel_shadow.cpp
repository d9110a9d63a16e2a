#include "shell/panel_shadow.h"

#include "core/assert.h"

namespace ct {

void PanelShadow::awake() {
  FadeExit::awake();
  fadeSpeed += 2.0f;  // the configured speed plus 2.0 is the one in use
}

void PanelShadow::update() {
  CT_ASSERT(ButtonUI && "set ButtonUI: the check in bind refuses the screen otherwise");
  if (ButtonUI->isClick) s1 = true;
  if (s1) EndScene();
}

void PanelShadow::bind(Binder<PanelShadow>& b) {
  b.field("ButtonUI", &PanelShadow::ButtonUI);
  bindExit(
      b,
      [](PanelShadow& c, Checker& k) {
        // Read every frame, also on panels that in practice only requests trigger.
        k.require(c.ButtonUI != nullptr, "ButtonUI is not set");
      },
      /*callerNames=*/true);
}

}  // namespace ct
