// What the text pipeline draws for the shipped texts: every Arabic text shaped exactly once,
// its lines in reading order; no line that is a lone punctuation mark; no last line of one short
// word; Thai broken only between dictionary words; per language, how many questions end in a
// short tail of characters, how many katakana words are cut, how many Thai lines start with
// "ๆ" or "ฯ", end on a bound prefix or cut a compound, and how many headings and questions end
// on one word where a more even break fits, held to goals. Texts are laid
// out by the real renderer with the real shaper, in the boxes of the shipped screens.
#include <gtest/gtest.h>
#include <thai/thbrk.h>
#include <thai/thwbrk.h>
#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <filesystem>
#include <algorithm>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "catalogue/manager_test.h"
#include "engine/test_engine.h"
#include "localization/display_text.h"
#include "localization/han_face.h"
#include "localization/language.h"
#include "localization/language_key.h"
#include "text/fribidi_shaper.h"
#include "data/json_file.h"
#include "text/label_layout.h"
#include "sdl/text_renderer.h"
#include "text/thai_compounds.h"
#include "text/unicode.h"
#include "support/shipped_texts.h"
#include "support/test_support.h"

namespace ct {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> splitBlanks(const std::string& s) {
  std::vector<std::string> out;
  for (size_t b = 0; b <= s.size();) {
    size_t e = s.find(' ', b);
    if (e == std::string::npos) e = s.size();
    if (e > b) out.push_back(s.substr(b, e - b));
    b = e + 1;
  }
  return out;
}

std::string joinWords(const std::vector<std::string>& w, size_t from, size_t to) {
  std::string s;
  for (size_t i = from; i < to; ++i) s += (i > from ? " " : "") + w[i];
  return s;
}

// A line of a right-to-left text in display form; one without Arabic letters (Latin words)
// still takes the text's direction, so the "!" of "Twitter!" is drawn at its left.
std::string displayLine(const ArabicShaper& shaper, const std::string& logical) {
  if (containsArabicLetters(logical)) return shaper.shape(logical);
  const std::string mark = shaper.shape("\u0628") + " ";
  const std::string shaped = shaper.shape(logical + " \u0628");
  return shaped.rfind(mark, 0) == 0 ? shaped.substr(mark.size()) : shaped;
}

// Why the drawn lines are not the logical text shaped once, line by line in reading order
// (each line the display form of the next run of logical words), or "".
std::string arabicLinesProblem(const ArabicShaper& shaper, const std::string& logical,
                               const std::vector<TextLine>& lines) {
  std::vector<std::string> paragraphs;
  for (size_t b = 0;;) {
    const size_t e = logical.find('\n', b);
    paragraphs.push_back(logical.substr(b, e == std::string::npos ? std::string::npos : e - b));
    if (e == std::string::npos) break;
    b = e + 1;
  }
  size_t line = 0;
  for (const std::string& par : paragraphs) {
    const std::vector<std::string> w = splitBlanks(par);
    size_t at = 0;
    while (at < w.size()) {
      if (line >= lines.size()) return "the text ends before its last words";
      // Blanks at either end of a line draw nothing.
      const std::vector<std::string> drawn = splitBlanks(lines[line].text);
      const size_t n = drawn.size();
      const std::string expected = displayLine(shaper, joinWords(w, at, std::min(w.size(), at + n)));
      if (n == 0 || at + n > w.size() || joinWords(drawn, 0, n) != expected)
        return "line " + std::to_string(line + 1) + " is \"" + lines[line].text + "\", expected \"" + expected + "\"";
      at += n;
      ++line;
    }
    if (w.empty()) ++line;
  }
  if (line != lines.size()) return "more lines than the text has words";
  return "";
}

bool isLonePunctuation(const std::string& line) {
  bool mark = false;
  for (char32_t c : decodeUtf8Lossy(line)) {
    if (c == U' ') continue;
    if (!u_ispunct(static_cast<UChar32>(c))) return false;
    mark = true;
  }
  return mark;
}

bool holdsThai(const std::string& s) {
  for (char32_t c : decodeUtf8Lossy(s))
    if (scriptOf(c) == Script::Thai) return true;
  return false;
}

// Word ends of a Thai text by libthai's dictionary, which keeps compounds that ICU's splits
// (เหมาะสม, ผู้จัดการ), as indices of characters.
std::vector<size_t> libthaiBreaks(const std::u32string& text) {
  static ThBrk* brk = th_brk_new(nullptr);
  std::vector<thwchar_t> wide(text.begin(), text.end());
  wide.push_back(0);
  std::vector<int> pos(wide.size());
  const int n = brk ? th_brk_wc_find_breaks(brk, wide.data(), pos.data(), pos.size()) : 0;
  return std::vector<size_t>(pos.begin(), pos.begin() + n);
}

// The same as UTF-16 offsets.
std::set<int32_t> libthaiBoundaries(const icu::UnicodeString& par) {
  std::u32string chars;
  std::vector<int32_t> utf16At;
  for (int32_t i = 0; i < par.length(); i = par.moveIndex32(i, 1)) {
    chars.push_back(static_cast<char32_t>(par.char32At(i)));
    utf16At.push_back(i);
  }
  utf16At.push_back(par.length());
  std::set<int32_t> out;
  for (size_t i : libthaiBreaks(chars)) out.insert(utf16At[i]);
  return out;
}

// The same as byte offsets.
std::set<size_t> libthaiByteBoundaries(const std::string& par) {
  const std::vector<CodePoint> cps = codePoints(par);
  std::u32string chars;
  for (const CodePoint& cp : cps) chars.push_back(cp.c);
  std::set<size_t> out;
  for (size_t i : libthaiBreaks(chars)) out.insert(i < cps.size() ? cps[i].offset : par.size());
  return out;
}

bool thaiAt(const icu::UnicodeString& s, int32_t i) {
  UErrorCode err = U_ZERO_ERROR;
  return i >= 0 && i < s.length() && uscript_getScript(s.char32At(i), &err) == USCRIPT_THAI;
}

// Where a line of a Thai text ends inside a word, or "": every line end must be a boundary of
// ICU's dictionary word breaker and, between two Thai letters, of libthai's.
std::string thaiBreakProblem(const std::string& text, const std::vector<TextLine>& lines) {
  UErrorCode err = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> words(icu::BreakIterator::createWordInstance(icu::Locale("th"), err));
  if (U_FAILURE(err)) return "no ICU word breaker";
  for (size_t b = 0, line = 0;;) {
    const size_t e = text.find('\n', b);
    const icu::UnicodeString par = icu::UnicodeString::fromUTF8(text.substr(b, e == std::string::npos ? std::string::npos : e - b));
    words->setText(par);
    const std::set<int32_t> compounds = libthaiBoundaries(par);
    int32_t at = 0;
    // The lines of this paragraph follow each other in it, separated by blanks only.
    while (line < lines.size()) {
      const icu::UnicodeString l = icu::UnicodeString::fromUTF8(lines[line].text);
      while (at < par.length() && par[at] == u' ') ++at;
      if (par.indexOf(l, at) != at) break;
      const int32_t end = at + l.length();
      ++line;
      const bool inside = thaiAt(par, end - 1) && thaiAt(par, end) && !compounds.count(end);
      if (end < par.length() && (!words->isBoundary(end) || inside)) {
        std::string s;
        return "\"" + lines[line - 1].text + "\" ends inside a word (" + l.tempSubString(std::max(0, l.length() - 4)).toUTF8String(s) + "|...)";
      }
      at = end;
    }
    if (e == std::string::npos) break;
    b = e + 1;
  }
  return "";
}

// Where the lines of a left-to-right text end inside its paragraphs: the paragraph, the end of
// the line in it and the start of the next line (byte offsets).
struct SoftBreak {
  std::string paragraph;
  size_t end, next;
};
std::vector<SoftBreak> softBreaks(const std::string& text, const std::vector<TextLine>& lines) {
  std::vector<SoftBreak> out;
  size_t line = 0;
  for (size_t b = 0;;) {
    const size_t e = text.find('\n', b);
    const std::string par = text.substr(b, e == std::string::npos ? std::string::npos : e - b);
    size_t at = 0;
    while (line < lines.size()) {
      const std::string& l = lines[line].text;
      while (at < par.size() && par[at] == ' ') ++at;
      if (par.compare(at, l.size(), l) != 0) break;
      const size_t end = at + l.size();
      ++line;
      size_t next = end;
      while (next < par.size() && par[next] == ' ') ++next;
      if (next < par.size()) out.push_back({par, end, next});
      at = end;
      if (next == par.size()) break;
    }
    if (e == std::string::npos) break;
    b = e + 1;
  }
  return out;
}

char32_t lastChar(const std::string& s, size_t end) {
  const std::u32string u = decodeUtf8Lossy(s.substr(0, end));
  return u.empty() ? 0 : u.back();
}
char32_t firstChar(const std::string& s, size_t at) {
  const std::u32string u = decodeUtf8Lossy(s.substr(at, 4));
  return u.empty() ? 0 : u.front();
}

// A letter of a katakana word: katakana, the long-vowel mark, half-width katakana (not the
// middle dot, which separates words).
bool katakanaLetter(char32_t c) {
  return (c >= 0x30A1 && c <= 0x30FA) || c == 0x30FC || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F);
}

