#include "runtime/scroll_column.h"

#include <algorithm>
#include <cmath>

#include "core/object.h"

namespace ct {

namespace {

// The share of its speed a glide keeps after a second (as a phone's list), and the speed in
// reference pixels a second below which it stops.
constexpr float kGlideKept = 0.135f;
constexpr float kGlideStop = 20.0f;

Object* firstLabelled(Object& o) {
  if (o.label) return &o;
  for (Object* c : o.children)
    if (Object* l = firstLabelled(*c)) return l;
  return nullptr;
}

}  // namespace

void ScrollColumn::awake() {
  object().clips = true;
  // The room around each child's text as the screen file gives it, before any height changes.
  for (Object* child : object().children) {
    Room room;
    room.label = firstLabelled(*child);
    if (!room.label) continue;
    for (const Object* o = room.label; o != child; o = o->parent) room.above += o->rect.y;
    room.below = child->rect.h - room.above - room.label->rect.h;
    rooms_[child] = room;
  }
}

void ScrollColumn::fit(Object& child) {
  auto it = rooms_.find(&child);
  if (it == rooms_.end() || !services().textHeights) return;
  const Room& room = it->second;
  room.label->rect.h = services().textHeights->textHeight(*room.label->label, room.label->rect.w);
  child.rect.h = room.above + room.label->rect.h + room.below;
}

void ScrollColumn::onPointerWheel(float notches) {
  offset -= notches * kWheelStep;
  velocity_ = 0.0f;
}

void ScrollColumn::lateUpdate() {
  const float dt = deltaTime();
  const InputState& input = *services().input;
  bool mine = false;
  for (const Object* o = input.pressed; o && !mine; o = o->parent) mine = o == &object();
  if (input.primaryDown && mine) {
    dragging_ = true;
    moved_ = false;
    grabY_ = input.pointerY;
    grabOffset_ = offset;
    velocity_ = 0.0f;
  }
  if (dragging_ && !input.primaryHeld) dragging_ = false;
  const float pulled = input.pointerY - grabY_;
  if (dragging_ && !moved_ && std::fabs(pulled) > kSlop) {
    moved_ = true;
    grabY_ += pulled > 0.0f ? kSlop : -kSlop;  // the list starts from where the slop ends
  }
  if (dragging_ && moved_) {
    const float to = grabOffset_ - (input.pointerY - grabY_);
    // The speed of the last frames, for the glide once the finger lifts.
    if (dt > 0.0f) velocity_ = 0.5f * velocity_ + 0.5f * (to - offset) / dt;
    offset = to;
  } else if (std::fabs(velocity_) > kGlideStop && dt > 0.0f) {
    offset += velocity_ * dt;
    velocity_ *= std::pow(kGlideKept, dt);
  } else {
    velocity_ = 0.0f;
  }

  float content = padding;
  bool any = false;
  for (Object* child : object().children) {
    if (fitText) fit(*child);  // hidden ones too, so each is ready when it shows
    if (!child->active) continue;
    content += (any ? spacing : 0.0f) + child->rect.h;
    any = true;
  }
  content += padding;
  range_ = std::max(0.0f, content - object().rect.h);
  const float clamped = std::clamp(offset, 0.0f, range_);
  if (clamped != offset) velocity_ = 0.0f;  // a glide stops at either end
  offset = clamped;
  if (!dragging_ && velocity_ != 0.0f) requestFrame();  // a glide goes on by itself

  float y = padding - offset;
  for (Object* child : object().children) {
    if (!child->active) continue;
    child->rect.y = y;
    y += child->rect.h + spacing;
  }
}

void ScrollColumn::bind(Binder<ScrollColumn>& b) {
  b.field("spacing", &ScrollColumn::spacing)
      .field("padding", &ScrollColumn::padding)
      .field("fitText", &ScrollColumn::fitText)
      .field("offset", &ScrollColumn::offset);
  b.check([](ScrollColumn& c, Checker& k) {
    k.require(c.spacing >= 0.0f && c.padding >= 0.0f, "spacing and padding must be 0 or more");
  });
}

}  // namespace ct
