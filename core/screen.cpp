/*
 * Holds a screen's objects and components and answers lookups and drawing geometry over them.
 * addObject puts ownership in a list, in the order of adding, and a raw pointer in an id index, so
 * find needs no scan while mainCamera walks the list. clipRect builds on drawRect, so both need
 * the same camera for an object and its clip to line up.
 */
#include "core/screen.h"

#include <algorithm>
#include <cmath>

#include "core/class_registry.h"

namespace ct {

Object* Screen::find(const std::string& idOrPath) const {
  if (idOrPath.find('/') == std::string::npos) {
    auto it = byId_.find(idOrPath);
    return it == byId_.end() ? nullptr : it->second;
  }
  // A path: every step must be a descendant of the one before it.
  Object* at = nullptr;
  size_t pos = 0;
  while (pos <= idOrPath.size()) {
    size_t slash = idOrPath.find('/', pos);
    std::string step = idOrPath.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
    Object* next = find(step);
    if (!next) return nullptr;
    if (at) {
      bool below = false;
      // Walks all ancestors, so "a/c" also matches when c sits under b inside a.
      for (Object* p = next->parent; p; p = p->parent) below = below || p == at;
      if (!below) return nullptr;
    }
    at = next;
    if (slash == std::string::npos) break;
    pos = slash + 1;
  }
  return at;
}

Component* Screen::componentOfClass(const std::string& className) const {
  for (auto& c : components_)
    if (c->className() == className) return c.get();
  return nullptr;
}

int Screen::countOfClass(const std::string& className) const {
  int n = 0;
  for (auto& c : components_) n += c->className() == className;
  return n;
}

Object* Screen::mainCamera() const {
  for (auto& o : objects_)
    if (o->camera && o->activeInHierarchy()) return o.get();
  return nullptr;
}

Rect Screen::drawRect(const Object& o, const Object* camera) const {
  Rect r = o.screenRect();
  bool inWorld = false;
  for (const Object* p = &o; p; p = p->parent) inWorld = inWorld || p->world;
  if (inWorld && camera && camera->camera) {
    const float ppu = camera->camera->pixelsPerUnit();
    r.x -= camera->position.x * ppu;
    // At 100 pixels per unit, a camera at (1, -2) shifts the rect by -100 in x and -200 in y.
    r.y += camera->position.y * ppu;
  }
  // A screen file may hold any number: drawn rects stay far inside the range of an int, so
  // turning them into pixels never overflows (2^24 pixels is far off any frame).
  static constexpr float kFar = 16777216.0f;
  // NaN is caught first because clamp would hand it back unchanged.
  auto inRange = [](float v) { return std::isnan(v) ? 0.0f : std::clamp(v, -kFar, kFar); };
  return {inRange(r.x), inRange(r.y), inRange(r.w), inRange(r.h)};
}

std::optional<Rect> Screen::clipRect(const Object& o, const Object* camera) const {
  std::optional<Rect> clip;
  // Starts at the parent: an object's own clips flag does not cut the object itself.
  for (const Object* p = o.parent; p; p = p->parent) {
    if (!p->clips) continue;
    const Rect r = drawRect(*p, camera);
    if (!clip) {
      clip = r;
      continue;
    }
    const float x0 = std::max(clip->x, r.x), y0 = std::max(clip->y, r.y);
    const float x1 = std::min(clip->x + clip->w, r.x + r.w), y1 = std::min(clip->y + clip->h, r.y + r.h);
    // Rects that do not meet give a zero size, never a negative one: x from 0 to 10 against 20 to
    // 30 gives width 0. That differs from no value, which means unclipped.
    clip = Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }
  return clip;
}

Object* Screen::addObject(std::unique_ptr<Object> o) {
  Object* raw = o.get();
  // With a repeated id the index points to the later object; the earlier one stays in objects_.
  byId_[raw->id] = raw;
  objects_.push_back(std::move(o));
  return raw;
}

Component* Screen::addComponent(std::unique_ptr<Component> c) {
  components_.push_back(std::move(c));
  return components_.back().get();
}

}  // namespace ct
