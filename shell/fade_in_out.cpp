/*
 * Shows the overlay on creation and, while the private flag is up, takes one fade-in step per
 * frame; the step that reports completion lowers the flag, so later updates do nothing.
 */
#include "shell/fade_in_out.h"

#include "core/assert.h"
#include "shell/checks.h"
#include "shell/fade.h"

namespace ct {

void FadeInOut::awake() {
  _image = image();
  CT_ASSERT(_image && "give the overlay object an image: the check in bind refuses the screen otherwise");
  _image->enabled = true;
  sceneStarting = true;
}

void FadeInOut::update() {
  if (sceneStarting) StartScene();
}

void FadeInOut::StartScene() {
  if (fadeInStep(*this, *_image, fadeSpeed)) sceneStarting = false;
}

void FadeInOut::bind(Binder<FadeInOut>& b) {
  b.field("fadeSpeed", &FadeInOut::fadeSpeed);
  b.check([](FadeInOut& c, Checker& k) { requireOverlayImage(c, k); });
}

}  // namespace ct
