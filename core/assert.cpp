/*
 * Writes one line to stderr and aborts; the detail is printed by length because a string_view need
 * not be null-terminated.
 */
#include "core/assert.h"

#include <cstdio>
#include <cstdlib>

namespace ct {

void assertionFailed(const char* condition, const char* file, int line, std::string_view detail) {
  std::fprintf(stderr, "%s:%d: assertion failed: %s", file, line, condition);
  if (!detail.empty()) std::fprintf(stderr, " (%.*s)", static_cast<int>(detail.size()), detail.data());
  std::fputc('\n', stderr);
  std::abort();
}

}  // namespace ct
