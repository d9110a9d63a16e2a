/*
 * Answers questions about an object by walking its parent or child pointers, which must form no
 * cycle, and converts screen points to world units.
 */
#include "core/object.h"

namespace ct {

void showArabic(TextLabel& label, const Services& s, const std::string& logical) {
  if (!s.shaper) {
    label.setText(logical);
    return;
  }
  // Written directly, since setText() would clear displayForm and the text would be shaped a
  // second time.
  label.text = s.shaper->shape(logical, false, false);
  label.displayForm = true;
}

Vec3 Camera::screenToWorld(const Vec3& cameraPos, float sx, float sy) const {
  // With orthoSize 9.6 this is 19.2 / 1920 = 0.01, so x = 640 lies 1 unit right of the camera.
  const float unitsPerPixel = (2.0f * orthoSize) / kReferenceHeight;
  return {cameraPos.x + (sx - kReferenceWidth / 2.0f) * unitsPerPixel,
          cameraPos.y + (kReferenceHeight / 2.0f - sy) * unitsPerPixel, 0.0f};
}

bool Object::activeInHierarchy() const {
  for (const Object* o = this; o; o = o->parent)
    if (!o->active) return false;
  return true;
}

Rect Object::screenRect() const {
  Rect r = rect;
  for (const Object* p = parent; p; p = p->parent) {
    r.x += p->rect.x;
    r.y += p->rect.y;
  }
  return r;
}

std::string Object::path() const {
  std::string p = id;
  for (const Object* o = parent; o; o = o->parent) p = o->id + "/" + p;
  return p;
}

// Depth first: a label deep under the first child wins over the second child's own.
TextLabel* Object::findLabel() {
  if (label) return &*label;
  for (Object* c : children)
    if (TextLabel* l = c->findLabel()) return l;
  return nullptr;
}

}  // namespace ct
