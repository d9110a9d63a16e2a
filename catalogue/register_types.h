// Registers every component class of the catalogue module.
#pragma once

#include "core/class_registry.h"

namespace ct {
void register_catalogue_types(ClassRegistry& registry);
}  // namespace ct
