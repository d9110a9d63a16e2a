/*
 * Scrolls a camera vertically by comparing the world point under the pointer with the one stored
 * at the press.
 */
#include "shell/camera_controlls.h"

#include <algorithm>

#include "core/assert.h"
#include "core/object.h"

namespace ct {

void CameraControlls::start() {
  cam = camera();
  CT_ASSERT(cam && "give the object a camera: the check in bind refuses the screen otherwise");
}

void CameraControlls::update() {
  const InputState& in = *services().input;
  Vec3& pos = object().position;
  if (in.primaryDown) {
    const Vec3 w = cam->screenToWorld(pos, in.pointerX, in.pointerY);
    startPos = {w.x, w.y};
  } else if (in.primaryHeld) {
    const Vec3 w = cam->screenToWorld(pos, in.pointerX, in.pointerY);
    // Grabbed at y -2 with the pointer now at -1.5, d is 0.5: the camera drops by 0.5, which
    // brings -2 back under the pointer.
    const float d = w.y - startPos.y;
    pos.y = std::clamp(pos.y - d, -8.5f, 0.0f);
  }
}

void CameraControlls::bind(Binder<CameraControlls>& b) {
  b.check([](CameraControlls& c, Checker& k) { k.require(c.camera() != nullptr, "the object carries no camera"); });
}

}  // namespace ct
