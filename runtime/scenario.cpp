/*
 * Reads a scenario text into steps and plays them on a Runtime, standing in for a user and
 * checking what the app shows. parseScenario splits each line into words and checks name and
 * argument count against the kSteps table, so runText can refuse a text with errors before its
 * first step runs. runText then makes one Session and calls the table's member function for each
 * step in file order. Input steps queue events or directed taps, which take effect when a later
 * `frames` or `seconds` step runs frames. Failures travel as StepFailure exceptions, and the first
 * one ends the run with its status.
 */
#include "runtime/scenario.h"

#include <cmath>
#include <filesystem>
#include <optional>
#include <span>
#include <sstream>
#include <string_view>

#include "data/json_file.h"

namespace ct {

namespace {

// A failed expectation ("expected ... but ...") or an error of the file itself.
struct StepFailure {
  // Becomes the return value of runText: 1 when the app did not do what was expected, 2 when the
  // step itself could not be carried out.
  int status;
  std::string message;
};

// Both helpers are noreturn, so value-returning functions may end in a call to them, and code
// after a failed check can rely on what was checked.
[[noreturn]] void fail(const std::string& m) { throw StepFailure{1, m}; }
[[noreturn]] void bad(const std::string& m) { throw StepFailure{2, m}; }

// Escapes the same two characters that parseScenario accepts after a backslash, so a one-line text
// from a message can be pasted into a scenario as an argument: a"b becomes "a\"b". Line breaks are
// left as they are.
std::string quote(const std::string& s) {
  std::string q = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  return q + "\"";
}

// A finite number; "inf" and "nan" would make a step that never ends or a check that never holds.
float number(const std::string& w) {
  // std::stof stops at the first character it cannot use, so `used` is compared with the length:
  // "1.5x" uses 3 of 4 characters and is refused. Its exceptions for no number and for out of
  // range both derive from std::logic_error. StepFailure does not, so the bad() inside the try
  // block passes the catch.
  try {
    size_t used = 0;
    float f = std::stof(w, &used);
    if (used != w.size() || !std::isfinite(f)) bad("not a number: " + w);
    return f;
  } catch (const std::logic_error&) {
    bad("not a number: " + w);
  }
}

// A number for a message, as short as it reads: 0.0166667, 1e-30.
std::string shortNumber(double x) {
  // std::to_string would print six fixed decimals, turning 1e-30 into 0.000000.
  std::ostringstream s;
  s << x;
  return s.str();
}

// Same scheme as number(): "12.5" converts to 12 but uses 2 of 4 characters, so it is refused
// rather than cut short.
int integer(const std::string& w) {
  try {
    size_t used = 0;
    int n = std::stoi(w, &used);
    if (used != w.size()) bad("not an integer: " + w);
    return n;
  } catch (const std::logic_error&) {
    bad("not an integer: " + w);
  }
}

// A reference CLASS.FIELD or CLASS.FIELD[INDEX], the index a whole number of plain digits.
struct FieldRef {
  std::string cls, field;
  int index = 0;
};

// Splits at the first dot, then at the first bracket of the field part: "Menu.items[3]" gives cls
// "Menu", field "items", index 3. Without a bracket the index stays 0, and without a dot the field
// is empty, which is left for the field lookup to judge.
FieldRef fieldRef(const std::string& ref) {
  FieldRef r;
  auto dot = ref.find('.');
  r.cls = ref.substr(0, dot);
  r.field = dot == std::string::npos ? std::string() : ref.substr(dot + 1);
  auto br = r.field.find('[');
  if (br == std::string::npos) return r;
  // For a field ending in a lone "[" the count wraps below zero to a huge value. substr cuts that
  // to what is left, an empty string, and the test below refuses it.
  const std::string digits = r.field.substr(br + 1, r.field.size() - br - 2);
  // Nine digits at most keep the value at or below 999999999, which fits an int, so the stoi below
  // cannot throw. The digit test also keeps out signs and blanks, which stoi would accept.
  const bool plain = r.field.back() == ']' && !digits.empty() && digits.size() <= 9 &&
                     digits.find_first_not_of("0123456789") == std::string::npos;
  if (!plain) bad("the index in " + ref + " is not a whole number in [ ]");
  r.index = std::stoi(digits);
  r.field.resize(br);
  return r;
}

using Args = std::span<const std::string>;

// One run of a scenario file: the runtime it drives and what the steps have set so far.
struct Session {
  Session(Runtime& runtime, std::ostream& output) : rt(runtime), out(output) {}
  Runtime& rt;
  std::ostream& out;
  // Length of each frame that the steps run; a `frametime` step changes it for the steps after it.
  float frameTime = 1.0f / 60.0f;
  // Pointer, secondary and back events gathered since the last frame; runFrames hands them over
  // together.
  std::vector<InputEvent> nextEvents;
  float pointerX = 0.0f, pointerY = 0.0f;  // where the scenario's pointer is

