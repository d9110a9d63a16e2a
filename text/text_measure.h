// What the layout needs to know of the fonts: how wide a text is drawn and how far apart its
// lines go. The fonts answer (SDL2_ttf in sdl/); tests give a fake.
#pragma once

#include <string>

#include "core/front_end.h"

namespace ct {

struct FontStyle {
  int size = 0;  // pixels per em
  bool bold = false;
  HanFace han = HanFace::SC;
};

struct LineMetrics {
  int ascent = 0;      // baseline below the top of a line
  int lineHeight = 1;  // distance between baselines
};

class TextMeasure {
 public:
  // The advance of a text in display order, in pixels.
  virtual int width(const std::string& text, const FontStyle& style) = 0;
  // Line spacing for the fonts the text uses.
  virtual LineMetrics lineMetrics(const std::string& text, const FontStyle& style) = 0;

 protected:
  ~TextMeasure() = default;
};

}  // namespace ct
