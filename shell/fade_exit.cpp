#include "shell/fade_exit.h"

#include "shell/fade.h"

namespace ct {

void FadeExit::awake() {
  _image = image();
  _image->enabled = true;
}

void FadeExit::EndScene() {
  if (!fadeOutStep(*_image, fadeSpeed, deltaTime())) return;
  if (ends)
    services().navigator->quit();
  else
    services().navigator->loadScreen(NameScene);
}

}  // namespace ct