  // ---- what the steps share ----

  void ensureStarted() {
    // Lets a scenario leave out `start`: the first step that needs a screen loads the configured
    // one. A screen that is already there is kept.
    if (rt.screen()) return;
    if (!rt.start(rt.config().firstScreen)) bad("the first screen '" + rt.config().firstScreen + "' cannot be loaded");
  }

  // Stops early once the app has quit, so fewer than n frames may run.
  void runFrames(long n) {
    ensureStarted();
    for (long i = 0; i < n && !rt.quitting(); ++i) {
      // The first frame takes all queued events and the later ones get none. With n = 0 the loop
      // is not entered and the events wait for the next step that runs frames. The clear() gives
      // the moved-from vector a known empty state.
      std::vector<InputEvent> ev = std::move(nextEvents);
      nextEvents.clear();
      rt.frame(frameTime, ev);
    }
  }

  // A class name identifies a component when exactly one is on the screen; none or several give
  // null. `why` is written in that case alone, so the caller can choose between reporting it and
  // trying something else.
  Component* component(const std::string& cls, std::string& why) const {
    Screen* s = rt.screen();
    int count = s ? s->countOfClass(cls) : 0;
    if (count != 1) {
      why = std::to_string(count) + " components of class " + cls + " on the screen";
      return nullptr;
    }
    return s->componentOfClass(cls);
  }

  // Returns a usable binding or throws. *comp is null on return when the field is static and the
  // class does not have exactly one component on the screen, so callers pass it on to the binding
  // without using it themselves.
  const FieldBinding* field(const FieldRef& r, Component** comp) const {
    std::string why;
    *comp = component(r.cls, why);
    if (!*comp) {
      // A class-wide value can be read without an instance on the screen.
      const ClassInfo* info = rt.registry().find(r.cls);
      const FieldBinding* f = info ? info->field(r.field) : nullptr;
      if (f && f->isStatic) return f;
      bad(why);
    }
    const FieldBinding* f = (*comp)->classInfo().field(r.field);
    if (!f) bad(r.cls + " has no field " + r.field);
    return f;
  }

  Object* object(const std::string& ref) const {
    Screen* s = rt.screen();
    if (!s) bad("no screen");
    // A dot marks a field reference, so "Menu.items[3]" means the object that field holds, while a
    // reference without a dot is looked up by the screen's own find().
    if (ref.find('.') != std::string::npos) {
      const FieldRef r = fieldRef(ref);
      Component* c = nullptr;
      // The call on the left of the arrow sets c before the argument c is read; C++17 and later
      // guarantee that order.
      Object* o = field(r, &c)->objectAt(c, r.index);
      if (!o) bad(ref + " refers to no object");
      return o;
    }
    Object* o = s->find(ref);
    if (!o) bad("no object " + ref + " on screen " + s->name);
    return o;
  }

  std::string labelText(const std::string& ref) const {
    TextLabel* l = object(ref)->findLabel();
    if (!l) bad("object " + ref + " has no text label");
    return l->text;
  }

  // The topmost active object whose label shows exactly `text`.
  Object* activeLabelShowing(const std::string& text) const {
    // The scan goes on after a match, so with two active labels showing the same text the later
    // one in objects() wins. A screen must be loaded, which the callers ensure first.
    Object* found = nullptr;
    for (auto& o : rt.screen()->objects())
      if (o->activeInHierarchy() && o->label && o->label->text == text) found = o.get();
    return found;
  }

  // Any word but these two is an error of the scenario, not a failed expectation, so "true" ends
  // the run with status 2 and the usage text.
  static bool yesNo(const std::string& w, const char* usage) {
    if (w != "yes" && w != "no") bad(usage);
    return w == "yes";
  }

