/*
 * Adds the shell's concrete component classes to the registry it is handed, one line for each
 * class. The shared bases FadeExit and TimedSplash are left out: they have no bind of their own,
 * only templates that their subclasses call from theirs. A new shell component needs its header
 * included here and its own line in the function below.
 */
#include "shell/register_types.h"

#include "shell/back_scene.h"
#include "shell/baner_ad_show.h"
#include "shell/button_color.h"
#include "shell/camera_controlls.h"
#include "shell/developer_scripts.h"
#include "shell/fade_in_out.h"
#include "shell/gm.h"
#include "shell/mob_ads_simple.h"
#include "shell/panel_shadow.h"
#include "shell/panel_tests.h"
#include "shell/privacy_policy_url.h"
#include "shell/random_test_panel.h"
#include "shell/screensaver_scripts.h"
#include "shell/start_ad.h"
#include "shell/test_scripts.h"
#include "shell/ui_button_info.h"

namespace ct {

void register_shell_types(ClassRegistry& registry) {
  CT_ADD_CLASS(registry, FadeInOut);
  CT_ADD_CLASS(registry, UIButtonInfo);
  CT_ADD_CLASS(registry, PanelShadow);
  CT_ADD_CLASS(registry, BackScene);
  CT_ADD_CLASS(registry, ScreensaverScripts);
  CT_ADD_CLASS(registry, DeveloperScripts);
  CT_ADD_CLASS(registry, StartAd);
  CT_ADD_CLASS(registry, MobAdsSimple);
  CT_ADD_CLASS(registry, PanelTests);
  CT_ADD_CLASS(registry, RandomTestPanel);
  CT_ADD_CLASS(registry, PrivacyPolicyURL);
  CT_ADD_CLASS(registry, ButtonColor);
  CT_ADD_CLASS(registry, CameraControlls);
  CT_ADD_CLASS(registry, GM);
  CT_ADD_CLASS(registry, TestScripts);
  CT_ADD_CLASS(registry, BanerADShow);
}

}  // namespace ct
