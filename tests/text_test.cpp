// The layout stage on its own, over a fake measure of the fonts: every character is 10 px wide
// at size 40 (a quarter of the size) and a line is 1.25 sizes high, so each case can be worked
// out by hand. Line breaking, the short-last-line rule and best fit, without any font library.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/text_layout.h"
#include "text/unicode.h"

namespace ct {
namespace {

struct FixedPitch final : TextMeasure {
  int width(const std::string& text, const FontStyle& style) override {
    return static_cast<int>(codePoints(text).size()) * style.size / 4;
  }
  LineMetrics lineMetrics(const std::string&, const FontStyle& style) override {
    return {style.size, style.size * 5 / 4};
  }
};

struct Case {
  const char* what;
  std::string text;
  float width, height;  // the box; height 0: unbounded
  std::vector<std::string> lines;
  HanFace han = HanFace::SC;
};

// At size 40: one character 10 px, one line 50 px; a box under 200 px high is a short label.
const Case kCases[] = {
    {"greedy fill", "aaa bbb ccc ddd", 80, 0, {"aaa bbb", "ccc ddd"}},
    {"paragraphs stay apart", "aa\nbb cc", 200, 0, {"aa", "bb cc"}},
    {"a longer text moves one word down to a short last word", "aaa bbb ccc ddd ff", 160, 0,
     {"aaa bbb ccc", "ddd ff"}},
    {"a short label evens its lines out", "aaa bbb ccc ddd ff", 160, 100, {"aaa bbb", "ccc ddd ff"}},
    {"a last word of four letters stays", "aaa bbb ccc ddd ffff", 160, 0, {"aaa bbb ccc ddd", "ffff"}},
    {"a mark set off by a blank stays with its word", "aaa bbb cccc ?", 130, 0, {"aaa bbb", "cccc ?"}},
    {"an opening mark goes with the word after it", "aaa bbb « cccc", 100, 0, {"aaa bbb", "« cccc"}},
    {"a word wider than the box is cut between characters", "abcdefghijkl", 50, 0, {"abcde", "fghij", "kl"}},
    {"Japanese does not end on one character", "人とすぐに打ち解けられる。", 112, 0,
     {"人とすぐに打ち解けら", "れる。"}, HanFace::JP},
};

TEST(TextLayout, LinesOverAFixedPitchMeasure) {
  FixedPitch measure;
  TextLayouter layouter(measure);
  for (const Case& c : kCases) {
    layouter.setHanFace(c.han);
    TextLabel label;
    label.text = c.text;
    label.bestFit = false;
    label.size = 40;
    std::vector<std::string> got;
    for (const TextLine& l : layouter.layout(label, c.width, c.height).lines) got.push_back(l.text);
    EXPECT_EQ(got, c.lines) << c.what;
  }
}

// The largest size at which the text fits its box, between the label's least and largest.
TEST(TextLayout, BestFitTakesTheLargestSizeThatFits) {
  FixedPitch measure;
  TextLayouter layouter(measure);
  struct Fit {
    std::string text;
    float width, height;
    int size;
    bool fits;
    size_t lines;
  } fits[] = {
      {"aaaa bbbb", 100, 50, 40, true, 1},        // fits at the largest size
      {"aaaaa bbbbb", 100, 50, 36, true, 1},      // 11 characters: 99 px at 36, 101 at 37
      {"aaaaa bbbbb", 100, 100, 40, true, 2},     // room for two lines at the largest size
      {std::string(21, 'a'), 100, 25, 20, false, 2},  // too long even at the least size
  };
  for (const Fit& f : fits) {
    TextLabel label;
    label.text = f.text;
    label.bestFit = true;
    label.minSize = 20;
    label.maxSize = 40;
    const TextLayout l = layouter.layout(label, f.width, f.height);
    EXPECT_EQ(l.size, f.size) << f.text << " in " << f.width << "x" << f.height;
    EXPECT_EQ(l.fits, f.fits) << f.text;
    EXPECT_EQ(l.lines.size(), f.lines) << f.text;
  }
}

}  // namespace
}  // namespace ct