  // ---- the steps, one function each; kSteps below names them ----

  void start(Args a) {
    std::string name = a.empty() ? rt.config().firstScreen : a[0];
    if (!rt.start(name)) bad("screen '" + name + "' cannot be loaded");
  }
  // Neither this nor `unset` loads a screen, so settings written at the top of a scenario are in
  // place before the first screen starts.
  void setting(Args a) { rt.services().settings->set(a[0], a[1]); }
  void unset(Args a) { rt.services().settings->remove(a[0]); }

  // Zero is allowed and runs frames in which no time passes; `seconds` refuses it because its loop
  // waits for the clock.
  void frametime(Args a) {
    float t = number(a[0]);
    if (t < 0.0f) bad("frametime needs 0 seconds or more: " + a[0]);
    frameTime = t;
  }

  void frames(Args a) {
    int n = integer(a[0]);
    if (n < 0 || n > kMaxFramesPerStep)
      bad("frames needs a count from 0 to " + std::to_string(kMaxFramesPerStep) + ": " + a[0]);
    runFrames(n);
  }

  // Runs frames until the clock has moved by the given time. It ends on a whole frame, so the
  // clock may go past the target by part of one.
  void seconds(Args a) {
    const float s = number(a[0]);
    if (s < 0.0f) bad("seconds needs 0 or more: " + a[0]);
    ensureStarted();
    // The small allowance keeps rounding in the summed frame times from costing an extra frame
    // when the clock lands just under the target. It also makes `seconds 0` return at the next
    // line, even with a frametime of 0.
    const double until = rt.time() + s - 1e-9;
    if (rt.time() >= until) return;
    // Frames of no time would never get there, nor would more frames than a step may run.
    if (!(frameTime > 0.0f)) bad("seconds needs a frametime above 0");
    // For 2 seconds at a frametime of 0.5 this is 4 frames. It stays a double until compared with
    // the limit, since a tiny frametime gives a count too large for an integer type.
    const double needed = std::ceil((until - rt.time()) / frameTime);
    if (needed > static_cast<double>(kMaxFramesPerStep))
      bad("seconds " + a[0] + " at a frametime of " + shortNumber(frameTime) + " would take more than " +
          std::to_string(kMaxFramesPerStep) + " frames");
    // A frame time too small to move a large clock leaves it where it is.
    for (long n = 0; rt.time() < until && !rt.quitting(); ++n) {
      // Allows two frames beyond the estimate for rounding. With needed = 4, n = 6 trips this,
      // after six frames that did not reach the target.
      if (n > needed + 1) bad("the clock stops at " + shortNumber(rt.time()) + " s with a frametime of " + shortNumber(frameTime));
      runFrames(1);
    }
  }

  // The object is looked up now, so it must exist when the step runs, but the event reaches it in
  // the next frame. A tap followed directly by an expectation sees the state from before the tap.
  void directed(Args a, Runtime::Directed what) {
    ensureStarted();
    rt.queueDirected(object(a[0]), what);
  }
  void tap(Args a) { directed(a, Runtime::Directed::Tap); }
  void press(Args a) { directed(a, Runtime::Directed::Press); }
  void release(Args a) { directed(a, Runtime::Directed::Release); }

  void tapText(Args a) {
    ensureStarted();
    Object* found = activeLabelShowing(a[0]);
    if (!found) fail("expected an active label showing " + quote(a[0]) + " but there is none");
    // The tap goes to the nearest object that takes pointer input, the label's own or a parent.
    Object* target = found;
    // Stops at the first object with a button or a component that receives the pointer. If no
    // parent takes input, the label's own object stays the target.
    for (Object* p = found; p; p = p->parent) {
      bool takes = p->button.has_value();
      for (Component* c : p->components) takes = takes || c->receivesPointer();
      if (takes) {
        target = p;
        break;
      }
    }
    rt.queueDirected(target, Runtime::Directed::Tap);
  }

