// Registers every component class of the catalogue module.
#pragma once

#include "platform/class_registry.h"

namespace ct {
void register_catalogue_types(ClassRegistry& registry);
}  // namespace ct
