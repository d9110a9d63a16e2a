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
  registry.add<FadeInOut>("FadeInOut");
  registry.add<UIButtonInfo>("UIButtonInfo");
  registry.add<PanelShadow>("PanelShadow");
  registry.add<BackScene>("BackScene");
  registry.add<ScreensaverScripts>("ScreensaverScripts");
  registry.add<DeveloperScripts>("DeveloperScripts");
  registry.add<StartAd>("StartAd");
  registry.add<MobAdsSimple>("MobAdsSimple");
  registry.add<PanelTests>("PanelTests");
  registry.add<RandomTestPanel>("RandomTestPanel");
  registry.add<PrivacyPolicyURL>("PrivacyPolicyURL");
  registry.add<ButtonColor>("ButtonColor");
  registry.add<CameraControlls>("CameraControlls");
  registry.add<GM>("GM");
  registry.add<TestScripts>("TestScripts");
  registry.add<BanerADShow>("BanerADShow");
}

}  // namespace ct
