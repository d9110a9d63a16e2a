/*
 * Parses a line-based test script and plays it against the runtime, one step after another.
 * parseScenario splits the text into words and checks commands and argument counts; runText then
 * passes the steps in order to step. Steps that need a screen start the configured first one
 * through ensureStarted. Pointer, secondary and back steps leave their events in nextEvents_, so a
 * frames or seconds step has to follow before the app sees them. Problems travel as StepFailure up
 * to runText, which prints the file and line and returns the status.
 */
#include "platform/scenario.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace ct {

namespace {

// A failed expectation ("expected ... but ...") or an error of the file itself.
struct StepFailure {
  // Becomes the result of runText: 1 from fail, when the app did not behave as expected, 2 from
  // bad, when the step could not be carried out.
  int status;
  std::string message;
};

[[noreturn]] void fail(const std::string& m) { throw StepFailure{1, m}; }
[[noreturn]] void bad(const std::string& m) { throw StepFailure{2, m}; }

// Escapes the same two characters parseScenario accepts after a backslash, so a one-line text from
// a message can be pasted back into a scenario.
std::string quote(const std::string& s) {
  std::string q = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  return q + "\"";
}

float number(const std::string& w) {
  try {
    size_t used = 0;
    float f = std::stof(w, &used);
    // The whole word has to be used up: for 1.5x stof stops after 3 of 4 characters, and the word
    // is refused.
    if (used != w.size()) bad("not a number: " + w);
    return f;
  } catch (const std::logic_error&) {
    // Both exceptions of stof, for no number and for one out of range, are logic_errors.
    // StepFailure is not, so the one thrown inside the try passes this handler by.
    bad("not a number: " + w);
  }
}

int integer(const std::string& w) {
  try {
    size_t used = 0;
    int n = std::stoi(w, &used);
    // 2.5 stops at the point with 1 of 3 characters used, so it is refused rather than cut to 2.
    if (used != w.size()) bad("not an integer: " + w);
    return n;
  } catch (const std::logic_error&) {
    bad("not an integer: " + w);
  }
}

// The number of arguments each command takes.
struct Arity {
  const char* cmd;
  int min, max;
};
// The counts leave out the command word: expect color OBJECT R G B A has 6 arguments. Commands
// with several forms check the exact count again in step.
constexpr Arity kArity[] = {
    {"start", 0, 1},  {"setting", 2, 2},   {"unset", 1, 1},    {"frametime", 1, 1}, {"frames", 1, 1},
    {"seconds", 1, 1}, {"tap", 1, 1},      {"tap-text", 1, 1}, {"press", 1, 1},     {"release", 1, 1},
    {"pointer", 1, 3}, {"secondary", 0, 0}, {"back", 0, 0},    {"call", 1, 1},      {"device-language", 1, 1},
    {"ads", 1, 1},    {"random", 1, 1},    {"expect", 1, 6},   {"capture", 1, 1},   {"print", 1, 2},
};

}  // namespace

