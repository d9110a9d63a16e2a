// What a store's reviewer looks at on the shipped screens, in every language, laid out by the
// real text pipeline: the profession result lists its winners from the top at a size that reads
// like the other results and scrolls to each of them; buttons side by side or in one stack show
// their captions at one size; small text reads at 4.5:1 on what it stands on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "core/screen.h"
#include "engine/test_engine.h"
#include "localization/han_face.h"
#include "localization/language_key.h"
#include "runtime/scroll_column.h"
#include "text/label_layout.h"
#include "sdl/text_renderer.h"
#include "support/test_support.h"

namespace ct {
namespace {

using testing::TestApp;

// A running screen in one language, measured as the front end draws it.
struct Shown {
  Shown(const std::string& language, const std::string& screen, const std::string& stage = "3") : language(language) {
    app.settings.set("Language", language);
    app.settings.set("App", stage);
    text.setHanFace(hanFaceFor(language));
    loaded = app.rt->start(screen);
    frame();
    frame();
  }
  void frame(std::vector<InputEvent> events = {}) { app.rt->frame(1.0f / 60.0f, events); }
  Screen& s() { return app.screen(); }
  Rect drawn(const Object& o) { return s().drawRect(o, s().mainCamera()); }
  TestEngine* test() {
    for (const auto& c : s().components())
      if (auto* t = dynamic_cast<TestEngine*>(c.get())) return t;
    return nullptr;
  }
  // The size a label is drawn at, its fit group applied.
  TextLayout layout(const Object& o) {
    groups.measure(s(), text);
    TextLabel scratch;
    const Rect box = textBox(o, drawn(o));
    return text.layout(groups.apply(*o.label, scratch), box.w, box.h);
  }
  void endTest() {
    TestEngine* t = test();
    for (int guard = 0; guard < 80 && t && !(t->PA && t->PA->activeInHierarchy()); ++guard) {
      t->NextQuestion();
      frame();
    }
    frame();
  }