  // Remembers the position so that a later `pointer up`, which has no arguments, releases where
  // the pointer last was.
  void pointerAt(Args a, InputEvent::Type type) {
    ensureStarted();
    pointerX = number(a[0]);
    pointerY = number(a[1]);
    nextEvents.push_back({type, pointerX, pointerY});
  }
  void pointerDown(Args a) { pointerAt(a, InputEvent::Type::PointerDown); }
  void pointerMove(Args a) { pointerAt(a, InputEvent::Type::PointerMove); }
  void pointerUp(Args) {
    ensureStarted();
    nextEvents.push_back({InputEvent::Type::PointerUp, pointerX, pointerY});
  }
  void secondary(Args) { nextEvents.push_back({InputEvent::Type::Secondary}); }
  void back(Args) { nextEvents.push_back({InputEvent::Type::Back}); }

  // Runs the operation at once, outside any frame, on the one component of the class. The part
  // after the first dot is the operation's name.
  void call(Args a) {
    ensureStarted();
    auto dot = a[0].find('.');
    if (dot == std::string::npos) bad("call CLASS.OPERATION");
    std::string why;
    Component* c = component(a[0].substr(0, dot), why);
    if (!c) bad(why);
    auto op = c->classInfo().ops.find(a[0].substr(dot + 1));
    if (op == c->classInfo().ops.end()) bad(c->className() + " has no operation " + a[0].substr(dot + 1));
    op->second(c);
  }

  void deviceLanguage(Args a) { rt.fixedDeviceLanguage().set(integer(a[0])); }
  void adsLoad(Args) { rt.ads().finishLoads(true); }
  void adsFail(Args) { rt.ads().finishLoads(false); }
  void adsClose(Args) { rt.ads().close(); }
  void random(Args a) { rt.random().force(integer(a[0])); }

  void capture(Args a) {
    ensureStarted();
    // Asks for the front end first, which makes it if needed, so a run that has none gets its own
    // message instead of a failed write.
    if (!rt.frontEnd()) bad("capture is not available in this run");
    if (!rt.capture(a[0])) bad("could not write " + a[0]);
  }

  void printLabel(Args a) {
    ensureStarted();
    out << a[0] << ": " << quote(labelText(a[0])) << "\n";
  }
  void printField(Args a) {
    ensureStarted();
    Component* c = nullptr;
    const FieldBinding* f = field(fieldRef(a[0]), &c);
    out << a[0] << ": " << f->text(c) << "\n";
  }

  // ---- expectations ----

  void expectQuit(Args) {
    // Reads a state that lasts, so it can follow the frames in which the app quit. It loads no
    // screen.
    if (!rt.quitting()) fail("expected the app to quit but it goes on");
  }

  void expectScreen(Args a) {
    ensureStarted();
    const std::string& is = rt.screen()->name;
    if (is != a[0]) fail("expected screen " + a[0] + " but screen is " + is);
  }

  void expectText(Args a) {
    ensureStarted();
    std::string t = labelText(a[0]);
    if (t != a[1]) fail("expected text " + quote(a[1]) + " on " + a[0] + " but it is " + quote(t));
  }

  // Judges whether the object and its parents are active, not where it is drawn: an active object
  // scrolled out of its list still counts as visible.
  void expectVisible(Args a) {
    ensureStarted();
    const bool want = yesNo(a[1], "expect visible OBJECT yes|no");
    const bool v = object(a[0])->activeInHierarchy();
    if (v != want)
      fail("expected " + a[0] + " " + (want ? "visible" : "hidden") + " but it is " + (v ? "visible" : "hidden"));
  }

  // Visible and wholly on the screen, inside whatever clips it (a list scrolled to it).
  void expectInView(Args a) {
    ensureStarted();
    const bool want = yesNo(a[1], "expect in-view OBJECT yes|no");
    const Object* o = object(a[0]);
    const Screen& s = *rt.screen();
    const Rect r = s.drawRect(*o, s.mainCamera());
    Rect view{0.0f, 0.0f, kReferenceWidth, kReferenceHeight};
    // A clip area takes the place of the whole screen as the view, so an item scrolled out of its
    // list is out of view even where its rectangle lies on the screen.
    if (const auto clip = s.clipRect(*o, s.mainCamera())) view = *clip;
    const float e = 0.5f;  // rounding
    // All four edges must lie inside, each with half a unit to spare: for a view starting at y 0,
    // a top edge at -0.4 passes and one at -0.6 does not. An inactive object is out of view
    // wherever it is, so `no` holds for it.
    const bool in = o->activeInHierarchy() && r.x >= view.x - e && r.y >= view.y - e &&
                    r.x + r.w <= view.x + view.w + e && r.y + r.h <= view.y + view.h + e;
    if (in != want) {
      std::ostringstream where;
      where << "y " << r.y << ".." << r.y + r.h << " in view " << view.y << ".." << view.y + view.h;
      fail("expected " + a[0] + (want ? " in view" : " out of view") + " but it is " + (in ? "in view" : "not") +
           " (" + where.str() + ")");
    }
  }

