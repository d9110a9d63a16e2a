#include "localization/register_types.h"

namespace ct {

void register_localization_types(ClassRegistry& /*registry*/) {}

}  // namespace ct
