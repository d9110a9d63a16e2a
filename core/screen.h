// A loaded screen: its objects in screen (drawing) order and its components.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/component.h"
#include "core/object.h"

namespace ct {

class Screen {
 public:
  std::string name;
  std::string file;

  // Objects in screen order: a parent before its children, siblings in file order.
  const std::vector<std::unique_ptr<Object>>& objects() const { return objects_; }
  // Components in screen order (their objects' order, then their order on the object).
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // By id, or by a path of ids separated by '/' (each step a descendant of the previous).
  Object* find(const std::string& idOrPath) const;
  // The one component of this class on the screen; null if there is none.
  Component* componentOfClass(const std::string& className) const;
  int countOfClass(const std::string& className) const;
  // The first camera of the screen that is active (the one whose background is drawn).
  Object* mainCamera() const;
  // Where an object is drawn, in reference pixels: its screen rect, moved with the camera for
  // objects in the world (a camera going down in the world moves the content up).
  Rect drawRect(const Object& o, const Object* camera) const;
  // The part of the screen an object shows in: the drawn rects of its clipping ancestors, one
  // within the other; none when no ancestor clips.
  std::optional<Rect> clipRect(const Object& o, const Object* camera) const;

  Object* addObject(std::unique_ptr<Object> o);
  Component* addComponent(std::unique_ptr<Component> c);

 private:
  std::vector<std::unique_ptr<Object>> objects_;
  std::vector<std::unique_ptr<Component>> components_;
  std::map<std::string, Object*> byId_;
};

}  // namespace ct
