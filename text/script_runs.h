// A text split into runs by script, each run drawn by one font of the chain and shaped with its
// own script; and whether the chain draws every character of a text.
#pragma once

#include <string>
#include <vector>

#include "text/fonts.h"

namespace ct {

// Which characters a font draws: the fonts themselves say (SDL2_ttf in sdl/).
class GlyphCoverage {
 public:
  virtual bool has(FontFamily f, char32_t c) = 0;

 protected:
  ~GlyphCoverage() = default;
};

// A stretch of text drawn by one font with one script.
struct ScriptRun {
  size_t begin, end;  // bytes
  FontFamily family;
  const char* script;  // ISO 15924 tag for the shaper ("Latn", "Arab", "Hani", ...)
};

// The runs of a text: script groups (Han and kana together; common and inherited characters
// take their neighbours' script), each in the first font of the chain that has the whole run,
// else character by character, marks and invisible characters staying with their base.
std::vector<ScriptRun> scriptRuns(const std::string& text, HanFace han, GlyphCoverage& fonts);

// Whether every character is drawn by some font of the chain (a logical-order Arabic text also
// in its display form, which is what is drawn); the missing ones as "U+XXXX 'c'" items
// separated by blanks.
bool chainCovers(const std::string& utf8, HanFace han, GlyphCoverage& fonts, std::string* missing = nullptr);

}  // namespace ct
