/*
 * Adds the test component classes and the content check to the registry.
 */
#include "engine/register_types.h"

#include "engine/content_check.h"
#include "engine/test_engine.h"

namespace ct {

void register_engine_types(ClassRegistry& registry) {
  registerTestClasses(registry);
  registry.addContentCheck(checkTestContent);
}

}  // namespace ct
