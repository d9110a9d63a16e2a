// The Back key: a press fades the screen to black, then loads NameScene (the screen to go
// back to), or quits the app when `ends` is set.
#pragma once

#include <string>

#include "platform/class_registry.h"
#include "platform/component.h"

namespace ct {

class BackScene : public Component {
 public:
  std::string NameScene;
  float fadeSpeed = 3.5f;
  bool s1 = false;  // set by the Back key; never cleared
  bool ends = false;

  static void bind(Binder<BackScene>& b);
  void awake() override;
  void update() override;
  void EndScene();

 private:
  Image* _image = nullptr;
};

}  // namespace ct
