#include "text/text_layout.h"

#include <algorithm>
#include <cmath>

namespace ct {

namespace {

// Label sizes and box widths come from screen files: they are clamped before they become
// ints, so an absurd value gives an oversized label rather than an overflow. A font size
// beyond the reference height fits no label anyway.
constexpr float kMaxFontSize = 2048.0f;
constexpr float kMaxBoxWidth = 1048576.0f;
int clampToInt(float v, float lo, float hi) { return static_cast<int>(v >= hi ? hi : v > lo ? v : lo); }

}  // namespace

TextLayout TextLayouter::layoutAt(const std::string& text, int size, bool bold, float boxW, float boxH) {
  const FontStyle style{size, bold, han_};
  TextLayout out;
  out.size = size;
  const LineMetrics metrics = measure_.lineMetrics(text, style);
  out.ascent = metrics.ascent;
  out.lineHeight = metrics.lineHeight;
  const int maxWidth = boxW > 0 ? clampToInt(std::floor(boxW + 0.5f), 0.0f, kMaxBoxWidth) : 0;
  bool overflow = false;
  const bool shortLabel = boxH > 0 && boxH < 4.0f * static_cast<float>(out.lineHeight);
  for (size_t b = 0;;) {
    const size_t e = text.find('\n', b);
    const std::string par = text.substr(b, e == std::string::npos ? std::string::npos : e - b);
    for (std::string& line : breaker_.breakParagraph(par, maxWidth, style, measure_, shortLabel, overflow))
      out.lines.push_back({std::move(line), 0});
    if (e == std::string::npos) break;
    b = e + 1;
  }
  for (TextLine& l : out.lines) {
    l.width = measure_.width(l.text, style);
    if (maxWidth > 0 && l.width > maxWidth) overflow = true;
  }
  const bool tall = boxH > 0 && static_cast<float>(out.lines.size() * out.lineHeight) > boxH + 0.5f;
  out.fits = !overflow && !tall;
  return out;
}

TextLayout TextLayouter::layout(const TextLabel& label, float boxW, float boxH) {
  // The one place that decides what is shaped: a label's own word, never its letters.
  const std::string text = label.displayForm ? label.text : shaper_.shape(label.text);
  if (!label.bestFit)
    return layoutAt(text, clampToInt(std::round(label.size), 1.0f, kMaxFontSize), label.bold, boxW, boxH);
  int lo = clampToInt(std::ceil(label.minSize), 1.0f, kMaxFontSize);
  int hi = std::max(lo, clampToInt(std::floor(label.maxSize), 1.0f, kMaxFontSize));
  // Most labels fit at their largest size: try that first.
  TextLayout atHi = layoutAt(text, hi, label.bold, boxW, boxH);
  if (atHi.fits || hi == lo) return atHi;
  TextLayout best = layoutAt(text, lo, label.bold, boxW, boxH);
  if (!best.fits) return best;  // too long even at the smallest size: drawn at that size
  // Largest size that fits, in [lo, hi) with hi known not to fit.
  while (hi - lo > 1) {
    const int mid = lo + (hi - lo) / 2;
    TextLayout l = layoutAt(text, mid, label.bold, boxW, boxH);
    if (l.fits) {
      lo = mid;
      best = std::move(l);
    } else {
      hi = mid;
    }
  }
  return best;
}

std::vector<std::string> TextLayouter::lines(const std::string& text, float width, float size, bool bold) {
  TextLabel label;
  label.text = text;
  label.size = size;
  label.bestFit = false;
  label.bold = bold;
  std::vector<std::string> out;
  for (TextLine& l : layout(label, width, 0.0f).lines) out.push_back(std::move(l.text));
  return out;
}

}  // namespace ct
