// What the text pipeline draws for the shipped texts: every Arabic text shaped exactly once,
// its lines in reading order; no line that is a lone punctuation mark; no last line of one short
// word; Thai broken only between dictionary words. Texts are laid out by the real renderer with
// the real shaper, in the boxes of the shipped screens.
#include <gtest/gtest.h>
#include <thai/thbrk.h>
#include <thai/thwbrk.h>
#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <filesystem>
#include <algorithm>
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

// Word ends of a Thai paragraph by libthai's dictionary, which keeps compounds that ICU's
// splits (เหมาะสม, ผู้จัดการ), as UTF-16 offsets.
std::set<int32_t> libthaiBoundaries(const icu::UnicodeString& par) {
  static ThBrk* brk = th_brk_new(nullptr);
  std::vector<thwchar_t> wide;
  std::vector<int32_t> utf16At;
  for (int32_t i = 0; i < par.length(); i = par.moveIndex32(i, 1)) {
    wide.push_back(static_cast<thwchar_t>(par.char32At(i)));
    utf16At.push_back(i);
  }
  utf16At.push_back(par.length());
  wide.push_back(0);
  std::vector<int> pos(wide.size());
  std::set<int32_t> out;
  const int n = brk ? th_brk_wc_find_breaks(brk, wide.data(), pos.data(), pos.size()) : 0;
  for (int i = 0; i < n; ++i) out.insert(utf16At[static_cast<size_t>(pos[i])]);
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

// A shipped text laid out in the box of a shipped label.
struct Sample {
  std::string where;
  std::string language;
  std::string logical;  // the stored text, before shaping
  TextLabel label;      // as the app sets it
  Rect box;
};

// Lays out samples and collects what is wrong with them, by kind, with the texts it concerns.
struct Fixture {
  FribidiArabicShaper shaper;
  TextRenderer text;
  std::vector<std::string> problems;
  std::set<std::string> arabic, arabicWrong, lonePunctuation, thaiWrong, shortLast;  // "language: text"
  int samples = 0;

  void run(const Sample& s) {
    ++samples;
    text.setHanFace(hanFaceFor(s.language));
    const TextLayout l = text.layout(s.label, s.box.w, s.box.h);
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

// The labels of every shipped screen in every language, as the screen's components set them in
// its first frames, and every text a test, the catalogue or a Language label shows in turn, in
// the label that shows it.
TEST(DrawnText, ShippedScreensHaveNoLonePunctuationOrShortLastLineAndBreakThaiBetweenWords) {
  Fixture f;
  std::vector<std::string> screens;
  for (auto& e : fs::directory_iterator(fs::path(CT_SOURCE_DIR) / "screens"))
    if (e.path().extension() == ".json" && e.path().stem() != "app") screens.push_back(e.path().stem().string());
  std::sort(screens.begin(), screens.end());
  for (int k = 0; k < kLanguageCount; ++k) {
    const std::string language(name(static_cast<LanguageKey>(k)));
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
                   textBox(*target, target->screenRect())};
          showText(s.label, app.rt->services(), static_cast<LanguageKey>(k), all[n]);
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
            if (localized->MyText && localized->MyText->activeInHierarchy())
              each(localized->MyText, {localized->texts[k]}, "label");
          }
        }
    }
  }
  EXPECT_GT(f.samples, 20000);
  EXPECT_GT(f.arabic.size(), 450u) << "Arabic texts seen";
  f.report();
}

}  // namespace
}  // namespace ct
