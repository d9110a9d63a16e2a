#include "engine/register_types.h"

#include "engine/test_engine.h"

namespace ct {

void register_engine_types(ClassRegistry& registry) { registerTestClasses(registry); }

}  // namespace ct