  std::string language;
  TestApp app;
  TextRenderer text;
  FitGroups groups;
  bool loaded = false;
};

// The largest size "Programmer Test" shows any of its results at.
int programmerResultSize(const std::string& language) {
  Shown p(language, "Test1");
  p.endTest();
  TestEngine& t = *p.test();
  int size = 0;
  for (size_t r = 0; r < t.results[0].size(); ++r) {
    t.AA = static_cast<int32_t>(r);
    p.frame();
    size = std::max(size, p.layout(*p.s().find("Result")).size);
  }
  return size;
}

// Each language is a test of its own, so that CTest runs them side by side.
class LayoutRules : public ::testing::TestWithParam<std::string_view> {};

bool within(const Rect& outer, const Rect& inner) {
  return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f && inner.x + inner.w <= outer.x + outer.w + 0.5f &&
         inner.y + inner.h <= outer.y + outer.h + 0.5f;
}

TEST_P(LayoutRules, TheProfessionResultListsEveryWinnerFromTheTopReadablyAndScrollsToEach) {
  const std::vector<std::set<int>> winnerSets = {{2}, {0, 4}, {1, 2, 3}, {0, 1, 2, 3, 4}};
  std::vector<std::string> problems;
  const std::string language(GetParam());
  const int programmer = programmerResultSize(language);
  for (const std::set<int>& winners : winnerSets) {
    Shown r(language, "ScriptTest");
    TestEngine& t = *r.test();
    for (int k = 0; k < 5; ++k) t.A[k] = winners.count(k) ? 1 : 0;
    r.endTest();
    std::ostringstream where;
    where << language << " with " << winners.size() << " winners: ";
    const Object& list = *r.s().find("ResultList");
    const ScrollColumn& column = *list.getComponent<ScrollColumn>();
    const Rect view = r.drawn(list);
    const Rect heading = r.drawn(*r.s().find("ResultHeading"));
    if (view.y < heading.y + heading.h || view.y > heading.y + heading.h + 40.0f)
      problems.push_back(where.str() + "the list does not start right below the heading");
    // Category order, each card right below the one before, the first at the top.
    float top = view.y + column.padding;
    for (int k = 0; k < 5; ++k) {
      const Object& card = *t.Res[k];
      if (card.activeInHierarchy() != (winners.count(k) > 0)) problems.push_back(where.str() + card.id + " shown wrongly");
      if (!card.activeInHierarchy()) continue;
      const Rect c = r.drawn(card);
      if (std::fabs(c.y - top) > 0.5f)
        problems.push_back(where.str() + card.id + " at y " + std::to_string(c.y) + ", not " + std::to_string(top));
      top = c.y + c.h + column.spacing;
      const Object& label = *card.children.front();
      const TextLayout l = r.layout(label);
      if (!l.fits) problems.push_back(where.str() + card.id + "'s text does not fit");
      if (4 * l.size < 3 * programmer)
        problems.push_back(where.str() + card.id + "'s text at " + std::to_string(l.size) + " against " +
                           std::to_string(programmer) + " for Programmer Test's result");
    }
    // Every card can be scrolled wholly into view; the buttons stay on screen below the list.
    for (int k = 0; k < 5; ++k) {
      const Object& card = *t.Res[k];
      if (!card.activeInHierarchy()) continue;
      for (int n = 0; n < 40 && !within(view, r.drawn(card)); ++n) {
        InputEvent wheel{InputEvent::Type::Wheel, view.x + view.w / 2, view.y + view.h / 2};
        wheel.wheel = r.drawn(card).y < view.y ? 1.0f : -1.0f;
        r.frame({wheel});
      }
      if (!within(view, r.drawn(card))) problems.push_back(where.str() + card.id + " cannot be scrolled into view");
    }
    for (const char* button : {"AgainButton", "MenuButton"}) {
      const Rect b = r.drawn(*r.s().find(button));
      if (!within({0, 0, kReferenceWidth, kReferenceHeight}, b) || b.y < view.y + view.h)
        problems.push_back(where.str() + button + " is off screen or under the list");
    }
  }
  std::string all;
  for (size_t i = 0; i < problems.size() && i < 40; ++i) all += "  " + problems[i] + "\n";
  EXPECT_TRUE(problems.empty()) << problems.size() << " problems:\n" << all;
}

// Every state a screen shows its buttons and texts in: each screen as it starts, a test's
// questions and its result, the menu's privacy panel, rating panel and each promotion.
template <class F>
void eachShownState(const std::string& language, F&& check) {
  TestApp lister;
  for (const std::string& name : lister.rt->loader().screenNames()) {
    Shown s(language, name);
    if (!s.loaded) continue;
    check(s, name);
    if (s.test()) {
      s.endTest();
      check(s, name + " result");
    }
  }
  Shown privacy(language, "MenuScreen", "1");
  check(privacy, "MenuScreen privacy panel");
  for (int draw = 0; draw < 4; ++draw) {
    Shown menu(language, "MenuScreen", "2");
    menu.app.rt->random().force(draw);
    menu.app.rt->start("MenuScreen");
    menu.frame();
    check(menu, "MenuScreen rating panel");
    menu.app.run("tap RateClose\nframes 1\n");
    check(menu, "MenuScreen promotion " + std::to_string(draw));
  }
}

bool isButton(const Object& o) {
  return o.button && o.label && !o.label->text.empty() && o.image && o.image->picture.empty() && o.image->radius > 0.0f;
}

TEST_P(LayoutRules, ButtonsSideBySideOrInOneStackShowOneCaptionSize) {
  std::vector<std::string> problems;
  const std::string_view name = GetParam();
  eachShownState(std::string(name), [&](Shown& s, const std::string& where) {
    std::vector<const Object*> buttons;
    for (const auto& o : s.s().objects())
      if (isButton(*o) && o->activeInHierarchy()) buttons.push_back(o.get());
    for (size_t i = 0; i < buttons.size(); ++i)
      for (size_t j = i + 1; j < buttons.size(); ++j) {
        const Object &a = *buttons[i], &b = *buttons[j];
        const bool twins = a.parent == b.parent && a.rect.w == b.rect.w && a.rect.h == b.rect.h &&
                           (a.rect.x == b.rect.x || a.rect.y == b.rect.y);
        if (!twins) continue;
        const int sa = s.layout(a).size, sb = s.layout(b).size;
        if (sa != sb)
          problems.push_back(where + " [" + std::string(name) + "]: " + a.id + " at " + std::to_string(sa) + ", " +
                             b.id + " at " + std::to_string(sb));
      }
  });
  std::string all;
  for (size_t i = 0; i < problems.size() && i < 40; ++i) all += "  " + problems[i] + "\n";
  EXPECT_TRUE(problems.empty()) << problems.size() << " pairs:\n" << all;
}

double channel(float c) {
  const double v = std::clamp(c, 0.0f, 1.0f);
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double luminance(const Color& c) { return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b); }
double contrastOver(const Color& text, const Color& bg) {
  auto mix = [&](float t, float b) { return t * text.a + b * (1.0f - text.a); };
  const double lt = luminance({mix(text.r, bg.r), mix(text.g, bg.g), mix(text.b, bg.b), 1.0f}), lb = luminance(bg);
  return (std::max(lt, lb) + 0.05) / (std::min(lt, lb) + 0.05);
}

// Text is large from 24 CSS pixels, or 18.7 in bold; a 360-pixel-wide phone shows the 1080-pixel
// reference frame at a third.
constexpr int kLargeText = 72, kLargeBoldText = 56;

TEST_P(LayoutRules, SmallTextReadsAtFourAndAHalfToOne) {
  std::set<std::string> problems;
  const std::string_view name = GetParam();
  eachShownState(std::string(name), [&](Shown& s, const std::string& where) {
    const auto& objects = s.s().objects();
    std::vector<Color> under;
    if (const Object* cam = s.s().mainCamera(); cam && cam->camera) under.push_back(cam->camera->background);
    if (TestEngine* t = s.test(); t && t->kind().hasColors) under.insert(under.end(), t->MainColor.begin(), t->MainColor.end());
    for (size_t i = 0; i < objects.size(); ++i) {
      const Object& o = *objects[i];
      if (!o.label || o.label->text.empty() || o.label->color.a <= 0.0f || !o.activeInHierarchy()) continue;
      const int size = s.layout(o).size;
      if (size >= (o.label->bold ? kLargeBoldText : kLargeText)) continue;
      // What it stands on: the last opaque shape drawn under it, else the background.
      std::vector<Color> backgrounds = under;
      for (size_t j = i + 1; j-- > 0;) {
        const Object& b = *objects[j];
        if (b.activeInHierarchy() && b.image && b.image->enabled && b.image->picture.empty() &&
            b.image->color.a >= 0.99f && within(s.drawn(b), s.drawn(o))) {
          backgrounds = {b.image->color};
          break;
        }
      }
      for (const Color& bg : backgrounds)
        if (const double ratio = contrastOver(o.label->color, bg); ratio < 4.5) {
          std::ostringstream why;
          why.precision(3);
          why << where << " " << o.id << " at " << size << ": " << ratio << ":1 on " << toString(bg);
          problems.insert(why.str());
        }
    }
  });
  std::string all;
  int n = 0;
  for (auto it = problems.begin(); it != problems.end() && n < 40; ++it, ++n) all += "  " + *it + "\n";
  EXPECT_TRUE(problems.empty()) << problems.size() << " texts:\n" << all;
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, LayoutRules, ::testing::ValuesIn(kLanguageNames),
                         testing::LanguageCaseName());

}  // namespace
}  // namespace ct
