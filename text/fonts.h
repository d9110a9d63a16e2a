// The fonts text is drawn in: a chain of families, each script's own first, found by family
// through fontconfig. Which characters a font draws is asked of the font itself (sdl/).
#pragma once

#include <array>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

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
// The process shares one finder; its lookup may run on a thread of its own, and `find` then
// waits only for the entry it needs. Once every entry is known, fontconfig is shut down (its
// caches go back to the system) unless another library of the process uses it too.
class FontFinder {
 public:
  FontFinder() = default;
  ~FontFinder();  // waits for the lookup thread
  FontFinder(const FontFinder&) = delete;
  FontFinder& operator=(const FontFinder&) = delete;

  static FontFinder& shared();

  const FontFile& find(FontFamily f, bool bold);
  // Looks up every family and weight on a thread of its own, the first text's fonts first;
  // `done` runs on that thread when every entry is known. Once per finder.
  void lookUpInBackground(std::function<void()> done = {});
  // Once every entry is known, fontconfig gives back its caches and configuration (unless
  // another library loaded into the process uses it: a window's frame drawn with pango, say);
  // the table answers every find from then on. Called where nothing else can be starting
  // fontconfig meanwhile (a window settled, its libraries loaded). True if it did.
  bool giveBackFontconfig();

 private:
  struct Entry {
    bool looked = false;
    FontFile file;
  };
  FontFile lookUp(FontFamily f, bool bold);
  const FontFile& store(FontFamily f, bool bold, FontFile file);

  std::mutex mutex_;  // guards the entries and the state below
  std::condition_variable filled_;
  Entry entries_[kFontFamilyCount][2];
  int looked_ = 0;
  bool background_ = false;
  bool givenBack_ = false;
  bool ready_ = false;  // these two under the process's fontconfig lock
  bool ok_ = false;
  std::thread thread_;
};

// Starts the shared finder's lookup in the background; when it is done, that thread writes
// missingFontsNotice's line (if any) to stderr in one write.
void lookUpFontsInBackground();

// One line naming the families of the chain that fontconfig does not find and the Debian
// packages that hold them; "" when every family is installed. Asks the shared finder.
std::string missingFontsNotice();

}  // namespace ct
