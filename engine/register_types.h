// Registers every component class of the engine module.
#pragma once

#include "core/class_registry.h"

namespace ct {
void register_engine_types(ClassRegistry& registry);
}  // namespace ct
