// Where a label's text goes on screen: the box it is laid out in (a caption on a rounded shape
// keeps clear of the rounded ends and of the top and bottom edges) and the one size of a fit
// group. The front end draws by these rules; the layout tests measure by them.
#pragma once

#include <map>
#include <string>
#include <unordered_map>

#include "core/geometry.h"
#include "core/object.h"

namespace ct {

class Screen;
class TextLayouter;

// Share of a caption box's height kept clear above and below the text.
constexpr float kCaptionMarginShare = 0.1f;

// The box the label of `o`, drawn at `drawn`, is laid out in.
Rect textBox(const Object& o, const Rect& drawn);

// The one size of each fit group: the largest size at which every shown label of the group
// fits its box.
class FitGroups {
 public:
  // Finds the sizes for the labels shown now (nothing to do on a screen without groups).
  void measure(const Screen& screen, TextLayouter& text);
  // The label as it is drawn: a grouped label best fits no larger than its group's size.
  const TextLabel& apply(const TextLabel& label, TextLabel& scratch) const;

 private:
  std::map<std::string, float> sizes_;
  // Best-fit size by label and box: a shown group is measured every frame.
  std::unordered_map<std::string, int> fitted_;
};

}  // namespace ct
