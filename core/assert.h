// Assertions of the program's own invariants, in every build type: a mistake in the code (never
// in the data, which gets a line of its own) stops the program where it is made, and the message
// says what to do. Write the remedy beside the condition, and add what names the case:
//   CT_ASSERT(!classes_.count(name) && "register each class once", name);
#pragma once

#include <string_view>

namespace ct {

[[noreturn]] void assertionFailed(const char* condition, const char* file, int line, std::string_view detail = {});

}  // namespace ct

#define CT_ASSERT(condition, ...) \
  ((condition) ? void(0) : ::ct::assertionFailed(#condition, __FILE__, __LINE__ __VA_OPT__(, ) __VA_ARGS__))
