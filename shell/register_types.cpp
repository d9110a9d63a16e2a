#include "shell/register_types.h"

namespace ct {

void register_shell_types(ClassRegistry& /*registry*/) {}

}  // namespace ct
