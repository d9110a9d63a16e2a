// Uncovers a screen after it starts: fades the image on its own object from its configured
// colour to transparent black, then hides it.
#pragma once

#include "core/class_registry.h"
#include "core/component.h"

namespace ct {

class FadeInOut : public Component {
 public:
  float fadeSpeed = 1.5f;

  static void bind(Binder<FadeInOut>& b);
  void awake() override;
  void update() override;

 private:
  void StartScene();

  Image* _image = nullptr;
  bool sceneStarting = false;
};

}  // namespace ct
