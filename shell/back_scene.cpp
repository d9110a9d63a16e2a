#include "shell/back_scene.h"

#include "shell/checks.h"
#include "shell/fade.h"

namespace ct {

void BackScene::awake() {
  _image = image();
  _image->enabled = true;
}

void BackScene::update() {
  if (services().input->backDown) s1 = true;
  if (s1) EndScene();  // the first step runs in the frame of the key press
}

void BackScene::EndScene() {
  if (!fadeOutStep(*_image, fadeSpeed, deltaTime())) return;
  if (ends)
    services().navigator->quit();
  else
    services().navigator->loadScreen(NameScene);
}

void BackScene::bind(Binder<BackScene>& b) {
  b.field("NameScene", &BackScene::NameScene)
      .field("fadeSpeed", &BackScene::fadeSpeed)
      .field("s1", &BackScene::s1)
      .field("ends", &BackScene::ends)
      .op("EndScene", &BackScene::EndScene);
  b.check([](BackScene& c, Checker& k) {
    requireOverlayImage(c, k);
    if (!c.ends) requireScreen(k, "NameScene", c.NameScene);
  });
}

}  // namespace ct
