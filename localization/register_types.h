// Registers every component class of the localization module.
#pragma once

#include "core/class_registry.h"

namespace ct {
void register_localization_types(ClassRegistry& registry);
}  // namespace ct
