// Every label of every shipped screen in every language, and the house ad, laid out by the real
// text pipeline as the front end lays it out: a caption stays inside its padded box (clear of
// the rounded ends and of the top and bottom edges), every text fits its box, and every text
// reads against each background it can stand on (3:1 at least, body text on cards 4.5:1).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

#include "catalogue/house_ad_content.h"
#include "engine/test_engine.h"
#include "localization/language_key.h"
#include "runtime/scroll_column.h"
#include "text/label_layout.h"
#include "core/screen.h"
#include "sdl/text_renderer.h"
#include "support/test_support.h"

namespace ct {
namespace {

using testing::TestApp;

constexpr double kTextContrast = 3.0;
constexpr double kBodyContrast = 4.5;
// A caption keeps this share of its button's height clear above and below the text.
constexpr float kCaptionEdgeShare = 0.08f;

double channel(float c) {
  const double v = std::clamp(c, 0.0f, 1.0f);
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double luminance(const Color& c) { return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b); }
double contrast(const Color& a, const Color& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
Color over(const Color& top, const Color& below) {
  auto mix = [&](float t, float b) { return t * top.a + b * (1.0f - top.a); };
  return {mix(top.r, below.r), mix(top.g, below.g), mix(top.b, below.b), 1.0f};
}
bool isShape(const Object& o) {
  return o.image && o.image->enabled && o.image->picture.empty() && o.image->color.a >= 0.99f;
}
// A list sizes its children to their texts while it shows; hidden, they have no height yet.
bool inHiddenFittingList(const Object& o) {
  for (const Object* p = o.parent; p; p = p->parent)
    if (const auto* list = p->getComponent<ScrollColumn>(); list && list->fitText) return !p->activeInHierarchy();
  return false;
}
bool contains(const Rect& outer, const Rect& inner) {
  return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f && inner.x + inner.w <= outer.x + outer.w + 0.5f &&
         inner.y + inner.h <= outer.y + outer.h + 0.5f;
}

// Room a text keeps from its neighbour: below it (the neighbour's top less the text's bottom), or
// beside it (the text's left less the neighbour's right). A neighbour with a label counts by its
// text, else by its rect.
struct Spacing {
  const char* screen;  // "" = every test screen
  const char* text;
  const char* neighbour;
  bool beside;
  float least;  // what the English screen keeps
};
constexpr Spacing kSpacings[] = {
    {"MenuScreen", "CardTitle", "PreviousButton", false, 53.0f},
    {"", "Title", "Counter", false, 80.0f},
    {"MenuScreen", "Title", "Logo", true, 60.0f},
};

class Sweep {
 public:
  // The least room seen, by spacing and language.
  std::map<std::pair<int, std::string>, float> room;
  std::vector<std::string> padding, fit, contrastProblems, groupSizes;
  int layouts = 0;

  // Checks the labels of `objects` as they stand; `under` are the colours below everything
  // (the camera's background and every colour it cycles through).
  void check(const std::string& where, const std::vector<const Object*>& objects, const std::vector<Color>& under,
             const std::function<Rect(const Object&)>& drawRect, const FitGroups& groups) {
    std::map<std::string, std::set<int>> shownSizes;  // by fit group
    for (size_t i = 0; i < objects.size(); ++i) {
      const Object& o = *objects[i];
      if (!o.label || o.label->text.empty() || o.label->color.a <= 0.0f || inHiddenFittingList(o)) continue;
      const Rect drawn = drawRect(o);
      if (drawn.w <= 0.0f || drawn.h <= 0.0f) continue;
      TextLabel scratch;
      const TextLabel& label = groups.apply(*o.label, scratch);
      if (!label.fitGroup.empty() && o.activeInHierarchy()) {
        const Rect box = textBox(o, drawn);
        shownSizes[label.fitGroup].insert(layout(label, box.w, box.h).size);
      }
      std::ostringstream key;
      key << where << '/' << o.path() << '|' << label.text << '|' << toString(label.color) << '|' << drawn.w << 'x'
          << drawn.h << '|' << label.maxSize;
      if (!seen_.insert(key.str()).second) continue;
      ++layouts;
      const std::string name = where + " " + o.path() + " \"" + label.text + "\"";
      const Rect box = textBox(o, drawn);
      const TextLayout& l = layout(label, box.w, box.h);
      if (!l.fits) fit.push_back(name + ": does not fit its box even at size " + std::to_string(l.size));
      if (isShape(o) && o.image->radius > 0.0f) checkCaption(name, o, label, drawn, box, l);
      checkContrast(name, objects, i, label, drawn, under, drawRect);
    }
    for (auto& [group, sizes] : shownSizes)
      if (sizes.size() > 1)
        groupSizes.push_back(where + " fit group " + group + ": " + std::to_string(sizes.size()) + " sizes from " +
                             std::to_string(*sizes.begin()) + " to " + std::to_string(*sizes.rbegin()));
  }

  // The text's block as drawn: its lines' extent, centred as the front end centres them.
  Rect block(const Object& o, const Rect& drawn) {
    const Rect box = textBox(o, drawn);
    const TextLayout& l = layout(*o.label, box.w, box.h);
    float w = 0.0f;
    for (const TextLine& line : l.lines) w = std::max(w, static_cast<float>(line.width));
    const float h = static_cast<float>(l.lines.size() * l.lineHeight);
    const float top = box.y + (o.label->vcenter ? (box.h - h) / 2.0f : 0.0f);
    float x = box.x;
    if (o.label->align == Align::Center) x = box.x + (box.w - w) / 2.0f;
    if (o.label->align == Align::Right) x = box.x + box.w - w;
    return {x, top, w, h};
  }

  void measureSpacing(const Screen& s, const std::string& language, bool testScreen) {
    const Object* cam = s.mainCamera();
    for (int i = 0; i < static_cast<int>(std::size(kSpacings)); ++i) {
      const Spacing& sp = kSpacings[i];
      if (*sp.screen ? s.name != sp.screen : !testScreen) continue;
      const Object* t = s.find(sp.text);
      const Object* n = s.find(sp.neighbour);
      if (!t || !n || !t->label || t->label->text.empty() || !t->activeInHierarchy()) continue;
      const Rect a = block(*t, s.drawRect(*t, cam));
      const Rect b = n->label && !n->label->text.empty() && !n->image ? block(*n, s.drawRect(*n, cam)) : s.drawRect(*n, cam);
      const float gap = sp.beside ? a.x - (b.x + b.w) : b.y - (a.y + a.h);
      auto [it, fresh] = room.try_emplace({i, language}, gap);
      if (!fresh) it->second = std::min(it->second, gap);
    }
  }

  // The one renderer of the run: its fonts, and what they have measured, serve every screen.
  TextRenderer& text() { return text_; }

  std::string report(const std::vector<std::string>& problems) const {
    std::string s = std::to_string(problems.size()) + " of " + std::to_string(layouts) + " layouts:\n";
    for (size_t i = 0; i < problems.size() && i < 40; ++i) s += "  " + problems[i] + "\n";
    return s;
  }

 private:
  // A label laid out in a box, once per run: the same texts stand on many screens and in many
  // states, and each layout measures its words through HarfBuzz at every size it tries.
  const TextLayout& layout(const TextLabel& label, float width, float height) {
    std::ostringstream key;
    key << label.text << '\x1f' << label.displayForm << label.bestFit << label.bold << ' ' << label.size << ' '
        << label.minSize << ' ' << label.maxSize << ' ' << width << 'x' << height;
    auto [it, fresh] = layouts_.try_emplace(key.str());
    if (fresh) it->second = text_.layout(label, width, height);
    return it->second;
  }

  // Where the lines go, as the front end places them in the box.
  void checkCaption(const std::string& name, const Object& o, const TextLabel& label, const Rect& drawn,
                    const Rect& box, const TextLayout& l) {
    const float end = std::min({o.image->radius, drawn.h / 2.0f, drawn.w / 2.0f});
    const float edge = drawn.h * kCaptionEdgeShare;
    const Rect goal{drawn.x + end, drawn.y + edge, drawn.w - 2.0f * end, drawn.h - 2.0f * edge};
    const float block = static_cast<float>(l.lines.size() * l.lineHeight);
    const float top = box.y + (label.vcenter ? (box.h - block) / 2.0f : 0.0f);
    for (size_t n = 0; n < l.lines.size(); ++n) {
      const float w = static_cast<float>(l.lines[n].width);
      float x = box.x;
      if (label.align == Align::Center) x = box.x + (box.w - w) / 2.0f;
      if (label.align == Align::Right) x = box.x + box.w - w;
      const Rect line{x, top + static_cast<float>(n * l.lineHeight), w, static_cast<float>(l.lineHeight)};
      if (!contains(goal, line)) {
        std::ostringstream why;
        why << name << ": line " << n + 1 << " of " << l.lines.size() << " at size " << l.size << " spans x "
            << line.x << ".." << line.x + line.w << ", y " << line.y << ".." << line.y + line.h << " outside "
            << goal.x << ".." << goal.x + goal.w << ", " << goal.y << ".." << goal.y + goal.h;
        padding.push_back(why.str());
        return;
      }
    }
  }

  // The opaque shape drawn last before the label (or the label's own) that holds the label's
  // box; else the colours below everything.
  void checkContrast(const std::string& name, const std::vector<const Object*>& objects, size_t at,
                     const TextLabel& label, const Rect& drawn, const std::vector<Color>& under,
                     const std::function<Rect(const Object&)>& drawRect) {
    const Object& o = *objects[at];
    std::vector<Color> backgrounds = under;
    bool onCard = false;
    for (size_t j = at + 1; j-- > 0;) {
      const Object& b = *objects[j];
      bool ancestor = false;
      for (const Object* p = &o; p; p = p->parent) ancestor = ancestor || p == &b;
      // A hidden label stands, once shown, on its own parents; what else shows then is unknown.
      const bool shownWith = ancestor || (o.activeInHierarchy() && b.activeInHierarchy());
      if (!isShape(b) || !shownWith || !contains(drawRect(b), drawn)) continue;
      backgrounds = {b.image->color};
      onCard = &b != &o;
      break;
    }
    const double goal = onCard && !label.bold ? kBodyContrast : kTextContrast;
    for (const Color& bg : backgrounds) {
      const double ratio = contrast(over(label.color, bg), bg);
      if (ratio + 1e-9 < goal) {
        std::ostringstream why;
        why.precision(3);
        why << name << ": " << ratio << ":1 on " << toString(bg) << " (goal " << goal << ":1)";
        contrastProblems.push_back(why.str());
      }
    }
  }

  TextRenderer text_;
  std::unordered_map<std::string, TextLayout> layouts_;
  std::set<std::string> seen_;
};

// Loads a screen in a language and checks what it shows as it is driven through its states.
struct ScreenRun {
  ScreenRun(Sweep& sweep, const std::string& screenName, const std::string& language) : sweep(sweep) {
    app.settings.set("Language", language);
    app.settings.set("App", "3");
    this->language = language;
    where = screenName + " [" + language + "]";
    if (!app.rt->start(screenName)) {
      ADD_FAILURE() << where << ": does not load";
      return;
    }
    frame();
    frame();
  }
  void frame() { app.rt->frame(1.0f / 60.0f); }
  void check() {
    Screen& s = app.screen();
    std::vector<Color> under;
    if (const Object* cam = s.mainCamera(); cam && cam->camera) under.push_back(cam->camera->background);
    for (const auto& c : s.components())
      if (auto* t = dynamic_cast<TestEngine*>(c.get()); t && t->kind().hasColors)
        under.insert(under.end(), t->MainColor.begin(), t->MainColor.end());
    std::vector<const Object*> objects;
    for (const auto& o : s.objects()) objects.push_back(o.get());
    groups.measure(s, sweep.text());
    sweep.measureSpacing(s, language, testScreen);
    const Object* cam = s.mainCamera();
    sweep.check(where, objects, under, [&](const Object& o) { return s.drawRect(o, cam); }, groups);
  }
  // Every question, then every result the test can show.
  void driveTest(TestEngine& t) {
    testScreen = true;
    for (int guard = 0; guard < 80 && !(t.PA && t.PA->activeInHierarchy()); ++guard) {
      check();
      t.NextQuestion();
      frame();
    }
    check();
    const size_t results = t.results[0].size();
    for (size_t r = 0; r < results; ++r) {
      t.AA = static_cast<int32_t>(r);
      frame();
      check();
    }
  }

  Sweep& sweep;
  TestApp app;
  std::string where, language;
  bool testScreen = false;
  FitGroups groups;
};

// One language per case, so that the languages run side by side.
class LayoutSweep : public ::testing::TestWithParam<std::string_view> {};

TEST_P(LayoutSweep, EveryLabelOfEveryScreenStaysInItsBoxAndReads) {
  const std::string language(GetParam());
  Sweep sweep;
  TestApp lister;
  for (const std::string& name : lister.rt->loader().screenNames()) {
    ScreenRun run(sweep, name, language);
    if (!run.app.rt->screen()) continue;
    run.check();
    for (const auto& c : run.app.screen().components())
      if (auto* t = dynamic_cast<TestEngine*>(c.get())) run.driveTest(*t);
    if (name == "MenuScreen")
      for (int entry = 0; entry < 26; ++entry) {
        run.app.run("tap NextButton\nframes 1\n");
        run.check();
      }
    if (name == "LanguageScreen")
      for (int i = 0; i < kLanguageCount; ++i) {
        run.app.run("call ManagerLanguage.NextLanguage\nframes 1\n");
        run.check();
      }
  }
  // The house ad's page, each app in turn.
  TestApp app;
  app.settings.set("Language", language);
  for (int shown = 0; shown < 5; ++shown) {
    HouseAdService ads(0.0, false);
    ads.setContentSource([&](int) { return houseAdContent(app.rt->services(), shown); });
    const auto h = ads.create("unit");
    ads.load(h, {});
    ads.finishLoads(true);
    ads.show(h);
    ASSERT_FALSE(ads.overlay().empty());
    FitGroups none;
    sweep.check("house ad " + std::to_string(shown) + " [" + language + "]", ads.overlay(), {},
                [](const Object& o) { return o.screenRect(); }, none);
  }
  // Over 10,000 layouts in all languages.
  EXPECT_GT(sweep.layouts, 10000 / kLanguageCount);
  for (int i = 0; i < static_cast<int>(std::size(kSpacings)); ++i) {
    const Spacing& sp = kSpacings[i];
    const auto it = sweep.room.find({i, language});
    if (it == sweep.room.end()) continue;
    std::cout << sp.text << " to " << sp.neighbour << ": least " << it->second << " px\n";
    EXPECT_GE(it->second + 0.5f, sp.least) << sp.text << " crowds " << sp.neighbour;
  }
  EXPECT_TRUE(sweep.padding.empty()) << "captions outside their padded box, " << sweep.report(sweep.padding);
  EXPECT_TRUE(sweep.fit.empty()) << "texts that do not fit, " << sweep.report(sweep.fit);
  EXPECT_TRUE(sweep.groupSizes.empty()) << "fit groups shown at more than one size, " << sweep.report(sweep.groupSizes);
  EXPECT_TRUE(sweep.contrastProblems.empty()) << "texts below the contrast goal, " << sweep.report(sweep.contrastProblems);
  std::cout << "layouts checked: " << sweep.layouts << "\n";
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, LayoutSweep, ::testing::ValuesIn(kLanguageNames),
                         testing::LanguageCaseName());

}  // namespace
}  // namespace ct
