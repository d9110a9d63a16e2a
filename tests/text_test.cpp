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
    {"a last word that the word before cannot join stays", "aaa bbb ccc dddddddddd", 110, 0,
     {"aaa bbb ccc", "dddddddddd"}},
    {"a last word is joined by the word before where the two lines get narrower", "Do you make a work plan?", 180,
     0, {"Do you make a", "work plan?"}},
    {"a heading does not end on one word where it can be evened", "Trắc nghiệm nghề nghiệp", 160, 100,
     {"Trắc nghiệm", "nghề nghiệp"}},
    {"a mark set off by a blank stays with its word", "aaa bbb cccc ?", 130, 0, {"aaa bbb", "cccc ?"}},
    {"an opening mark goes with the word after it", "aaa bbb « cccc", 100, 0, {"aaa bbb", "« cccc"}},
    {"a word wider than the box is cut between characters", "abcdefghijkl", 50, 0, {"abcde", "fghij", "kl"}},
    {"Japanese breaks between phrases, not inside a compound verb", "人とすぐに打ち解けられる。", 112, 0,
     {"人とすぐに", "打ち解けられる。"}, HanFace::JP},
    {"a kanji compound stays whole", "考古学者になりたいですか？", 100, 0, {"考古学者に", "なりたいですか？"},
     HanFace::JP},
    {"a polite ending stays whole", "質問がありますか？", 80, 0, {"質問が", "ありますか？"}, HanFace::JP},
    {"a Japanese last line holds more than three letters", "私が作ったものは、たいてい友人や年上の人の関心を引く。",
     130, 0, {"私が作ったものは、たいてい", "友人や年上の人の", "関心を引く。"}, HanFace::JP},
    {"a Chinese last line holds more than two characters", "我喜欢去博物馆、剧院和展览会。", 120, 0,
     {"我喜欢去博物馆、剧院和", "展览会。"}},
    {"a Korean last line holds more than two characters", "이것은 바로 내 것", 70, 0, {"이것은", "바로 내 것"},
     HanFace::KR},
    {"Thai: a repeat mark stays with the word before it", "ดีมาก ๆ เลย", 90, 0, {"ดี", "มาก ๆ เลย"}},
    {"Thai: a bound prefix stays with the word after it", "ฉันเป็นนักดนตรี", 100, 0, {"ฉันเป็น", "นักดนตรี"}},
    {"Thai: a compound libthai splits stays whole", "ฉันชอบงานอดิเรก", 90, 0, {"ฉันชอบ", "งานอดิเรก"}},
    {"a phrase wider than the box is cut between characters, not inside a katakana word",
     "コンピューターゲームをしますか？", 100, 0, {"コンピューターゲーム", "をしますか？"}, HanFace::JP},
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
