#include "catalogue/register_types.h"

namespace ct {

void register_catalogue_types(ClassRegistry& /*registry*/) {}

}  // namespace ct
