// Drag-scrolls the camera it sits on: the world point grabbed at the press stays under the
// pointer, with the camera's y held between -8.5 and 0.
#pragma once

#include "core/class_registry.h"
#include "core/component.h"

namespace ct {

class CameraControlls : public Component {
 public:
  static void bind(Binder<CameraControlls>& b);
  void start() override;
  void update() override;

 private:
  Vec2 startPos;  // world point under the pointer at the last press
  Camera* cam = nullptr;
};

}  // namespace ct
