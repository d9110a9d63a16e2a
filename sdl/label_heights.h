// Text heights for layout (a list as tall as its texts), by the front end's own text pipeline.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "core/front_end.h"
#include "core/services.h"

namespace ct {

class TextRenderer;

class LabelHeights : public TextHeights {
 public:
  // `face`: the face for Han text, asked at each measure; empty = SC. Fonts open on first use.
  explicit LabelHeights(std::function<HanFace()> face = {});
  ~LabelHeights() override;
  float textHeight(const TextLabel& label, float width) override;

 private:
  std::function<HanFace()> face_;
  std::unique_ptr<TextRenderer> text_;
  std::unordered_map<std::string, float> heights_;  // a shown label is measured every frame
};

}  // namespace ct
