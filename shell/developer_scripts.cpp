/*
 * Steps the fade in each update once ending() says so, and loads NameSceneMenu when fadeOut()
 * reports that it is done.
 */
#include "shell/developer_scripts.h"

namespace ct {

bool DeveloperScripts::sceneEnd = false;

void DeveloperScripts::update() {
  if (ending(sceneEnd)) EndScene();
}

void DeveloperScripts::EndScene() {
  if (fadeOut()) services().navigator->loadScreen(NameSceneMenu);
}

void DeveloperScripts::bind(Binder<DeveloperScripts>& b) {
  bindSplash(b);
  b.check([](DeveloperScripts& c, Checker& k) { requireScreen(k, "NameSceneMenu", c.NameSceneMenu); });
}

}  // namespace ct
