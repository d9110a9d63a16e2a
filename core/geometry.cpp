/*
 * Writes a colour as four space-separated numbers, red to alpha; the default colour gives "1 1 1
 * 1".
 */
#include "core/geometry.h"

#include <cstdio>

namespace ct {

std::string toString(const Color& c) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.7g %.7g %.7g %.7g", c.r, c.g, c.b, c.a);
  return buf;
}

}  // namespace ct
