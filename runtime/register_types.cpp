/*
 * Adds ScrollColumn to the caller's registry under its class name.
 */
#include "runtime/register_types.h"

#include "runtime/scroll_column.h"

namespace ct {

void register_runtime_types(ClassRegistry& registry) { registry.add<ScrollColumn>("ScrollColumn"); }

}  // namespace ct
