// Words of our texts that libthai's dictionary splits although a reader takes each as one
// word: the line breaker keeps them whole. The bound prefixes นัก, ผู้, ความ and การ are kept
// with the word after them by rule, so this lists only what the rule does not cover.
#pragma once

#include <span>
#include <string_view>

namespace ct {

std::span<const std::string_view> thaiCompounds();

}  // namespace ct
