#include "shell/panel_tests.h"

#include "core/assert.h"
#include "shell/app_stage.h"

namespace ct {

void PanelTests::start() {
  CT_ASSERT(PP && Rate && "set PP and Rate: the check in bind refuses the screen otherwise");
  // Each test reads "App" on its own; nothing is ever hidden here.
  if (settings().get(kStageSetting) == "1") PP->active = true;
  if (settings().get(kStageSetting) == "2") Rate->active = true;
}

// The button hides what it wants itself; the stage change shows up on the next screen start.
void PanelTests::PAs() { settings().set(kStageSetting, "3"); }

void PanelTests::bind(Binder<PanelTests>& b) {
  b.field("PP", &PanelTests::PP).field("Rate", &PanelTests::Rate).op("PAs", &PanelTests::PAs);
  b.check([](PanelTests& c, Checker& k) {
    k.require(c.PP != nullptr, "PP is not set");
    k.require(c.Rate != nullptr, "Rate is not set");
  });
}

}  // namespace ct