// Thai prefixes that make a word of the word after them.
constexpr std::string_view kThaiBoundPrefixes[] = {"นัก", "ผู้", "ความ", "การ"};

// Letters and digits of a line: what a reader counts as its length.
int lettersOf(const std::string& s) {
  int n = 0;
  for (char32_t c : decodeUtf8Lossy(s)) n += u_isalnum(static_cast<UChar32>(c)) ? 1 : 0;
  return n;
}

// A shipped text laid out in the box of a shipped label.
struct Sample {
  std::string where;
  std::string language;
  std::string logical;  // the stored text, before shaping
  TextLabel label;      // as the app sets it
  Rect box;
  bool question = false;  // a test's question in its question label
};

// Lays out samples and collects what is wrong with them, by kind, with the texts it concerns.
struct Fixture {
  FribidiArabicShaper shaper;
  TextRenderer text;
  std::vector<std::string> problems;
  std::set<std::string> arabic, arabicWrong, lonePunctuation, thaiWrong, shortLast;  // "language: text"
  int samples = 0;
  // What the sweep counts per language, against the goals of checkGoals.
  struct Tally {
    int multiLineQuestions = 0;
    int shortTails = 0;  // multi-line questions whose last line holds a few characters (CJK)
    int katakanaCut = 0, thaiMarkStarts = 0, thaiPrefixEnds = 0, thaiCompoundCut = 0;
    int headings = 0, headingTails = 0;  // texts of two or three lines; ending on one word
    std::map<std::string, std::vector<std::string>> examples;  // by kind, a few each
  };
  std::map<std::string, Tally> tally;

