// The scrolling column: its shown children stacked with no gap for a hidden one, cut to its rect
// when drawn and when pressed, scrolled by the wheel and by dragging (with a glide), and each
// child as tall as its text when asked.
#include <gtest/gtest.h>

#include <memory>

#include "app/app.h"
#include "core/screen.h"
#include "runtime/scroll_column.h"
#include "sdl/label_heights.h"
#include "sdl/sdl_front_end.h"
#include "sdl/text_renderer.h"
#include "support/test_support.h"

namespace ct {
namespace {

using testing::TempData;

// A list 600 px tall at y 400 holding four 300 px cards (B hidden), 20 apart, 10 in from its
// ends: 960 px of content, so it scrolls by 360.
constexpr const char* kScreen = R"({"objects": {
  "Camera": {"camera": {"background": [0, 0, 0, 1]}},
  "Canvas": {"rect": [0, 0, 1080, 1920], "children": {
    "List": {"rect": [0, 400, 1080, 600], "children": {
      "A": {"rect": [100, 0, 880, 300], "image": {"color": [1, 0, 0, 1]}},
      "B": {"rect": [100, 0, 880, 300], "active": false, "image": {"color": [0, 1, 0, 1]}},
      "C": {"rect": [100, 0, 880, 300], "image": {"color": [0, 0, 1, 1]}, "button": {"onClick": [{"hide": "A"}]}},
      "D": {"rect": [100, 0, 880, 300], "image": {"color": [1, 1, 0, 1]}}
    }, "components": {"ScrollColumn": {"spacing": 20, "padding": 10}}}
  }}
}})";

struct ListApp {
  explicit ListApp(const std::string& screen = kScreen) {
    data.writeScreen("Main", screen);
    registerAllTypes(registry);
    SdlFrontEndOptions fo;
    fo.dataDir = data.dir();
    fe = std::make_unique<SdlFrontEnd>(fo);
    RuntimeOptions opt;
    opt.dataDir = data.dir();
    opt.settings = &settings;
    opt.frontEnd = fe.get();
    opt.textHeights = &heights;
    opt.echoLog = false;
    rt = std::make_unique<Runtime>(registry, opt);
    EXPECT_TRUE(rt->start("Main"));
    frame();
  }
  void frame(std::vector<InputEvent> events = {}) { rt->frame(1.0f / 60.0f, events); }
  Object& object(const std::string& id) { return *rt->screen()->find(id); }
  float top(const std::string& id) { return object(id).screenRect().y; }
  ScrollColumn& list() { return *object("List").getComponent<ScrollColumn>(); }

  TempData data;
  ClassRegistry registry;
  MemorySettingsStore settings;
  LabelHeights heights;
  std::unique_ptr<SdlFrontEnd> fe;
  std::unique_ptr<Runtime> rt;
};

TEST(ScrollColumn, StacksTheShownChildrenAndCutsThemToItsRect) {
  ListApp a;
  EXPECT_EQ(a.top("A"), 410.0f);
  EXPECT_EQ(a.top("C"), 730.0f);  // where B would be: no gap for it
  EXPECT_EQ(a.top("D"), 1050.0f);
  EXPECT_EQ(a.list().range(), 360.0f);
  // Drawn only inside the list: C runs on past its bottom edge, D lies wholly below it.
  EXPECT_EQ(a.fe->pixel(540, 995), 0x0000FFu);
  EXPECT_EQ(a.fe->pixel(540, 1010), 0x000000u);
  EXPECT_EQ(a.fe->pixel(540, 1100), 0x000000u);
  // Pressed only inside it too: C's part below the edge does not answer.
  a.frame({{InputEvent::Type::PointerDown, 540, 1020}, {InputEvent::Type::PointerUp, 540, 1020}});
  EXPECT_TRUE(a.object("A").active);
  a.frame({{InputEvent::Type::PointerDown, 540, 900}, {InputEvent::Type::PointerUp, 540, 900}});
  EXPECT_FALSE(a.object("A").active);
  a.frame();
  EXPECT_EQ(a.top("C"), 410.0f);  // A hidden: C moves up to the top
  EXPECT_EQ(a.list().range(), 40.0f);
}

