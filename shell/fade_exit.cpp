#include "shell/fade_exit.h"

#include "shell/fade.h"

namespace ct {

void FadeExit::awake() {
  _image = image();
  _image->enabled = true;
}

void FadeExit::EndScene() {
  if (!fadeOutStep(*_image, fadeSpeed, deltaTime())) return;
  if (ends) {
    services().navigator->quit();
  } else if (!NameScene.empty()) {
    services().navigator->loadScreen(NameScene);
  } else if (!reportedNoTarget_) {
    // Nobody filled in the target: the screen stays, and the log says why.
    reportedNoTarget_ = true;
    services().log->write(className() + " on '" + object().id + "': NameScene is empty, no screen to load");
  }
}

}  // namespace ct
