// The nodes a screen is made of, with their optional UI parts (label, image, button, camera).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/geometry.h"

namespace ct {

class Component;
class Object;

enum class Align { Left, Center, Right };

// A text label. Components write `text`, `color` and `minSize`; the renderer reads them.
struct TextLabel {
  std::string text;
  // Whether `text` is the Arabic shaper's display form, drawn as it stands. Otherwise it is in
  // logical order and the renderer shapes the Arabic in it. Whoever shapes a text says so here
  // (showArabic): a display form cannot be told from a logical text by its letters, as the
  // shaper leaves some letters (the hamza) in their base form.
  bool displayForm = false;
  float size = 48.0f;     // size used when best fit is off (a screen file's size also sets maxSize)
  float minSize = 10.0f;  // smallest size best fit may choose
  float maxSize = 48.0f;
  bool bestFit = true;
  Color color{0.0f, 0.0f, 0.0f, 1.0f};
  Align align = Align::Center;
  bool vcenter = true;  // vertical centring inside the rect (else top)
  bool bold = false;
  // Labels of one screen that share a non-empty group are drawn at one size: the largest that
  // best fit finds for every shown label of the group (cards side by side read as a set).
  std::string fitGroup;

  // Sets a text in logical order (reusing the buffer: labels are set every frame).
  void setText(const std::string& logical) {
    text = logical;
    displayForm = false;
  }
};

struct Image {
  std::string picture;  // path relative to the app's data folder; empty = plain colour
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  bool enabled = true;
  // A plain colour drawn as a rounded rectangle: corner radius in reference pixels (at most
  // half the shorter side), the same at every size; 0 = square corners.
  float radius = 0.0f;
  // A soft shadow this many reference pixels below the shape (plain colours only).
  float shadow = 0.0f;
};

// One entry of a button's click list: a component operation, or a show/hide of an object.
struct ButtonBinding {
  enum class Kind { Call, Show, Hide } kind = Kind::Call;
  Component* component = nullptr;  // Call
  std::string operation;           // Call
  Object* target = nullptr;        // Show / Hide
};

struct Button {
  std::vector<ButtonBinding> onClick;
};

// An orthographic camera. The owning object's `position` is the camera position in world units.
struct Camera {
  Color background{0.0f, 0.0f, 0.0f, 1.0f};
  float orthoSize = 9.6f;  // half the visible height in world units
  // World point under a reference-resolution screen point (y down), at the camera's current place.
  Vec3 screenToWorld(const Vec3& cameraPos, float sx, float sy) const;
  float pixelsPerUnit() const { return kReferenceHeight / (2.0f * orthoSize); }
};

class Object {
 public:
  std::string id;
  Object* parent = nullptr;
  std::vector<Object*> children;
  bool active = true;
  Rect rect;              // parent-relative, reference pixels
  Vec3 position;          // world position (cameras, world-space objects)
  bool world = false;     // drawn through the camera instead of in screen space
  bool blocksInput = false;  // takes pointer presses even without a button (modal panels)
  // Its descendants are drawn, and take pointer input, only inside its rect (a scrolling list).
  bool clips = false;

  std::optional<TextLabel> label;
  std::optional<Image> image;
  std::optional<Button> button;
  std::optional<Camera> camera;
  std::vector<Component*> components;

  bool activeInHierarchy() const;
  Rect screenRect() const;  // rect in reference pixels, parents applied
  std::string path() const;

  // The text label on this object or, failing that, the first one among its descendants.
  TextLabel* findLabel();
  template <class T>
  T* getComponent() const;
};

}  // namespace ct

#include "core/component.h"

namespace ct {
template <class T>
T* Object::getComponent() const {
  for (Component* c : components)
    if (auto* t = dynamic_cast<T*>(c)) return t;
  return nullptr;
}
}  // namespace ct
