// One paragraph broken into the lines it is drawn in, at a width, over a measure of the fonts.
#pragma once

#include <string>
#include <vector>

#include "text/break_opportunities.h"
#include "text/text_measure.h"

namespace ct {

class LineBreaker {
 public:
  // The display lines of a paragraph (no '\n') in a box `maxWidth` pixels wide (0 or less:
  // unbounded). A right-to-left display form is filled in reading order, each line given back
  // in visual order. A short label (a heading or button, of at most three lines) evens its
  // lines out. `overflow` is set when a word is wider than the box and had to be cut.
  std::vector<std::string> breakParagraph(const std::string& par, int maxWidth, const FontStyle& style,
                                          TextMeasure& measure, bool shortLabel, bool& overflow);

 private:
  BreakOpportunities breaks_;
};

}  // namespace ct