  // A text that ends on one word although moving the last word of the line before down beside
  // it fits the box and narrows the two lines.
  bool unevenHeading(const Sample& s, const TextLayout& l) {
    const std::vector<std::string> last = splitBlanks(l.lines.back().text);
    std::vector<std::string> before = splitBlanks(l.lines[l.lines.size() - 2].text);
    if (last.size() != 1 || before.size() < 2) return false;
    const bool rtl = containsArabicLetters(s.logical);  // display order: the word read last is leftmost
    // The word read last, with a mark set off from it by a blank ("ditt –").
    std::string moved;
    do {
      const std::string w = rtl ? before.front() : before.back();
      moved = moved.empty() ? w : rtl ? moved + " " + w : w + " " + moved;
      if (rtl)
        before.erase(before.begin());
      else
        before.pop_back();
    } while (before.size() > 1 && isLonePunctuation(moved));
    if (isLonePunctuation(moved)) return false;
    auto width = [&](const std::string& t) {
      TextLabel one = s.label;
      one.text = t;
      one.displayForm = true;  // the words are drawn as they stand
      one.bestFit = false;
      one.size = static_cast<float>(l.size);
      return text.layout(one, 0, 0).lines.at(0).width;
    };
    const int joined = width(rtl ? last[0] + " " + moved : moved + " " + last[0]);
    const int rest = width(joinWords(before, 0, before.size()));
    const int now = std::max(l.lines[l.lines.size() - 2].width, l.lines.back().width);
    return joined <= static_cast<int>(s.box.w + 0.5f) && std::max(joined, rest) < now;
  }

