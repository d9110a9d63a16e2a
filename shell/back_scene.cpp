#include "shell/back_scene.h"

namespace ct {

void BackScene::update() {
  if (services().input->backDown) s1 = true;
  if (s1) EndScene();  // the first step runs in the frame of the key press
}

void BackScene::bind(Binder<BackScene>& b) {
  bindExit(b, [](BackScene&, Checker&) {});  // only the Back key sets s1
}

}  // namespace ct
