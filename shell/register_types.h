// Registers every component class of the shell module.
#pragma once

#include "core/class_registry.h"

namespace ct {
void register_shell_types(ClassRegistry& registry);
}  // namespace ct