  void count(const Sample& s, const TextLayout& l) {
    Tally& t = tally[s.language];
    auto example = [&](const std::string& kind) {
      std::vector<std::string>& some = t.examples[kind];
      if (some.size() >= 4) return;
      std::string shown;
      for (const TextLine& line : l.lines) shown += (shown.empty() ? "" : " / ") + line.text;
      some.push_back(shown);
    };
    if (l.lines.size() >= 2 && s.question) {
      ++t.multiLineQuestions;
      const bool cjk = s.language == "Japanese" || s.language == "Chinese" || s.language == "Korean";
      if (cjk && lettersOf(l.lines.back().text) <= (s.language == "Japanese" ? 3 : 2)) {
        ++t.shortTails;
        example("short tail");
      }
    }
    // Headings, titles, buttons and questions: texts of two or three lines.
    const bool blanks = s.language != "Japanese" && s.language != "Chinese" && s.language != "Thai";
    if (blanks && l.lines.size() >= 2 && l.lines.size() <= 3) {
      ++t.headings;
      if (unevenHeading(s, l)) {
        ++t.headingTails;
        example("heading");
      }
    }
    if (containsArabicLetters(s.logical)) return;
    for (const SoftBreak& b : softBreaks(s.logical, l.lines)) {
      const char32_t before = lastChar(b.paragraph, b.end), after = firstChar(b.paragraph, b.next);
      if (katakanaLetter(before) && katakanaLetter(after)) {
        ++t.katakanaCut;
        example("katakana cut");
      }
      if (after == U'\u0E46' || after == U'\u0E2F') {
        ++t.thaiMarkStarts;
        example("Thai break");
      }
      if (scriptOf(after) == Script::Thai && b.next == b.end) {
        const std::set<size_t> words = libthaiByteBoundaries(b.paragraph);
        for (std::string_view p : kThaiBoundPrefixes)
          if (b.end >= p.size() && b.paragraph.compare(b.end - p.size(), p.size(), p) == 0 &&
              (b.end == p.size() || words.count(b.end - p.size()) ||
               scriptOf(lastChar(b.paragraph, b.end - p.size())) != Script::Thai)) {
            ++t.thaiPrefixEnds;
            example("Thai break");
          }
      }
      for (std::string_view w : thaiCompounds())
        for (size_t at = b.paragraph.find(w); at != std::string::npos; at = b.paragraph.find(w, at + 1))
          if (at < b.end && b.end < at + w.size()) {
            ++t.thaiCompoundCut;
            example("Thai break");
          }
    }
  }

  void run(const Sample& s) {
    ++samples;
    text.setHanFace(hanFaceFor(s.language));
    const TextLayout l = text.layout(s.label, s.box.w, s.box.h);
    count(s, l);
    const std::string what = s.language + ": " + s.logical;
    auto report = [&](std::set<std::string>& kind, const std::string& p) {
      kind.insert(what);
      problems.push_back(s.where + " (" + s.language + "): " + p + ": " + s.logical);
    };
    // A last line of one character, or of one short word in a script with blanks between words.
    if (l.lines.size() >= 2) {
      const std::string& last = l.lines.back().text;
      int letters = 0;
      for (char32_t c : decodeUtf8Lossy(last)) letters += u_isalnum(static_cast<UChar32>(c)) ? 1 : 0;
      const bool blanks = s.language != "Japanese" && s.language != "Chinese" && s.language != "Thai";
      if (letters <= 1 || (blanks && splitBlanks(last).size() == 1 && letters <= 3))
        report(shortLast, "ends on a line of one short word \"" + last + "\"");
    }
    for (const TextLine& line : l.lines)
      if (isLonePunctuation(line.text)) report(lonePunctuation, "a line holds only \"" + line.text + "\"");
    if (holdsThai(s.logical))
      if (std::string p = thaiBreakProblem(s.logical, l.lines); !p.empty()) report(thaiWrong, p);
    if (s.language == "Arabian" && containsArabicLetters(s.logical)) {
      arabic.insert(what);
      if (std::string p = arabicLinesProblem(shaper, s.logical, l.lines); !p.empty()) report(arabicWrong, p);
    }
  }

