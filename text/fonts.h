// The fonts text is drawn in: a chain of families, each script's own first, found by family
// through fontconfig. Which characters a font draws is asked of the font itself (sdl/).
#pragma once

#include <array>
#include <string>

#include "core/front_end.h"

namespace ct {

enum FontFamily : int {
  kNotoSans,
  kNotoArabic,
  kNotoDevanagari,
  kNotoThai,
  kCjkJP,
  kCjkKR,
  kCjkSC,
  kDejaVu,
  kFontFamilyCount
};

const char* familyName(FontFamily f);

// The face of the CJK collection for Han and Hangul text.
FontFamily cjkFamily(HanFace f);

// The order in which fonts are tried for a character that its script's own font lacks.
std::array<FontFamily, 6> fallbackChain(HanFace f);

// One face of a family: the file and the face's index in it.
struct FontFile {
  std::string path;  // empty: the family is not installed
  int index = 0;
  bool syntheticBold = false;  // no bold face: the regular one is to be emboldened
};

// Asks fontconfig once per family and weight. A family that is not installed gives an empty
// path: its characters fall back to the next font of the chain (missingFontsNotice says so).
class FontFinder {
 public:
  const FontFile& find(FontFamily f, bool bold);

 private:
  struct Entry {
    bool looked = false;
    FontFile file;
  };
  Entry entries_[kFontFamilyCount][2];
  bool ready_ = false;
  bool ok_ = false;
};

// One line naming the families of the chain that fontconfig does not find and the Debian
// packages that hold them; "" when every family is installed.
std::string missingFontsNotice();

}  // namespace ct