ScenarioParse parseScenario(const std::string& text, const std::string& file) {
  ScenarioParse p;
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    ScenarioStep s;
    s.line = n;
    std::string word;
    // inWord marks bare characters in the current word. wasQuoted remembers that quotes were seen,
    // so that an empty string "" still counts as a word.
    bool inWord = false, inQuote = false, wasQuoted = false, error = false;
    for (size_t i = 0; i < line.size(); ++i) {
      char c = line[i];
      // Between quotes, blanks and # are plain text.
      if (inQuote) {
        if (c == '\\') {
          if (i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
            word += line[++i];
          } else {
            p.errors.push_back(file + ":" + std::to_string(n) + ": only \\\" and \\\\ may be escaped");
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
      // A comment may start right after a word: frames 5#x still yields frames and 5, because the
      // pending word is added after the loop.
      if (c == '#') break;
      // The file is read in binary, so the carriage return of a CRLF line ending arrives here and
      // is treated as a blank.
      if (c == ' ' || c == '\t' || c == '\r') {
        if (inWord || wasQuoted) s.words.push_back(word);
        word.clear();
        inWord = wasQuoted = false;
      } else if (c == '"') {
        // A quote may open a word but not follow bare text: ab"c" is an error, while "ab"c reads
        // as abc.
        if (inWord) {
          p.errors.push_back(file + ":" + std::to_string(n) + ": a quote inside a word");
          error = true;
          break;
        }
        inQuote = wasQuoted = true;
      } else {
        inWord = true;
        word += c;
      }
    }
    // Only this line is given up; parsing goes on, so one run reports the errors of the other
    // lines too.
    if (error) continue;
    if (inQuote) {
      p.errors.push_back(file + ":" + std::to_string(n) + ": unterminated string");
      continue;
    }
    if (inWord || wasQuoted) s.words.push_back(word);
    if (s.words.empty()) continue;
    const Arity* a = nullptr;
    for (auto& k : kArity)
      if (s.words[0] == k.cmd) a = &k;
    int args = static_cast<int>(s.words.size()) - 1;
    if (!a)
      p.errors.push_back(file + ":" + std::to_string(n) + ": unknown step '" + s.words[0] + "'");
    else if (args < a->min || args > a->max)
      p.errors.push_back(file + ":" + std::to_string(n) + ": wrong number of arguments for '" + s.words[0] + "'");
    else
      p.steps.push_back(std::move(s));
  }
  return p;
}

int ScenarioRunner::run(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    err_ << path << ": cannot be read\n";
    return 2;
  }
  std::stringstream buf;
  buf << in.rdbuf();
  return runText(buf.str(), path);
}

int ScenarioRunner::runText(const std::string& text, const std::string& file) {
  file_ = file;
  ScenarioParse p = parseScenario(text, file);
  // A mistake on the last line stops the scenario before its first step has run.
  if (!p.errors.empty()) {
    for (auto& e : p.errors) err_ << e << "\n";
    return 2;
  }
  for (auto& s : p.steps) {
    try {
      int rc = step(s);
      if (rc != 0) return rc;
    } catch (const StepFailure& f) {
      err_ << file_ << ":" << s.line << ": " << f.message << "\n";
      return f.status;
    } catch (const ForcedDrawError& e) {
      err_ << file_ << ":" << s.line << ": " << e.what() << "\n";
      return 2;
    }
  }
  return 0;
}

// The result is true whenever this returns; a first screen that cannot be loaded leaves through
// bad instead.
bool ScenarioRunner::ensureStarted() {
  if (rt_.screen()) return true;
  if (!rt_.start(rt_.config().firstScreen)) bad("the first screen '" + rt_.config().firstScreen + "' cannot be loaded");
  return true;
}

// Stops early once the app is quitting. A count of 0 or less runs no frame and leaves the waiting
// events for a later step.
void ScenarioRunner::runFrames(int n) {
  ensureStarted();
  for (int i = 0; i < n && !rt_.quitting(); ++i) {
    // Taken out before the frame, so the events reach one frame and the following ones get an
    // empty list. A pointer down and up with no frames step between them therefore arrive
    // together.
    std::vector<InputEvent> ev = std::move(nextEvents_);
    nextEvents_.clear();
    rt_.frame(frameTime_, ev);
  }
}

Component* ScenarioRunner::resolveComponent(const std::string& cls, std::string& why) const {
  Screen* s = rt_.screen();
  int count = s ? s->countOfClass(cls) : 0;
  // A class name has to point to exactly one component; with two on the screen the choice would be
  // ambiguous. Without a screen the count is 0.
  if (count != 1) {
    why = std::to_string(count) + " components of class " + cls + " on the screen";
    return nullptr;
  }
  return s->componentOfClass(cls);
}

// Takes CLASS.FIELD or CLASS.FIELD[i]. The index is cut off for the lookup, and resolveObject
// reads it again from the full reference.
const FieldBinding* ScenarioRunner::resolveField(const std::string& ref, Component** comp, std::string& why) const {
  auto dot = ref.find('.');
  std::string cls = ref.substr(0, dot), field = ref.substr(dot + 1);
  auto br = field.find('[');
  if (br != std::string::npos) field.resize(br);
  *comp = resolveComponent(cls, why);
  if (!*comp) {
    // A class-wide value can be read without an instance on the screen.
    const ClassInfo* info = rt_.registry().find(cls);
    const FieldBinding* f = info ? info->field(field) : nullptr;
    // Reached with no instance, but also with several. *comp is null then, and callers pass that
    // null on to the binding.
    if (f && f->isStatic) return f;
    return nullptr;
  }
  const FieldBinding* f = (*comp)->classInfo().field(field);
  if (!f) why = cls + " has no field " + field;
  return f;
}

Object* ScenarioRunner::resolveObject(const std::string& ref, std::string& why) const {
  Screen* s = rt_.screen();
  if (!s) {
    why = "no screen";
    return nullptr;
  }
  // A dot decides how the reference is read: with one it names a field that refers to an object,
  // without one it is an object id.
  if (ref.find('.') != std::string::npos) {
    Component* c = nullptr;
    const FieldBinding* f = resolveField(ref, &c, why);
    if (!f) return nullptr;
    int index = 0;
    auto br = ref.find('[');
    // atoi stops at the closing bracket, so [2] gives 2. Without brackets the index stays 0, the
    // same as writing [0].
    if (br != std::string::npos) index = std::atoi(ref.c_str() + br + 1);
    Object* o = f->objectAt(c, index);
    if (!o) why = ref + " refers to no object";
    return o;
  }
  Object* o = s->find(ref);
  if (!o) why = "no object " + ref + " on screen " + s->name;
  return o;
}

// Carries out one parsed step. The parser has checked the argument range, so w[1] exists for
// commands that take at least one; optional words are tested by size here.
int ScenarioRunner::step(const ScenarioStep& s) {
  const auto& w = s.words;
  const std::string& cmd = w[0];
  auto object = [&](const std::string& ref) {
    std::string why;
    Object* o = resolveObject(ref, why);
    if (!o) bad(why);
    return o;
  };
  auto labelText = [&](const std::string& ref) -> std::string {
    Object* o = object(ref);
    TextLabel* l = o->findLabel();
    if (!l) bad("object " + ref + " has no text label");
    return l->text;
  };

  if (cmd == "start") {
    std::string name = w.size() > 1 ? w[1] : rt_.config().firstScreen;
    if (!rt_.start(name)) bad("screen '" + name + "' cannot be loaded");
  } else if (cmd == "setting") {
    // No screen is started here, so a scenario can prepare stored settings before the first screen
    // loads.
    rt_.services().settings->set(w[1], w[2]);
  } else if (cmd == "unset") {
    rt_.services().settings->remove(w[1]);
  } else if (cmd == "frametime") {
    frameTime_ = number(w[1]);
  } else if (cmd == "frames") {
    runFrames(integer(w[1]));
  } else if (cmd == "seconds") {
    ensureStarted();
    // Without the small allowance, a clock that rounding left just under the target would cost one
    // more frame.
    double until = rt_.time() + number(w[1]) - 1e-9;
    // Frames of no time (or less) would never get there.
    if (rt_.time() < until && !(frameTime_ > 0.0f)) bad("seconds needs a frametime above 0");
    while (rt_.time() < until && !rt_.quitting()) runFrames(1);
  } else if (cmd == "tap" || cmd == "press" || cmd == "release") {
    ensureStarted();
    rt_.queueDirected(object(w[1]), cmd == "tap"     ? Runtime::Directed::Tap
                                    : cmd == "press" ? Runtime::Directed::Press
                                                     : Runtime::Directed::Release);
  } else if (cmd == "tap-text") {
    ensureStarted();
    Object* found = nullptr;
    // There is no break, so of several matching labels the last in the list is kept, which is also
    // the one the front end draws last.
    for (auto& o : rt_.screen()->objects())
      if (o->activeInHierarchy() && o->label && o->label->text == w[1]) found = o.get();
    if (!found) fail("expected an active label showing " + quote(w[1]) + " but there is none");
    // The tap goes to the nearest object that takes pointer input, the label's own or a parent.
    Object* target = found;
    // If nothing up the chain takes input, target stays the label's own object.
    for (Object* p = found; p; p = p->parent) {
      bool takes = p->button.has_value();
      for (Component* c : p->components) takes = takes || c->receivesPointer();
      if (takes) {
        target = p;
        break;
      }
    }
    rt_.queueDirected(target, Runtime::Directed::Tap);
  } else if (cmd == "pointer") {
    ensureStarted();
    // Lifting has no coordinates of its own: after pointer move 300 400 the release happens at
    // 300, 400.
    if (w[1] == "up" && w.size() == 2) {
      nextEvents_.push_back({InputEvent::Type::PointerUp, pointerX_, pointerY_});
    } else if ((w[1] == "down" || w[1] == "move") && w.size() == 4) {
      pointerX_ = number(w[2]);
      pointerY_ = number(w[3]);
      nextEvents_.push_back({w[1] == "down" ? InputEvent::Type::PointerDown : InputEvent::Type::PointerMove,
                             pointerX_, pointerY_});
    } else {
      bad("pointer down X Y, pointer move X Y or pointer up");
    }
  } else if (cmd == "secondary") {
    nextEvents_.push_back({InputEvent::Type::Secondary});
  } else if (cmd == "back") {
    nextEvents_.push_back({InputEvent::Type::Back});
  } else if (cmd == "call") {
    ensureStarted();
    auto dot = w[1].find('.');
    if (dot == std::string::npos) bad("call CLASS.OPERATION");
    std::string why;
    Component* c = resolveComponent(w[1].substr(0, dot), why);
    if (!c) bad(why);
    auto op = c->classInfo().ops.find(w[1].substr(dot + 1));
    if (op == c->classInfo().ops.end()) bad(c->className() + " has no operation " + w[1].substr(dot + 1));
    // Runs at once, outside a frame, unlike the queued input steps.
    op->second(c);
  } else if (cmd == "device-language") {
    rt_.fixedDeviceLanguage().set(integer(w[1]));
  } else if (cmd == "ads") {
    // Pending loads end now, whatever delay they have left, and the ads' handlers run before this
    // step returns.
    if (w[1] == "load") rt_.ads().finishLoads(true);
    else if (w[1] == "fail") rt_.ads().finishLoads(false);
    else if (w[1] == "close") rt_.ads().close();
    else bad("ads load|fail|close");
  } else if (cmd == "random") {
    rt_.random().force(integer(w[1]));
  } else if (cmd == "capture") {
    ensureStarted();
    if (!rt_.frontEnd()) bad("capture is not available in this run");
    if (!rt_.capture(w[1])) bad("could not write " + w[1]);
  } else if (cmd == "print") {
    ensureStarted();
    // The size test matters: print field with nothing after it is read as an object whose id is
    // field.
    if (w[1] == "field" && w.size() == 3) {
      Component* c = nullptr;
      std::string why;
      const FieldBinding* f = resolveField(w[2], &c, why);
      if (!f) bad(why);
      out_ << w[2] << ": " << f->text(c) << "\n";
    } else if (w.size() == 2) {
      out_ << w[1] << ": " << quote(labelText(w[1])) << "\n";
    } else {
      bad("print OBJECT or print field CLASS.FIELD");
    }
  } else if (cmd == "expect") {
    const std::string& what = w[1];
    // n counts the words with expect included, so expect text OBJECT TEXT needs 4. The parser has
    // only limited the arguments to between 1 and 6.
    auto need = [&](size_t n) {
      if (w.size() != n) bad("wrong number of arguments for 'expect " + what + "'");
    };
    // Handled before ensureStarted, so asking whether the app quit does not load a screen.
    if (what == "quit") {
      need(2);
      if (!rt_.quitting()) fail("expected the app to quit but it goes on");
      return 0;
    }
    ensureStarted();
    Screen& scr = *rt_.screen();
    if (what == "screen") {
      need(3);
      if (scr.name != w[2]) fail("expected screen " + w[2] + " but screen is " + scr.name);
    } else if (what == "text") {
      need(4);
      std::string t = labelText(w[2]);
      if (t != w[3]) fail("expected text " + quote(w[3]) + " on " + w[2] + " but it is " + quote(t));
    } else if (what == "visible") {
      need(4);
      // A misspelt yes or no is an error of the script, status 2, not a failed expectation.
      if (w[3] != "yes" && w[3] != "no") bad("expect visible OBJECT yes|no");
      bool v = object(w[2])->activeInHierarchy();
      if (v != (w[3] == "yes"))
        fail("expected " + w[2] + " " + (w[3] == "yes" ? "visible" : "hidden") + " but it is " + (v ? "visible" : "hidden"));
    } else if (what == "shown" || what == "not-shown") {
      need(3);
      // The whole text of an active label has to match; a part of it does not count.
      bool found = false;
      for (auto& o : scr.objects())
        found = found || (o->activeInHierarchy() && o->label && o->label->text == w[2]);
      if (what == "shown" && !found) fail("expected " + quote(w[2]) + " shown but no active label shows it");
      if (what == "not-shown" && found) fail("expected " + quote(w[2]) + " not shown but a label shows it");
    } else if (what == "setting") {
      need(4);
      std::string v = rt_.services().settings->get(w[2]);
      if (v != w[3]) fail("expected setting " + w[2] + " = " + quote(w[3]) + " but it is " + quote(v));
    } else if (what == "color" || what == "background") {
      bool bg = what == "background";
      need(bg ? 6 : 7);
      Color c;
      if (bg) {
        Object* cam = scr.mainCamera();
        if (!cam) bad("screen has no camera");
        c = cam->camera->background;
      } else {
        Object* o = object(w[2]);
        if (o->image) c = o->image->color;
        else if (o->label) c = o->label->color;
        else bad("object " + w[2] + " has no image or label");
      }
      // The background form names no object, so its four numbers start one word sooner, at w[2]
      // instead of w[3].
      size_t at = bg ? 2 : 3;
      Color want{number(w[at]), number(w[at + 1]), number(w[at + 2]), number(w[at + 3])};
      // Allows for rounded decimals: 128/255 may be written 0.502, which is off by about 0.00004,
      // while a neighbouring 8-bit step, about 0.0039 away, fails.
      auto near = [](float a, float b) { return std::fabs(a - b) <= 1e-4f; };
      if (!near(c.r, want.r) || !near(c.g, want.g) || !near(c.b, want.b) || !near(c.a, want.a))
        fail("expected " + (bg ? std::string("background ") : "colour of " + w[2] + " ") + toString(want) +
             " but it is " + toString(c));
    } else if (what == "field") {
      need(4);
      Component* c = nullptr;
      std::string why;
      const FieldBinding* f = resolveField(w[2], &c, why);
      if (!f) bad(why);
      std::string v = f->text(c);
      // Equal text passes at once. Otherwise both sides are compared as numbers, so that 0.50 in
      // the script matches a field printed as 0.5.
      bool same = v == w[3];
      if (!same) {
        char* e1 = nullptr;
        char* e2 = nullptr;
        double a = std::strtod(v.c_str(), &e1), b = std::strtod(w[3].c_str(), &e2);
        // Both end pointers must sit on the terminator, so 3x is no number. The empty checks are
        // needed because strtod reads an empty string as 0 and would let it equal 0. The tolerance
        // grows with the expected value: 0.000001 for 0.5, but 2 for 2000000.
        same = !v.empty() && !w[3].empty() && *e1 == 0 && *e2 == 0 && std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b));
      }
      if (!same) fail("expected " + w[2] + " = " + w[3] + " but it is " + v);
    } else if (what == "log") {
      need(3);
      bool found = false;
      // Looks through the whole log, so a line written before the previous step counts as well.
      for (auto& l : rt_.log().lines()) found = found || l == w[2];
      if (!found) fail("expected log line " + quote(w[2]) + " but it was not written");
    } else if (what == "ad") {
      need(3);
      if (w[2] != "shown" && w[2] != "hidden") bad("expect ad shown|hidden");
      bool shown = rt_.ads().showing();
      if (shown != (w[2] == "shown")) fail(std::string("expected ad ") + w[2] + " but it is " + (shown ? "shown" : "hidden"));
    } else {
      bad("unknown expectation '" + what + "'");
    }
  }
  return 0;
}

}  // namespace ct
