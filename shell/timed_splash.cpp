/*
 * Runs the shared part of a splash: creation shows the overlay and starts the wait, whose callback
 * only raises truePanel for the subclasses' per-frame check.
 */
#include "shell/timed_splash.h"

#include "core/assert.h"
#include "shell/fade.h"

namespace ct {

void TimedSplash::beginSplash(bool& sceneEnd) {
  _image = image();
  CT_ASSERT(_image && "give the splash object an image: the class checks refuse the screen otherwise");
  _image->enabled = true;
  sceneEnd = true;
  Wait();
}

void TimedSplash::Wait() {
  waitSeconds(TimeSceneLoad, [this] { truePanel = true; });
}

bool TimedSplash::fadeOut() { return fadeOutStep(*this, *_image, fadeSpeed); }

}  // namespace ct
