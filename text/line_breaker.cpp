// Lines from break opportunities: words (chunks) filled greedily, each candidate line measured
// whole, then evened out so that no text ends on one short word where a better break fits.
#include "text/line_breaker.h"

#include <unicode/uchar.h>

#include <cstdint>

namespace ct {

namespace {

size_t trimmedEnd(const std::string& s, size_t begin, size_t end) {
  while (end > begin && (s[end - 1] == ' ' || s[end - 1] == '\t')) --end;
  return end;
}

// A unit the filler places whole: a word with its trailing blanks, or one word of a
// right-to-left line.
struct Chunk {
  std::string text;
  int trimmed = 0;      // width without trailing blanks
  bool glued = false;   // stays on the line of the chunk before it
  int block = 0;        // right-to-left lines: the bidi block the word belongs to
  bool gapRight = true;  // right-to-left lines: a blank separates it from its right neighbour
  bool blankAfter = false;  // a blank parts it from the next word (not so in Thai or CJK)
};

// Punctuation and nothing else ("?", "।", "؟", "..."): kept on the line of a word.
bool inkless(const std::string& t) {
  bool any = false;
  for (const CodePoint& cp : codePoints(t)) {
    if (cp.c == U' ' || cp.c == U'\t') continue;
    if (!u_ispunct(static_cast<UChar32>(cp.c))) return false;
    any = true;
  }
  return any;
}
bool opening(const std::string& t) {
  const std::vector<CodePoint> cps = codePoints(t);
  if (cps.empty()) return false;
  const int8_t type = u_charType(static_cast<UChar32>(cps.front().c));
  return type == U_START_PUNCTUATION || type == U_INITIAL_PUNCTUATION;
}

// A mark that stands alone between blanks belongs to its word: a closing mark to the word
// before it, an opening one to the word after it (chunks in reading order).
void gluePunctuation(std::vector<Chunk>& chunks) {
  for (size_t i = 0; i < chunks.size(); ++i) {
    if (!inkless(chunks[i].text)) continue;
    if (i + 1 < chunks.size() && (i == 0 || opening(chunks[i].text)))
      chunks[i + 1].glued = true;
    else if (i > 0)
      chunks[i].glued = true;
  }
}

// Greedy fill, each candidate line measured whole (kerning and the blanks' own font count):
// lines as index ranges [first, last) into the chunks. A glued chunk never starts a line.
template <class Measure>
std::vector<std::pair<size_t, size_t>> fill(const std::vector<Chunk>& chunks, int maxWidth,
                                                   bool& overflow, Measure measure) {
  std::vector<std::pair<size_t, size_t>> lines;
  size_t start = 0;
  for (size_t i = 0; i < chunks.size(); ++i) {
    if (i > start && measure(start, i + 1) > maxWidth) {
      size_t at = i;
      while (at > start && chunks[at].glued) --at;
      if (at > start) {
        lines.push_back({start, at});
        start = at;
      }
    }
    if (i == start && chunks[i].trimmed > maxWidth) overflow = true;
  }
  if (start < chunks.size() || lines.empty()) lines.push_back({start, chunks.size()});
  return lines;
}

// A last line of one short word or one character ("る。", "bị.", "Tra") left by the fill; in
// Chinese, Japanese and Korean, where a reader counts characters, a last line of `tail`
// letters or fewer however many units it holds ("れる。").
bool endsShort(const std::vector<Chunk>& chunks, const std::vector<std::pair<size_t, size_t>>& lines, int tail) {
  if (lines.size() < 2) return false;
  const auto [a, b] = lines.back();
  int letters = 0;
  bool oneWord = true;
  for (size_t i = a; i < b; ++i) {
    oneWord = oneWord && (i == a || chunks[i].glued);
    for (const CodePoint& cp : codePoints(chunks[i].text)) letters += u_isalnum(static_cast<UChar32>(cp.c)) ? 1 : 0;
  }
  return oneWord ? letters <= 3 : tail > 0 && letters <= tail;
}

// Where the word that chunk `i` of a line belongs to begins, the line starting at `first`:
// chunks no blank parts ("e-", "sportovcem?") and glued marks are one word.
size_t wordStart(const std::vector<Chunk>& chunks, size_t first, size_t i) {
  while (i > first && (chunks[i].glued || !chunks[i - 1].blankAfter)) --i;
  return i;
}

// A heading, title or question (two or three lines) whose last line is one word where the last
// word of the line before would fit beside it and the two lines would be narrower so ("Do you
// make a work / plan?"). Scripts without blanks between words never end so.
template <class Measure>
bool endsUneven(const std::vector<Chunk>& chunks, const std::vector<std::pair<size_t, size_t>>& lines, int maxWidth,
                Measure measure) {
  if (lines.size() < 2 || lines.size() > 3) return false;
  const auto [a, b] = lines.back();
  const auto [p, q] = lines[lines.size() - 2];
  if (wordStart(chunks, a, b - 1) != a) return false;
  const size_t k = wordStart(chunks, p, q - 1);
  if (k == p) return false;
  const int joined = measure(k, b);
  return joined <= maxWidth && std::max(joined, measure(p, k)) < std::max(measure(p, q), measure(a, b));
}

// The greedy fill, then no last line of one short word, or of one word where a more even break
// fits. A short label (a heading, a button: a box of at most three lines) takes the narrowest
// width that gives as many lines, which evens them all out; a longer text moves words of the
// line before down to its last line while they fit there: one word to a short word, as many
// units as a short tail of characters takes, whole words until the lines are even.
template <class Fill, class Measure>
std::vector<std::pair<size_t, size_t>> evenFill(const std::vector<Chunk>& chunks, int maxWidth, bool shortLabel,
                                                int tail, Fill fillAt, Measure measure) {
  auto poor = [&](const std::vector<std::pair<size_t, size_t>>& lines) {
    return endsShort(chunks, lines, tail) || endsUneven(chunks, lines, maxWidth, measure);
  };
  std::vector<std::pair<size_t, size_t>> lines = fillAt(maxWidth);
  if (!poor(lines)) return lines;
  if (shortLabel) {
    int lo = maxWidth / 2, hi = maxWidth;  // hi gives the line count wanted
    while (hi - lo > 1) {
      const int mid = lo + (hi - lo) / 2;
      if (fillAt(mid).size() == lines.size())
        hi = mid;
      else
        lo = mid;
    }
    std::vector<std::pair<size_t, size_t>> even = fillAt(hi);
    if (!poor(even)) return even;
  }
  auto& before = lines[lines.size() - 2];
  auto& last = lines.back();
  for (bool moved = false;; moved = true) {
    size_t k = before.first;
    if (endsShort(chunks, lines, tail) && (!moved || tail > 0)) {
      k = before.second - 1;
      while (k > before.first && chunks[k].glued) --k;
    } else if (endsUneven(chunks, lines, maxWidth, measure)) {
      k = wordStart(chunks, before.first, before.second - 1);
    }
    if (k <= before.first || measure(k, last.second) > maxWidth) break;
    before.second = k;
    last.first = k;
  }
  return lines;
}

// Letters or fewer that a last line of Chinese, Japanese or Korean may not hold (0: the text is
// none of them).
int shortTail(const std::vector<CodePoint>& cps, HanFace han) {
  int tail = 0;
  for (const CodePoint& cp : cps) {
    const Script s = scriptOf(cp.c);
    if (s == Script::Kana || (s == Script::Han && han == HanFace::JP)) return 3;
    if (s == Script::Han || s == Script::Hangul) tail = 2;
  }
  return tail;
}

// The measure at the paragraph's style.
struct Measurer {
  TextMeasure& measure;
  const FontStyle& style;
  int width(const std::string& text) { return measure.width(text, style); }
  Chunk chunk(std::string text) {
    Chunk p;
    p.text = std::move(text);
    const size_t end = trimmedEnd(p.text, 0, p.text.size());
    p.trimmed = width(p.text.substr(0, end));
    p.blankAfter = end < p.text.size();
    return p;
  }
};

std::vector<std::string> breakLeftToRight(const std::string& par, const std::vector<CodePoint>& cps, int maxWidth,
                                          Measurer& m, BreakOpportunities& breaks, bool shortLabel, bool& overflow) {
  const std::vector<size_t> ends = breaks.lineEnds(par, cps, m.style.han);
  std::vector<Chunk> chunks;
  size_t begin = 0;
  for (size_t e : ends) {
    if (e <= begin) continue;
    Chunk p = m.chunk(par.substr(begin, e - begin));
    if (p.trimmed <= maxWidth) {
      chunks.push_back(std::move(p));
      begin = e;
      continue;
    }
    // A unit wider than the box: cut where it may be (a Japanese phrase between its
    // characters); a word that is still too wide between grapheme clusters.
    size_t ub = 0;
    for (size_t u : breaks.unitEnds(p.text, m.style.han)) {
      Chunk q = m.chunk(p.text.substr(ub, u - ub));
      if (q.trimmed > maxWidth) {
        overflow = true;
        size_t cb = 0;
        for (size_t c : breaks.graphemeEnds(q.text)) {
          chunks.push_back(m.chunk(q.text.substr(cb, c - cb)));
          cb = c;
        }
      } else {
        chunks.push_back(std::move(q));
      }
      ub = u;
    }
    begin = e;
  }
  gluePunctuation(chunks);
  auto text = [&](size_t a, size_t b) {
    std::string line;
    for (size_t i = a; i < b; ++i) line += chunks[i].text;
    line.erase(trimmedEnd(line, 0, line.size()));
    return line;
  };
  bool ignored = false;
  std::vector<std::string> lines;
  auto measure = [&](size_t x, size_t y) { return m.width(text(x, y)); };
  auto fillAt = [&](int w) { return fill(chunks, w, ignored, measure); };
  const int tail = shortTail(cps, m.style.han);
  for (auto [a, b] : evenFill(chunks, maxWidth, shortLabel, tail, fillAt, measure)) lines.push_back(text(a, b));
  return lines;
}

// A right-to-left display form is in visual order: its last word is the text's first. The
// words are put back in reading order (runs of Latin words keep their own left-to-right
// order), filled into lines, and each line is turned back into visual order.
std::vector<std::string> breakRightToLeft(const std::string& par, int maxWidth, Measurer& m, bool shortLabel,
                                          bool& overflow) {
  enum Kind { Rtl, Ltr, Number, Other };
  auto kindOf = [](const std::string& t) {
    bool letter = false, digit = false;
    for (const CodePoint& cp : codePoints(t)) {
      if (isArabicScript(cp.c)) return Rtl;
      letter = letter || u_isalpha(static_cast<UChar32>(cp.c));
      digit = digit || u_isdigit(static_cast<UChar32>(cp.c));
    }
    return letter ? Ltr : digit ? Number : Other;
  };
  // Words in visual order; blanks at either end of the line draw nothing and are dropped.
  // Marks that bidi put at the left of a Latin word ("!Twitter": the "!" ends the sentence)
  // are words of their own, joined to it without a blank.
  struct Word {
    std::string text;
    bool gapRight;
  };
  std::vector<Word> words;
  for (size_t b = 0; b < par.size();) {
    size_t e = par.find(' ', b);
    if (e == std::string::npos) e = par.size();
    if (e > b) {
      std::string w = par.substr(b, e - b);
      size_t lead = 0;
      for (const CodePoint& cp : codePoints(w)) {
        if (!u_ispunct(static_cast<UChar32>(cp.c)) || isArabicScript(cp.c)) break;
        lead = cp.offset + utf8(cp.c).size();
      }
      if (lead > 0 && lead < w.size() && kindOf(w.substr(lead)) != Rtl) {
        words.push_back({w.substr(0, lead), false});
        words.push_back({w.substr(lead), true});
      } else {
        words.push_back({std::move(w), true});
      }
    }
    b = e + 1;
  }
  if (words.empty()) return {""};
  // Blocks in visual order. Consecutive left-to-right words form one block, and so does a
  // number just right of one ("Python 3": bidi gives a number after a Latin word the Latin
  // direction). Other numbers stand alone: between right-to-left words they are ordered as
  // their right-to-left neighbours are.
  std::vector<std::vector<size_t>> blocks;
  Kind previous = Other;
  for (size_t i = 0; i < words.size(); ++i) {
    Kind k = kindOf(words[i].text);
    if (k == Number && previous == Ltr) k = Ltr;
    if (k == Ltr && previous == Ltr && !blocks.empty())
      blocks.back().push_back(i);
    else
      blocks.push_back({i});
    previous = k;
  }
  std::vector<Chunk> chunks;
  int blockId = 0;
  for (auto it = blocks.rbegin(); it != blocks.rend(); ++it, ++blockId)
    for (size_t t : *it) {
      Chunk p = m.chunk(words[t].text);
      p.blankAfter = true;  // words of a right-to-left line are split at blanks
      p.block = blockId;
      p.gapRight = words[t].gapRight;
      if (p.trimmed > maxWidth) overflow = true;
      chunks.push_back(std::move(p));
    }
  gluePunctuation(chunks);
  // Visual order of a line: its blocks from last to first, each block's words in order; a
  // blank between neighbours unless the left one is a mark joined to the word at its right.
  auto visual = [&](size_t a, size_t b) {
    std::vector<std::pair<size_t, size_t>> lineBlocks;
    for (size_t i = a; i < b; ++i)
      if (lineBlocks.empty() || chunks[lineBlocks.back().first].block != chunks[i].block)
        lineBlocks.push_back({i, i + 1});
      else
        lineBlocks.back().second = i + 1;
    std::string line;
    size_t left = SIZE_MAX;
    for (auto it = lineBlocks.rbegin(); it != lineBlocks.rend(); ++it)
      for (size_t i = it->first; i < it->second; ++i) {
        if (left != SIZE_MAX && chunks[left].gapRight) line += ' ';
        line += chunks[i].text;
        left = i;
      }
    return line;
  };
  bool ignored = false;
  auto measure = [&](size_t x, size_t y) { return m.width(visual(x, y)); };
  auto fillAt = [&](int w) { return fill(chunks, w, ignored, measure); };
  std::vector<std::string> lines;
  for (auto [a, b] : evenFill(chunks, maxWidth, shortLabel, 0, fillAt, measure)) lines.push_back(visual(a, b));
  return lines;
}

}  // namespace

std::vector<std::string> LineBreaker::breakParagraph(const std::string& par, int maxWidth, const FontStyle& style,
                                                     TextMeasure& measure, bool shortLabel, bool& overflow) {
  if (maxWidth <= 0 || par.empty()) return {par};
  std::vector<CodePoint> cps = codePoints(par);
  bool rtl = false;
  for (const CodePoint& cp : cps) rtl = rtl || isArabicScript(cp.c);
  Measurer m{measure, style};
  return rtl ? breakRightToLeft(par, maxWidth, m, shortLabel, overflow)
             : breakLeftToRight(par, cps, maxWidth, m, breaks_, shortLabel, overflow);
}

}  // namespace ct
