// A column of the object's shown children, top to bottom with no gap where one is hidden,
// clipped to the object's rect and scrolled by dragging (following the finger, then gliding
// to a stop; a press on a button in it that turns into a drag clicks nothing) and by the mouse
// wheel when they are taller than it.
#pragma once

#include <map>

#include "core/class_registry.h"
#include "core/component.h"

namespace ct {

class ScrollColumn : public Component {
 public:
  float spacing = 0.0f;  // between two children
  float padding = 0.0f;  // above the first child and below the last
  // Each child as tall as its text needs: the child's label (its own or its first child's)
  // keeps the room it has above and below it in the screen file.
  bool fitText = false;
  float offset = 0.0f;  // how far the column is scrolled, 0 at the top

  static constexpr float kWheelStep = 160.0f;  // reference pixels a notch
  // How far a press moves before it drags the list (a tap that shakes a little stays a tap).
  static constexpr float kSlop = 20.0f;
  static void bind(Binder<ScrollColumn>& b);

  void awake() override;
  void lateUpdate() override;
  bool receivesPointer() const override { return true; }  // a press on a card is the list's
  bool tookPress() const override { return dragging_ && moved_; }
  void onPointerWheel(float notches) override;

  // How far the column can scroll: its content's height less its own, 0 when it all shows.
  float range() const { return range_; }

 private:
  struct Room {
    Object* label = nullptr;
    float above = 0.0f, below = 0.0f;
  };
  void fit(Object& child);

  std::map<const Object*, Room> rooms_;
  bool dragging_ = false, moved_ = false;
  float grabY_ = 0.0f, grabOffset_ = 0.0f;
  float velocity_ = 0.0f;  // reference pixels a second, while gliding
  float range_ = 0.0f;
};

}  // namespace ct
