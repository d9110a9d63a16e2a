// Registers every component class of the runtime module.
#pragma once

#include "core/class_registry.h"

namespace ct {
void register_runtime_types(ClassRegistry& registry);
}  // namespace ct
