/*
 * Insets captions on rounded shapes and holds the labels of a fit group to one size.
 * FitGroups::measure rebuilds the group sizes from the active labels, laying out only text and box
 * combinations it has not cached. FitGroups::apply reads those sizes, so it follows measure.
 */
#include "text/label_layout.h"

#include <algorithm>
#include <cstdio>

#include "core/screen.h"
#include "text/text_layout.h"

namespace ct {

Rect textBox(const Object& o, const Rect& drawn) {
  if (!o.label || !o.image || !o.image->enabled || !o.image->picture.empty() || o.image->radius <= 0.0f) return drawn;
  // Capped at half the shorter side: a 200 by 40 shape of radius 100 loses 20 at each end, leaving
  // 160 by 32.
  const float end = std::min({o.image->radius, drawn.h / 2.0f, drawn.w / 2.0f});
  const float margin = drawn.h * kCaptionMarginShare;
  return {drawn.x + end, drawn.y + margin, std::max(0.0f, drawn.w - 2.0f * end), std::max(0.0f, drawn.h - 2.0f * margin)};
}

void FitGroups::measure(const Screen& screen, TextLayouter& text) {
  sizes_.clear();
  const Object* cam = screen.mainCamera();
  for (const auto& owned : screen.objects()) {
    const Object& o = *owned;
    if (!o.label || o.label->fitGroup.empty() || o.label->text.empty() || !o.activeInHierarchy()) continue;
    const TextLabel& l = *o.label;
    const Rect box = textBox(o, screen.drawRect(o, cam));
    std::string key = l.text;
    char buf[96];
    std::snprintf(buf, sizeof buf, "\x1f%.2f %.2f %.2f %.2f %.2f %d %d", box.w, box.h, l.size, l.minSize, l.maxSize,
                  l.bestFit ? 1 : 0, l.bold ? 1 : 0);
    key += buf;
    auto it = fitted_.find(key);
    if (it == fitted_.end()) {
      // Bounds the cache as texts change; sizes_ holds its own copies, so clearing midway loses no
      // group's minimum.
      if (fitted_.size() > 512) fitted_.clear();
      it = fitted_.emplace(std::move(key), text.layout(l, box.w, box.h).size).first;
    }
    auto [g, fresh] = sizes_.try_emplace(l.fitGroup, static_cast<float>(it->second));
    if (!fresh) g->second = std::min(g->second, static_cast<float>(it->second));
  }
}

// The result may refer to `scratch`, which must outlive its use.
const TextLabel& FitGroups::apply(const TextLabel& label, TextLabel& scratch) const {
  if (label.fitGroup.empty()) return label;
  auto it = sizes_.find(label.fitGroup);
  if (it == sizes_.end() || it->second >= label.maxSize) return label;
  scratch = label;
  // Never below minSize, so the size range stays ordered.
  scratch.maxSize = std::max(it->second, scratch.minSize);
  return scratch;
}

}  // namespace ct