  // Per language: a last line of three letters or fewer (Chinese and Korean: two) in at most 1
  // of 20 multi-line Japanese, Chinese and Korean questions; no katakana word cut; no Thai line
  // that starts with "ๆ" or "ฯ", ends on a bound prefix or cuts a compound; no heading, title or
  // question (two or three lines) that ends on one word where a more even break fits.
  void checkGoals() {
    std::cout << "language: multi-line questions, short tails, katakana cuts, Thai mark starts, prefix ends,"
                 " compound cuts, uneven of multi-line headings\n";
    for (const auto& [language, t] : tally) {
      std::cout << language << ": " << t.multiLineQuestions << ", " << t.shortTails << ", " << t.katakanaCut << ", "
                << t.thaiMarkStarts << ", " << t.thaiPrefixEnds << ", " << t.thaiCompoundCut << ", " << t.headingTails
                << " of " << t.headings << "\n";
      auto examples = [&](const std::string& kind) {
        std::string shown;
        for (const std::string& e : t.examples.at(kind)) shown += "\n  " + e;
        return shown;
      };
      if (t.shortTails * 20 > t.multiLineQuestions)
        ADD_FAILURE() << language << ": " << t.shortTails << " of " << t.multiLineQuestions
                      << " multi-line questions end in a short tail" << examples("short tail");
      if (t.katakanaCut) ADD_FAILURE() << language << ": katakana words cut" << examples("katakana cut");
      if (t.thaiMarkStarts + t.thaiPrefixEnds + t.thaiCompoundCut)
        ADD_FAILURE() << language << ": Thai lines that start with a mark, end in a prefix or cut a compound"
                      << examples("Thai break");
      if (t.headingTails) ADD_FAILURE() << language << ": headings that end on one word" << examples("heading");
    }
  }

  void report(size_t most = 30) {
    if (problems.empty()) return;
    ADD_FAILURE() << arabicWrong.size() << " of " << arabic.size() << " Arabic texts drawn wrong, "
                  << lonePunctuation.size() << " texts with a lone punctuation line, " << thaiWrong.size()
                  << " Thai texts broken inside a word, " << shortLast.size()
                  << " texts ending on one short word, in " << samples << " layouts";
    for (size_t i = 0; i < problems.size() && i < most; ++i) ADD_FAILURE() << problems[i];
  }
};

// Every Arabic text the app ships (test content, interface table, string catalog, language
// names) set on a label as the app sets it and laid out in a question box, a result box, a
// button and a narrow box: each must be drawn as its logical text shaped once.
TEST(DrawnText, EveryArabicTextIsItsLogicalTextShapedOnce) {
  Fixture f;
  Services services;
  services.shaper = &f.shaper;
  struct Box {
    const char* name;
    Rect rect;
    float size, minSize;
  } boxes[] = {{"question box", {0, 0, 840, 560}, 70, 28},
               {"result box", {0, 0, 840, 960}, 58, 22},
               {"button", {0, 0, 700, 170}, 60, 24},
               {"narrow box", {0, 0, 300, 0}, 48, 48}};
  std::set<std::string> texts;
  for (auto& e : fs::recursive_directory_iterator(fs::path(CT_SOURCE_DIR) / "content")) {
    if (e.path().extension() != ".json") continue;
    const std::string file = fs::relative(e.path(), CT_SOURCE_DIR).string();
    testing::eachString(readJsonFile(e.path().string()), "", [&](const std::string& t, const std::string& language) {
      if (language != "Arabian" || !texts.insert(t).second) return;
      for (const Box& b : boxes) {
        Sample s{file + " in a " + b.name, "Arabian", t, {}, b.rect};
        s.label.size = s.label.maxSize = b.size;
        s.label.minSize = b.minSize;
        showText(s.label, services, LanguageKey::Arabian, t);
        f.run(s);
      }
    });
  }
  EXPECT_GT(texts.size(), 450u);
  EXPECT_EQ(f.arabic.size(), texts.size());
  f.report();
}

