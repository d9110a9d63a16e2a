/*
 * Draws a number at each screen start and, at stage "2" alone, activates the one panel that number
 * selects. The load check requires all four panels whatever the stage, because any of them may be
 * drawn on a later start.
 */
#include "shell/random_test_panel.h"

#include "core/assert.h"
#include "shell/app_stage.h"

namespace ct {

void RandomTestPanel::start() {
  RandomInt = services().random->range(0, 6);  // drawn whatever the stage
  if (settings().get(kStageSetting) != "2") return;
  CT_ASSERT(OtherGames && RateApp && TwitterList && MyGame &&
            "set the four panels: the check in bind refuses the screen otherwise");
  switch (RandomInt) {
    case 0: OtherGames->active = true; break;
    case 1: RateApp->active = true; break;
    case 2: TwitterList->active = true; break;
    // Draws 3, 4 and 5 all end here, while 0, 1 and 2 each have a panel of their own.
    default: MyGame->active = true; break;
  }
}

void RandomTestPanel::bind(Binder<RandomTestPanel>& b) {
  b.field("OtherGames", &RandomTestPanel::OtherGames)
      .field("RateApp", &RandomTestPanel::RateApp)
      .field("TwitterList", &RandomTestPanel::TwitterList)
      .field("MyGame", &RandomTestPanel::MyGame)
      .field("RandomInt", &RandomTestPanel::RandomInt);
  b.check([](RandomTestPanel& c, Checker& k) {
    k.require(c.OtherGames != nullptr, "OtherGames is not set");
    k.require(c.RateApp != nullptr, "RateApp is not set");
    k.require(c.TwitterList != nullptr, "TwitterList is not set");
    k.require(c.MyGame != nullptr, "MyGame is not set");
  });
}

}  // namespace ct
