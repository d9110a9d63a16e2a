// A label laid out in a box: its text shaped if it is Arabic in logical order, broken into
// lines, and set at the largest size that fits when it best fits. Plain code over a measure of
// the fonts (text/text_measure.h), so it runs without any font library in the tests.
#pragma once

#include <string>
#include <vector>

#include "core/object.h"
#include "text/fribidi_shaper.h"
#include "text/line_breaker.h"
#include "text/text_measure.h"

namespace ct {

// One line as it is drawn: display order, left to right.
struct TextLine {
  std::string text;
  int width = 0;  // pixels at the layout's size
};

struct TextLayout {
  int size = 0;         // font size chosen (pixels per em)
  int lineHeight = 0;   // distance between baselines
  int ascent = 0;       // baseline below the top of a line
  bool fits = true;     // every line within the width and all lines within the height
  std::vector<TextLine> lines;
};

class TextLayouter {
 public:
  explicit TextLayouter(TextMeasure& measure) : measure_(measure) {}

  // The CJK face for Han text (Simplified Chinese until told otherwise).
  void setHanFace(HanFace face) { han_ = face; }
  HanFace hanFace() const { return han_; }

  // Best fit and line breaking of a label in a box of width x height reference pixels
  // (a width or height of 0 or less is unbounded). A label not in display form is shaped first.
  TextLayout layout(const TextLabel& label, float width, float height);
  // The lines a logical-order text breaks into at `width` with font size `size` (no best fit).
  std::vector<std::string> lines(const std::string& text, float width, float size, bool bold = false);

 private:
  TextLayout layoutAt(const std::string& text, int size, bool bold, float boxW, float boxH);

  TextMeasure& measure_;
  HanFace han_ = HanFace::SC;
  FribidiArabicShaper shaper_;
  LineBreaker breaker_;
};

}  // namespace ct
