#include "shell/fade_exit.h"

#include "core/assert.h"
#include "shell/fade.h"

namespace ct {

void FadeExit::awake() {
  _image = image();
  CT_ASSERT(_image && "give the overlay object an image: the class checks refuse the screen otherwise");
  _image->enabled = true;
}

void FadeExit::EndScene() {
  if (gaveUp_) return;
  if (!fadeOutStep(*this, *_image, fadeSpeed)) return;
  if (!ends && !NameScene.empty() && services().navigator->cannotLoad(NameScene)) {
    // The target was refused (its errors are in the log): lift the black so the user keeps the
    // screen they had instead of a black one.
    gaveUp_ = true;
    _image->color = Color{0.0f, 0.0f, 0.0f, 0.0f};
    _image->enabled = false;
    return;
  }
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
