#include "shell/developer_scripts.h"

#include "shell/checks.h"
#include "shell/fade.h"

namespace ct {

bool DeveloperScripts::sceneEnd = false;

void DeveloperScripts::awake() {
  _image = image();
  _image->enabled = true;
  sceneEnd = true;
  Wait();
}

void DeveloperScripts::Wait() {
  waitSeconds(TimeSceneLoad, [this] { truePanel = true; });
}

void DeveloperScripts::update() {
  if (truePanel && sceneEnd) EndScene();
}

void DeveloperScripts::EndScene() {
  if (fadeOutStep(*_image, fadeSpeed, deltaTime())) services().navigator->loadScreen(NameSceneMenu);
}

void DeveloperScripts::bind(Binder<DeveloperScripts>& b) {
  b.field("NameSceneMenu", &DeveloperScripts::NameSceneMenu)
      .field("TimeSceneLoad", &DeveloperScripts::TimeSceneLoad)
      .staticField("sceneEnd", &DeveloperScripts::sceneEnd)
      .field("fadeSpeed", &DeveloperScripts::fadeSpeed)
      .field("truePanel", &DeveloperScripts::truePanel);
  b.check([](DeveloperScripts& c, Checker& k) {
    requireOverlayImage(c, k);
    requireScreen(k, "NameSceneMenu", c.NameSceneMenu);
  });
}

}  // namespace ct
