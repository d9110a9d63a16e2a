// Where a label's text goes on screen: the box it is laid out in (a caption on a rounded shape
// keeps clear of the rounded ends and of the top and bottom edges) and the one size of a fit
// group. The front end draws by these rules; the layout tests measure by them.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "core/geometry.h"
#include "core/front_end.h"
#include "core/object.h"
#include "core/services.h"

namespace ct {

class Screen;
class TextRenderer;

// Share of a caption box's height kept clear above and below the text.
constexpr float kCaptionMarginShare = 0.1f;

// The box the label of `o`, drawn at `drawn`, is laid out in.
Rect textBox(const Object& o, const Rect& drawn);

// The one size of each fit group: the largest size at which every shown label of the group
// fits its box.
class FitGroups {
 public:
  // Finds the sizes for the labels shown now (nothing to do on a screen without groups).
  void measure(const Screen& screen, TextRenderer& text);
  // The label as it is drawn: a grouped label best fits no larger than its group's size.
  const TextLabel& apply(const TextLabel& label, TextLabel& scratch) const;

 private:
  std::map<std::string, float> sizes_;
  // Best-fit size by label and box: a shown group is measured every frame.
  std::unordered_map<std::string, int> fitted_;
};

// Text heights for layout, by the front end's text pipeline (fonts opened on first use).
class LabelMeasure : public TextMeasure {
 public:
  // `face`: the face for Han text, asked at each measure; empty = SC.
  explicit LabelMeasure(std::function<HanFace()> face = {});
  ~LabelMeasure() override;
  float textHeight(const TextLabel& label, float width) override;

 private:
  std::function<HanFace()> face_;
  std::unique_ptr<TextRenderer> text_;
  std::unordered_map<std::string, float> heights_;  // a shown label is measured every frame
};

}  // namespace ct