  void expectShown(Args a) {
    ensureStarted();
    if (!activeLabelShowing(a[0])) fail("expected " + quote(a[0]) + " shown but no active label shows it");
  }
  void expectNotShown(Args a) {
    ensureStarted();
    if (activeLabelShowing(a[0])) fail("expected " + quote(a[0]) + " not shown but a label shows it");
  }

  void expectSetting(Args a) {
    ensureStarted();
    std::string v = rt.services().settings->get(a[0]);
    if (v != a[1]) fail("expected setting " + a[0] + " = " + quote(a[1]) + " but it is " + quote(v));
  }

  static Color colorOf(Args a) { return {number(a[0]), number(a[1]), number(a[2]), number(a[3])}; }
  // Compares each channel with a small allowance, because the wanted values come from decimal text
  // and the colour's floats may differ in the last digits.
  static bool near(const Color& c, const Color& want) {
    auto close = [](float x, float y) { return std::fabs(x - y) <= 1e-4f; };
    return close(c.r, want.r) && close(c.g, want.g) && close(c.b, want.b) && close(c.a, want.a);
  }

  void expectColor(Args a) {
    ensureStarted();
    Object* o = object(a[0]);
    Color c;
    // The image's colour is the one checked when an object has both an image and a label.
    if (o->image) c = o->image->color;
    else if (o->label) c = o->label->color;
    else bad("object " + a[0] + " has no image or label");
    // Skips the object's name, leaving the four channels in the order r, g, b, a.
    const Color want = colorOf(a.subspan(1));
    if (!near(c, want)) fail("expected colour of " + a[0] + " " + toString(want) + " but it is " + toString(c));
  }

  void expectBackground(Args a) {
    ensureStarted();
    Object* cam = rt.screen()->mainCamera();
    if (!cam) bad("screen has no camera");
    const Color want = colorOf(a);
    const Color& c = cam->camera->background;
    if (!near(c, want)) fail("expected background " + toString(want) + " but it is " + toString(c));
  }

  void expectField(Args a) {
    ensureStarted();
    Component* c = nullptr;
    const std::string v = field(fieldRef(a[0]), &c)->text(c);
    const std::string& want = a[1];
    bool same = v == want;
    // Empty texts are kept out because strtod reads nothing from them and still leaves its end
    // pointer at the terminating zero, which would make an empty field equal to "0".
    if (!same && !v.empty() && !want.empty()) {
      // Numbers compare by value: "0.5" holds for a field that prints "0.500000".
      char* e1 = nullptr;
      char* e2 = nullptr;
      double x = std::strtod(v.c_str(), &e1), y = std::strtod(want.c_str(), &e2);
      // Both texts must be numbers to their last character. The allowance is 1e-6 up to a
      // magnitude of 1 and grows with the wanted value above that: for 2000000 a difference of 2
      // still passes.
      same = *e1 == 0 && *e2 == 0 && std::fabs(x - y) <= 1e-6 * std::max(1.0, std::fabs(y));
    }
    if (!same) fail("expected " + a[0] + " = " + want + " but it is " + v);
  }

  // Looks for a line equal to the whole text, anywhere in the log. A match is not used up, so a
  // line written before an earlier step satisfies it too.
  void expectLog(Args a) {
    ensureStarted();
    for (auto& l : rt.log().lines())
      if (l == a[0]) return;
    fail("expected log line " + quote(a[0]) + " but it was not written");
  }