TEST(ScrollColumn, TheWheelOverItScrollsItWithinItsContent) {
  ListApp a;
  InputEvent wheel{InputEvent::Type::Wheel, 540, 700};
  wheel.wheel = -1.0f;  // towards the user: the content moves up
  a.frame({wheel});
  EXPECT_EQ(a.list().offset, ScrollColumn::kWheelStep);
  EXPECT_EQ(a.top("A"), 410.0f - ScrollColumn::kWheelStep);
  wheel.wheel = -5.0f;
  a.frame({wheel});
  EXPECT_EQ(a.list().offset, 360.0f);  // no further than the last child's end
  EXPECT_EQ(a.top("D"), 1000.0f - 10.0f - 300.0f);
  EXPECT_EQ(a.fe->pixel(540, 1000 - 15), 0xFFFF00u);  // D drawn now
  InputEvent outside{InputEvent::Type::Wheel, 540, 1500};
  outside.wheel = 3.0f;
  a.frame({outside});
  EXPECT_EQ(a.list().offset, 360.0f);
  wheel.wheel = 9.0f;
  a.frame({wheel});
  EXPECT_EQ(a.list().offset, 0.0f);
}

TEST(ScrollColumn, ADragFollowsThePointerAndAFlickGlidesToAStop) {
  ListApp a;
  // Pressed on C, a button: a small shake is no drag, a longer pull is, from where it passed it.
  a.frame({{InputEvent::Type::PointerDown, 540, 900}});
  a.frame({{InputEvent::Type::PointerMove, 540, 890}});
  EXPECT_EQ(a.list().offset, 0.0f);
  a.frame({{InputEvent::Type::PointerMove, 540, 850}});
  EXPECT_EQ(a.list().offset, 50.0f - ScrollColumn::kSlop);
  a.frame({{InputEvent::Type::PointerMove, 540, 920}});
  EXPECT_EQ(a.list().offset, 0.0f);  // not above the top
  EXPECT_EQ(a.top("A"), 410.0f);
  // A flick: 40 px a frame, then let go.
  for (float y = 900; y >= 780; y -= 40) a.frame({{InputEvent::Type::PointerMove, 540, y}});
  const float released = a.list().offset;
  a.frame({{InputEvent::Type::PointerUp, 540, 780}});
  for (int i = 0; i < 10; ++i) a.frame();
  const float glided = a.list().offset;
  EXPECT_GT(glided, released + 40.0f);
  for (int i = 0; i < 300; ++i) a.frame();
  EXPECT_LE(a.list().offset, 360.0f);
  const float still = a.list().offset;
  a.frame();
  EXPECT_EQ(a.list().offset, still);
  EXPECT_TRUE(a.object("A").active);  // the drag that began on C clicked nothing
}

TEST(ScrollColumn, EachChildIsAsTallAsItsTextNeeds) {
  ListApp a(R"({"objects": {"Canvas": {"rect": [0, 0, 1080, 1920], "children": {
    "List": {"rect": [0, 0, 1080, 1920], "children": {
      "Short": {"rect": [0, 0, 1080, 100], "children": {
        "ShortText": {"rect": [40, 30, 1000, 40], "label": {"text": "One line", "size": 40}}}},
      "Long": {"rect": [0, 0, 1080, 100], "children": {
        "LongText": {"rect": [40, 30, 1000, 40], "label": {"text": "${long}", "size": 40}}}}
    }, "components": {"ScrollColumn": {"fitText": true}}}}}},
    "vars": {"long": "Many words that go on and on over more than one line of a card this wide, and on again for a third line at least, and a fourth"}})");
  TextRenderer text;
  for (const char* id : {"ShortText", "LongText"}) {
    const Object& label = a.object(id);
    const TextLayout l = text.layout(*label.label, label.rect.w, 0.0f);
    EXPECT_EQ(label.rect.h, static_cast<float>(l.lines.size() * l.lineHeight)) << id;
    EXPECT_TRUE(text.layout(*label.label, label.rect.w, label.rect.h).fits) << id;
    EXPECT_EQ(label.parent->rect.h, 30.0f + label.rect.h + 30.0f) << id;  // the room around it kept
  }
  EXPECT_GE(a.object("LongText").rect.h, 3.0f * a.object("ShortText").rect.h);
  EXPECT_EQ(a.top("Long"), a.object("Short").rect.h);
}

}  // namespace
}  // namespace ct
