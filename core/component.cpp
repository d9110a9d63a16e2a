/*
 * Reaches a component's class record, object parts and timed waits through pointers that start out
 * null, so nothing here may be called, not even from a constructor, before they are set.
 */
#include "core/component.h"

#include "core/class_registry.h"
#include "core/object.h"
#include "core/timed_waits.h"

namespace ct {

const std::string& Component::className() const { return class_->name; }

Image* Component::image() const { return object_->image ? &*object_->image : nullptr; }
TextLabel* Component::label() const { return object_->label ? &*object_->label : nullptr; }
Camera* Component::camera() const { return object_->camera ? &*object_->camera : nullptr; }

void Component::waitSeconds(float seconds, std::function<void()> then) {
  services_->waits->start(seconds, std::move(then));
}

}  // namespace ct
