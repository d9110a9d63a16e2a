/*
 * Measures a label's laid-out text height at a given width, remembering results so that a repeated
 * measure skips the layout.
 */
#include "sdl/label_heights.h"

#include <cstdio>

#include "sdl/text_renderer.h"

namespace ct {

LabelHeights::LabelHeights(std::function<HanFace()> face) : face_(std::move(face)) {}
// Defined here, where TextRenderer is complete, as unique_ptr needs to delete it.
LabelHeights::~LabelHeights() = default;

float LabelHeights::textHeight(const TextLabel& label, float width) {
  if (!text_) text_ = std::make_unique<TextRenderer>();
  const HanFace face = face_ ? face_() : HanFace::SC;
  std::string key = label.text;
  char buf[96];
  // Widths that print alike to two decimals share an entry; face and displayForm pack into one
  // number, so face 1 with displayForm gives 3.
  std::snprintf(buf, sizeof buf, "\x1f%.2f %.2f %.2f %d %d %d", width, label.size, label.maxSize, label.bestFit ? 1 : 0,
                label.bold ? 1 : 0, static_cast<int>(face) * 2 + (label.displayForm ? 1 : 0));
  key += buf;
  auto it = heights_.find(key);
  if (it != heights_.end()) return it->second;
  // Emptied whole at 513 entries; labels still shown are simply laid out again.
  if (heights_.size() > 512) heights_.clear();
  text_->setHanFace(face);
  const TextLayout l = text_->layout(label, width, 0.0f);
  const float h = static_cast<float>(l.lines.size() * l.lineHeight);
  heights_.emplace(std::move(key), h);
  return h;
}

}  // namespace ct
