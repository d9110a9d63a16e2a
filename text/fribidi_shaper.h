// Arabic shaping on GNU FriBidi: logical-order text in, the display form an LTR renderer draws
// out (contextual presentation forms, lam-alef ligatures, right-to-left runs in visual order).
#pragma once

#include <string>

#include "core/services.h"
#include "text/unicode.h"

namespace ct {

class FribidiArabicShaper : public ArabicShaper {
 public:
  // Each line of the text ('\n') is shaped and reordered on its own so that lines keep their
  // order; the base direction is right-to-left for every line of a text that holds Arabic.
  // A text without Arabic letters (presentation forms do not count, so a display form
  // comes back as it is) is returned unchanged, byte for byte.
  std::string shape(const std::string& text, bool keepDiacritics = false,
                    bool easternDigits = false) const override;
};

}  // namespace ct
