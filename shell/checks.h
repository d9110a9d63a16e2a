// Configuration checks that several shell components share.
#pragma once

#include <string>

#include "core/class_registry.h"

namespace ct {

// A fade component drives the image on its own object; without one it has nothing to fade.
inline void requireOverlayImage(const Component& c, Checker& k) {
  k.require(c.image() != nullptr, "the object carries no image to fade");
}

// A screen name given in configuration must name a screen of the app.
inline void requireScreen(Checker& k, const std::string& field, const std::string& name) {
  if (!k.services || !k.services->navigator) return;
  k.require(k.services->navigator->hasScreen(name), field + " names no screen: '" + name + "'");
}

}  // namespace ct