  void expectAd(Args a) {
    ensureStarted();
    if (a[0] != "shown" && a[0] != "hidden") bad("expect ad shown|hidden");
    const bool shown = rt.ads().showing();
    if (shown != (a[0] == "shown")) fail("expected ad " + a[0] + " but it is " + (shown ? "shown" : "hidden"));
  }
};

// Every step of the format: its name (one word, or two where the first picks a family), how many
// arguments follow the name, and the function that runs it.
struct StepKind {
  std::string_view name;
  // Inclusive bounds; they differ for `start` alone, whose screen name may be left out.
  int minArgs, maxArgs;
  void (Session::*run)(Args);
};

// The step functions index their arguments without checking, so the counts here must cover each
// a[i] they read. A name may have one word or two, as findStep tries no longer ones.
constexpr StepKind kSteps[] = {
    {"start", 0, 1, &Session::start},
    {"setting", 2, 2, &Session::setting},
    {"unset", 1, 1, &Session::unset},
    {"frametime", 1, 1, &Session::frametime},
    {"frames", 1, 1, &Session::frames},
    {"seconds", 1, 1, &Session::seconds},
    {"tap", 1, 1, &Session::tap},
    {"tap-text", 1, 1, &Session::tapText},
    {"press", 1, 1, &Session::press},
    {"release", 1, 1, &Session::release},
    {"pointer down", 2, 2, &Session::pointerDown},
    {"pointer move", 2, 2, &Session::pointerMove},
    {"pointer up", 0, 0, &Session::pointerUp},
    {"secondary", 0, 0, &Session::secondary},
    {"back", 0, 0, &Session::back},
    {"call", 1, 1, &Session::call},
    {"device-language", 1, 1, &Session::deviceLanguage},
    {"ads load", 0, 0, &Session::adsLoad},
    {"ads fail", 0, 0, &Session::adsFail},
    {"ads close", 0, 0, &Session::adsClose},
    {"random", 1, 1, &Session::random},
    {"capture", 1, 1, &Session::capture},
    {"print field", 1, 1, &Session::printField},
    {"print", 1, 1, &Session::printLabel},
    {"expect quit", 0, 0, &Session::expectQuit},
    {"expect screen", 1, 1, &Session::expectScreen},
    {"expect text", 2, 2, &Session::expectText},
    {"expect visible", 2, 2, &Session::expectVisible},
    {"expect in-view", 2, 2, &Session::expectInView},
    {"expect shown", 1, 1, &Session::expectShown},
    {"expect not-shown", 1, 1, &Session::expectNotShown},
    {"expect setting", 2, 2, &Session::expectSetting},
    {"expect color", 5, 5, &Session::expectColor},
    {"expect background", 4, 4, &Session::expectBackground},
    {"expect field", 2, 2, &Session::expectField},
    {"expect log", 1, 1, &Session::expectLog},
    {"expect ad", 1, 1, &Session::expectAd},
};

// The kind of a step and how many of its words its name takes; a two-word name goes first, so
// `print field X` is not `print OBJECT`.
struct Found {
  // Points into kSteps, which lives as long as the program; null when no kind matched.
  const StepKind* kind = nullptr;
  size_t nameWords = 0;
};

// Needs at least one word. `print field` with nothing after it also matches the two-word kind, and
// the argument count then refuses it.
Found findStep(const std::vector<std::string>& w) {
  const std::string two = w.size() > 1 ? w[0] + " " + w[1] : std::string();
  for (const StepKind& k : kSteps)
    if (!two.empty() && k.name == two) return {&k, 2};
  for (const StepKind& k : kSteps)
    if (k.name == w[0]) return {&k, 1};
  return {};
}

// What to say about a step no kind names: the family's members where the first word is one.
std::string unknownStep(const std::vector<std::string>& w) {
  // The blank after the first word tells a family from a name that merely starts alike: "ads"
  // lists load, fail and close, while "ad" finds an 's' there and is an unknown step. The length
  // test comes first so that the index stays inside the name.
  std::string members;
  for (const StepKind& k : kSteps)
    if (k.name.size() > w[0].size() && k.name.starts_with(w[0]) && k.name[w[0].size()] == ' ')
      members += (members.empty() ? "" : ", ") + std::string(k.name.substr(w[0].size() + 1));
  if (members.empty()) return "unknown step '" + w[0] + "'";
  return "'" + w[0] + "' takes one of: " + members + (w.size() > 1 ? " (not '" + w[1] + "')" : "");
}

}  // namespace

// Goes on after a bad line, so one pass reports the errors of the whole text, at most one for each
// line. Steps holds the good lines, but they are a full scenario only when errors is empty.
ScenarioParse parseScenario(const std::string& text, const std::string& file) {
  ScenarioParse p;
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    const std::string at = file + ":" + std::to_string(n) + ": ";
    ScenarioStep s;
    s.line = n;
    std::string word;
    // inWord and inQuote tell where the scan is. wasQuoted remembers that a quoted part was seen,
    // so "" counts as an empty argument though word is empty. error is needed because break leaves
    // just the character loop.
    bool inWord = false, inQuote = false, wasQuoted = false, error = false;
    for (size_t i = 0; i < line.size(); ++i) {
      char c = line[i];
      if (inQuote) {
        if (c == '\\') {
          if (i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
            // Takes the escaped character and steps over it, so an escaped quote does not end the
            // string.
            word += line[++i];
          } else {
            p.errors.push_back(at + "only \\\" and \\\\ may be escaped");
            error = true;
            break;
          }
        } else if (c == '"') {
          inQuote = false;
        } else {
          word += c;
        }
        continue;
      }
      // Outside quotes a comment starts even in the middle of a word: `tap a#b` taps a. Text with
      // this sign needs quotes. The word in progress is added after the loop.
      if (c == '#') break;
      // Counting the carriage return as a blank lets files with Windows line ends read the same.
      if (c == ' ' || c == '\t' || c == '\r') {
        if (inWord || wasQuoted) s.words.push_back(word);
        word.clear();
        inWord = wasQuoted = false;
      } else if (c == '"') {
        if (inWord) {
          p.errors.push_back(at + "a quote inside a word");
          error = true;
          break;
        }
        inQuote = wasQuoted = true;
      } else {
        inWord = true;
        word += c;
      }
    }
    if (error) continue;
    if (inQuote) {
      p.errors.push_back(at + "unterminated string");
      continue;
    }
    if (inWord || wasQuoted) s.words.push_back(word);
    if (s.words.empty()) continue;
    const Found f = findStep(s.words);
    // For an unknown step nameWords is 0, so this is just the word count, and the kind is tested
    // before the bounds are read.
    const int args = static_cast<int>(s.words.size() - f.nameWords);
    if (!f.kind)
      p.errors.push_back(at + unknownStep(s.words));
    else if (args < f.kind->minArgs || args > f.kind->maxArgs)
      p.errors.push_back(at + "wrong number of arguments for '" + std::string(f.kind->name) + "'");
    else
      p.steps.push_back(std::move(s));
  }
  return p;
}

