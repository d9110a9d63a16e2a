#include "shell/screensaver_scripts.h"

#include "shell/checks.h"
#include "shell/fade.h"

namespace ct {

bool ScreensaverScripts::sceneEnd = false;

void ScreensaverScripts::awake() {
  _image = image();
  _image->enabled = true;
  sceneEnd = true;
  Wait();
}

void ScreensaverScripts::Wait() {
  waitSeconds(TimeSceneLoad, [this] { truePanel = true; });
}

void ScreensaverScripts::update() {
  if (truePanel && sceneEnd) EndScene();
  // The defaults go in on the first frame, without waiting for the splash to end.
  if (settings().get("MuteSound").empty()) settings().set("MuteSound", "true");
  if (settings().get("App").empty()) settings().set("App", "1");
}

void ScreensaverScripts::EndScene() {
  if (!fadeOutStep(*_image, fadeSpeed, deltaTime())) return;
  // Only whether a language was chosen matters here, not which.
  services().navigator->loadScreen(settings().get("Language").empty() ? NameScene : NameSceneMenu);
}

void ScreensaverScripts::bind(Binder<ScreensaverScripts>& b) {
  b.field("NameScene", &ScreensaverScripts::NameScene)
      .field("NameSceneMenu", &ScreensaverScripts::NameSceneMenu)
      .field("TimeSceneLoad", &ScreensaverScripts::TimeSceneLoad)
      .staticField("sceneEnd", &ScreensaverScripts::sceneEnd)
      .field("fadeSpeed", &ScreensaverScripts::fadeSpeed)
      .field("truePanel", &ScreensaverScripts::truePanel);
  b.check([](ScreensaverScripts& c, Checker& k) {
    requireOverlayImage(c, k);
    requireScreen(k, "NameScene", c.NameScene);
    requireScreen(k, "NameSceneMenu", c.NameSceneMenu);
  });
}

}  // namespace ct
