#include "shell/screensaver_scripts.h"

#include "shell/app_stage.h"

namespace ct {

bool ScreensaverScripts::sceneEnd = false;

void ScreensaverScripts::update() {
  if (ending(sceneEnd)) EndScene();
  // The defaults go in on the first frame, without waiting for the splash to end.
  if (settings().get("MuteSound").empty()) settings().set("MuteSound", "true");
  if (settings().get(kStageSetting).empty()) settings().set(kStageSetting, "1");
}

void ScreensaverScripts::EndScene() {
  if (!fadeOut()) return;
  // Only whether a language was chosen matters here, not which.
  services().navigator->loadScreen(settings().get("Language").empty() ? NameScene : NameSceneMenu);
}

void ScreensaverScripts::bind(Binder<ScreensaverScripts>& b) {
  b.field("NameScene", &ScreensaverScripts::NameScene);
  bindSplash(b);
  b.check([](ScreensaverScripts& c, Checker& k) {
    requireScreen(k, "NameScene", c.NameScene);
    requireScreen(k, "NameSceneMenu", c.NameSceneMenu);
  });
}

}  // namespace ct