int ScenarioRunner::run(const std::string& path) {
  // A directory opens as a stream that reads nothing: it would pass as an empty scenario.
  std::error_code ec;
  // The overload with an error code does not throw. A path that cannot be examined gives false
  // here and goes on to the read below.
  if (std::filesystem::is_directory(path, ec)) {
    err_ << path << ": is a directory, not a scenario file\n";
    return 2;
  }
  // A device or FIFO (/dev/zero) would be read without end: only a regular file, as the data
  // files, and no larger than they may be.
  std::string text;
  try {
    text = readRegularFile(path, path, kMaxDataFileBytes);
  } catch (const JsonFileError& e) {
    err_ << e.what() << "\n";
    return 2;
  }
  return runText(text, path);
}

int ScenarioRunner::runText(const std::string& text, const std::string& file) {
  ScenarioParse p = parseScenario(text, file);
  // Nothing has touched the runtime yet at this point, so a text with errors leaves it unchanged.
  if (!p.errors.empty()) {
    for (auto& e : p.errors) err_ << e << "\n";
    return 2;
  }
  // One Session serves all steps, which carries the frame time, pointer position and queued events
  // from step to step. The runtime belongs to the runner and keeps its state after the run.
  Session session(rt_, out_);
  for (auto& s : p.steps) {
    try {
      // Cannot come back empty: parseScenario kept only steps whose words match a kind and its
      // argument count.
      const Found f = findStep(s.words);
      (session.*(f.kind->run))(Args(s.words).subspan(f.nameWords));
    } catch (const StepFailure& e) {
      err_ << file << ":" << s.line << ": " << e.message << "\n";
      return e.status;
    } catch (const ForcedDrawError& e) {
      err_ << file << ":" << s.line << ": " << e.what() << "\n";
      return 2;
    }
  }
  return 0;
}

}  // namespace ct