// Each language is a test of its own, so that CTest runs them side by side.
class ShippedScreens : public ::testing::TestWithParam<std::string_view> {};

// The labels of every shipped screen in a language, as the screen's components set them in its
// first frames, and every text a test, the catalogue or a Language label shows in turn, in the
// label that shows it.
TEST_P(ShippedScreens, HaveNoLonePunctuationOrShortLastLineAndBreakThaiBetweenWords) {
  Fixture f;
  std::vector<std::string> screens;
  for (auto& e : fs::directory_iterator(fs::path(CT_SOURCE_DIR) / "screens"))
    if (e.path().extension() == ".json" && e.path().stem() != "app") screens.push_back(e.path().stem().string());
  std::sort(screens.begin(), screens.end());
  const std::string language(GetParam());
  const LanguageKey key = *parseLanguageKey(language);
  const int k = index(key);
  testing::TestApp app;
  app.settings.set("Language", language);
  for (const std::string& screen : screens) {
    if (!app.rt->start(screen)) {
      ADD_FAILURE() << screen << " does not start";
      continue;
    }
    for (int i = 0; i < 2; ++i) app.rt->frame(1.0f / 60.0f);
    for (const auto& o : app.screen().objects()) {
      // A display form is checked below, with the logical text its component shaped it from.
      if (!o->label || !o->activeInHierarchy() || o->label->text.empty() || o->label->displayForm) continue;
      f.run({screen + "/" + o->path(), language, o->label->text, *o->label, textBox(*o, o->screenRect())});
    }
    // Every text a test or the catalogue shows in turn, in the label it shows it in.
    auto each = [&](Object* target, const std::vector<std::string>& all, const char* what) {
      TextLabel* label = target ? target->findLabel() : nullptr;
      if (!label) return;
      for (size_t n = 0; n < all.size(); ++n) {
        if (all[n].empty()) continue;
        Sample s{screen + " " + what + " " + std::to_string(n), language, all[n], *label,
                 textBox(*target, target->screenRect()), std::string_view(what) == "question"};
        showText(s.label, app.rt->services(), key, all[n]);
        f.run(s);
      }
    };
    for (const auto& o : app.screen().objects())
      for (Component* c : o->components) {
        if (auto* engine = dynamic_cast<TestEngine*>(c)) {
          each(engine->TextQuestion, engine->questions[k], "question");
          each(engine->AnswerTextBird, engine->results[k], "result");
        } else if (auto* catalogue = dynamic_cast<ManagerTest*>(c)) {
          each(catalogue->TextNameTest, catalogue->titles[k], "title");
        } else if (auto* localized = dynamic_cast<Language*>(c)) {
          // Hidden ones too: a card or dialog shows its label later (the rating card).
          if (localized->MyText) each(localized->MyText, {localized->texts[k]}, "label");
        }
      }
  }
  // The core languages show the questions of every test, the added ones of fewer.
  EXPECT_GT(f.samples, isCore(key) ? 1000 : 700);
  if (key == LanguageKey::Arabian) {
    EXPECT_GT(f.arabic.size(), 450u) << "Arabic texts seen";
  }
  f.report();
  f.checkGoals();
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, ShippedScreens, ::testing::ValuesIn(kLanguageNames),
                         testing::LanguageCaseName());

}  // namespace
}  // namespace ct
