#include "engine/register_types.h"

namespace ct {

void register_engine_types(ClassRegistry& /*registry*/) {}

}  // namespace ct
