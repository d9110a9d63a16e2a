// The platform core: settings store, screen loader, lifecycle and frame order, timed waits,
// scenario runner.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/json_file.h"
#include "platform/runtime.h"
#include "platform/scenario.h"
#include "platform/settings_store.h"
#include "support/test_support.h"

namespace ct {
namespace {

namespace fs = std::filesystem;
using testing::TempData;

std::string readFile(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// ---- settings store ---------------------------------------------------------------------------

TEST(SettingsStore, WritesThroughAndReadsBack) {
  TempData d;
  const std::string path = d.dir() + "/cfg/settings.json";
  {
    FileSettingsStore s(path);
    EXPECT_EQ(s.get("Language"), "");
    s.set("Language", "Arabian");
    s.set("App", "1");
    s.remove("App");
  }
  FileSettingsStore again(path);
  EXPECT_EQ(again.get("Language"), "Arabian");
  EXPECT_EQ(again.get("App"), "");
}

TEST(SettingsStore, CorruptFilesAreKeptAsideAndTheStoreStartsEmpty) {
  const char* bad[] = {"{\"Language\": \"Eng", "not json", "[1, 2]", "{\"App\": 2}", "\xff\xfe\x00garbage"};
  for (const char* text : bad) {
    TempData d;
    const std::string path = d.dir() + "/settings.json";
    std::ofstream(path, std::ios::binary) << text;
    FileSettingsStore s(path);
    EXPECT_EQ(s.get("Language"), "") << text;
    int aside = 0;
    for (auto& e : fs::directory_iterator(d.dir()))
      aside += e.path().filename().string().find("settings.json.corrupt-") == 0;
    EXPECT_EQ(aside, 1) << text;
    s.set("Language", "English");  // a new, good file replaces it
    EXPECT_EQ(FileSettingsStore(path).get("Language"), "English");
  }
}

TEST(SettingsStore, TwoCorruptFilesInOneSecondAreBothKept) {
  TempData d;
  const std::string path = d.dir() + "/settings.json";
  for (const char* text : {"first bad", "second bad"}) {
    std::ofstream(path, std::ios::binary) << text;
    FileSettingsStore s(path);
  }
  std::vector<std::string> kept;
  for (auto& e : fs::directory_iterator(d.dir()))
    if (e.path().filename().string().rfind("settings.json.corrupt-", 0) == 0) kept.push_back(readFile(e.path().string()));
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"first bad", "second bad"}));
}

TEST(SettingsStore, RandomAndTruncatedBytesNeverCrashOrLoseTheNextWrite) {
  std::mt19937 rng(7);
  const std::string good = "{\n  \"App\": \"2\",\n  \"Language\": \"Thai\"\n}\n";
  for (int i = 0; i < 200; ++i) {
    TempData d;
    const std::string path = d.dir() + "/settings.json";
    std::string bytes = i % 2 ? good.substr(0, rng() % good.size()) : std::string(rng() % 64, '\0');
    if (i % 2 == 0)
      for (char& c : bytes) c = static_cast<char>(rng());
    std::ofstream(path, std::ios::binary) << bytes;
    FileSettingsStore s(path);
    s.set("MuteSound", "true");
    EXPECT_EQ(FileSettingsStore(path).get("MuteSound"), "true");
  }
}

TEST(SettingsStore, KillingTheWriterNeverLeavesAnUnreadableFile) {
  TempData d;
  const std::string path = d.dir() + "/settings.json";
  for (int round = 0; round < 25; ++round) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      FileSettingsStore s(path);
      for (long n = 0;; ++n) s.set("Counter", std::to_string(n) + std::string(n % 500, 'x'));
    }
    ::usleep(2000 + 1000 * (round % 7));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    if (!fs::exists(path)) continue;
    auto doc = nlohmann::json::parse(readFile(path), nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << "round " << round;
    ASSERT_TRUE(doc.is_object());
  }
  for (auto& e : fs::directory_iterator(d.dir()))
    EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos);
}

// ---- lifecycle, frame order, waits ------------------------------------------------------------

std::vector<std::string> journal;

class Probe : public Component {
 public:
  std::string Name;
  float Wait = -1;
  bool Quit = false;
  std::string Load;
  static void bind(Binder<Probe>& b) {
    b.field("Name", &Probe::Name).field("Wait", &Probe::Wait).field("Quit", &Probe::Quit).field("Load", &Probe::Load);
    b.op("Press", &Probe::Press);
  }
  void awake() override { journal.push_back(Name + ".awake"); }
  void start() override {
    journal.push_back(Name + ".start");
    if (Wait >= 0) waitSeconds(Wait, [this] {
        journal.push_back(Name + ".resumed@" + std::to_string(services().waits ? frame : 0));
      });
  }
  void update() override {
    ++frame;
    journal.push_back(Name + ".update");
    if (!Load.empty() && frame == 2) services().navigator->loadScreen(Load);
    if (Quit && frame == 2) services().navigator->quit();
  }
  void destroy() override { journal.push_back(Name + ".destroy"); }
  void Press() { journal.push_back(Name + ".Press"); }
  int frame = 0;
};

struct CoreRig {
  ClassRegistry registry;
  MemorySettingsStore settings;
  TempData data;
  std::unique_ptr<Runtime> rt;
  CoreRig() {
    registry.add<Probe>("Probe");
    journal.clear();
  }
  Runtime& runtime() {
    if (!rt) {
      RuntimeOptions o;
      o.dataDir = data.dir();
      o.config.firstScreen = "Main";
      o.settings = &settings;
      o.echoLog = false;
      rt = std::make_unique<Runtime>(registry, o);
    }
    return *rt;
  }
  int run(const std::string& scn, std::string* msg = nullptr) {
    std::ostringstream out, err;
    ScenarioRunner r(runtime(), out, err);
    int rc = r.runText(scn, "t.scn");
    if (msg) *msg = out.str() + err.str();
    return rc;
  }
};

TEST(Lifecycle, HooksRunInOrderAndLoadsTakeEffectAtTheEndOfTheFrame) {
  CoreRig rig;
  rig.data.writeScreen("Main", R"({"objects": {
    "A": {"components": {"Probe": {"Name": "a", "Load": "Next"}}},
    "B": {"components": {"Probe": {"Name": "b"}}},
    "Hidden": {"active": false, "components": {"Probe": {"Name": "h"}}}}})");
  rig.data.writeScreen("Next", R"({"objects": {"C": {"components": {"Probe": {"Name": "c"}}}}})");
  ASSERT_EQ(rig.run("start Main\nframes 2\nexpect screen Next\nframes 1\n"), 0);
  const std::vector<std::string> want = {"a.awake",  "b.awake",   "h.awake",   "a.start",   "b.start",
                                         "h.start",  "a.update",  "b.update",  "a.update",  "b.update",
                                         "a.destroy", "b.destroy", "h.destroy", "c.awake",  "c.start", "c.update"};
  EXPECT_EQ(journal, want);
}

TEST(Lifecycle, WaitsResumeInALaterFrameOnceTheirTimeHasPassed) {
  CoreRig rig;
  rig.data.writeScreen("Main", R"({"objects": {
    "A": {"components": {"Probe": {"Name": "zero", "Wait": 0}}},
    "B": {"components": {"Probe": {"Name": "half", "Wait": 0.5}}}}})");
  ASSERT_EQ(rig.run("start Main\nframetime 0.1\nframes 6\n"), 0);
  auto pos = [&](const std::string& s) { return std::find(journal.begin(), journal.end(), s) - journal.begin(); };
  // A zero wait resumes after the first frame's updates; a half-second wait in frame 5.
  EXPECT_LT(pos("zero.resumed@1"), static_cast<long>(journal.size()));
  EXPECT_LT(pos("half.resumed@5"), static_cast<long>(journal.size()));
}

TEST(Lifecycle, QuitEndsTheRun) {
  CoreRig rig;
  rig.data.writeScreen("Main", R"({"objects": {"A": {"components": {"Probe": {"Name": "a", "Quit": true}}}}})");
  EXPECT_EQ(rig.run("start Main\nframes 5\nexpect quit\n"), 0);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.update"), 2);
}

TEST(Lifecycle, ButtonsRunTheirListInOrderOnAClickOnly) {
  CoreRig rig;
  rig.data.writeScreen("Main", R"({"objects": {
    "P": {"components": {"Probe": {"Name": "p"}}},
    "Panel": {"active": true},
    "Btn": {"rect": [0, 0, 100, 100], "button": {"onClick": [{"call": "Probe.Press"}, {"hide": "Panel"}]}},
    "Other": {"rect": [500, 500, 100, 100], "button": {"onClick": []}}}})");
  ASSERT_EQ(rig.run("start Main\npointer down 50 50\nframes 1\npointer move 550 550\npointer up\nframes 1\n"
                    "expect visible Panel yes\npointer down 50 50\npointer up\nframes 1\nexpect visible Panel no\n"),
            0);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "p.Press"), 1);
}

// ---- screen loader ----------------------------------------------------------------------------

TEST(ScreenLoader, BadScreensAreRefusedWithAMessageNamingFileObjectAndField) {
  struct Case {
    const char* json;
    const char* message;
  } cases[] = {
      {R"({"objects": {"A": {"components": {"Nope": {}}}}})", "object 'A': unknown component class 'Nope'"},
      {R"({"objects": {"A": {"components": {"Probe": {"Colour": 1}}}}})", "object 'A': Probe.Colour: unknown field"},
      {R"({"objects": {"A": {"components": {"Probe": {"Wait": "long"}}}}})", "Probe.Wait: expected a number"},
      {R"({"objects": {"A": {"button": {"onClick": [{"hide": "Ghost"}]}}}})", "object 'A': no object 'Ghost'"},
      {R"({"objects": {"A": {}, "B": {"children": {"A": {}}}}})", "object 'A': duplicate object id"},
      {R"({"objects": {"A": {"rect": [1, 2]}}})", "rect: expected [x, y, width, height]"},
      {R"({"objects": {"A": {"colour": 1}}})", "unknown key 'colour'"},
      {R"({"objects": {"A": {"image": {"picture": "assets/none.svg"}}}})", "no picture file 'assets/none.svg'"},
      {"{\"objects\": {\n  \"A\": {,}\n}}", "screens/Main.json:2:9:"},
      {R"({"extends": "Main.json"})", "'extends' loops back to itself"},
      {R"({"objects": {"A": {"label": {"text": "${missing}"}}}})", "no value for variable 'missing'"},
      {R"({"objects": {"A": {"button": {"onClick": [{"call": "Probe.Fly"}]}, "components": {"Probe": {}}}}})",
       "Probe has no operation 'Fly'"},
  };
  for (auto& c : cases) {
    CoreRig rig;
    rig.data.writeScreen("Main", c.json);
    LoadResult r = rig.runtime().loader().load("Main");
    EXPECT_EQ(r.screen, nullptr) << c.json;
    std::string all;
    for (auto& e : r.errors) all += e + "\n";
    EXPECT_NE(all.find(c.message), std::string::npos) << "got: " << all;
  }
}

TEST(ScreenLoader, TemplatesMergeAndVariablesFillValuesAndKeys) {
  CoreRig rig;
  rig.data.writeFile("screens/base/t.json", R"({"objects": {
    "A": {"label": {"text": "${greeting}, ${who}"}, "components": {"${cls}": {"Name": "${name}"}}},
    "B": {"active": true}}})");
  rig.data.writeScreen("Main", R"({"extends": "base/t.json",
    "vars": {"greeting": "Hello", "who": "you", "cls": "Probe", "name": "n"},
    "objects": {"B": {"active": false}, "C": {}}})");
  LoadResult r = rig.runtime().loader().load("Main");
  ASSERT_NE(r.screen, nullptr) << (r.errors.empty() ? "" : r.errors[0]);
  EXPECT_EQ(r.screen->find("A")->label->text, "Hello, you");
  EXPECT_FALSE(r.screen->find("B")->active);
  EXPECT_EQ(r.screen->objects().back()->id, "C");
  EXPECT_EQ(r.screen->countOfClass("Probe"), 1);
}

TEST(ScreenLoader, RandomBytesAndTruncationsNeverCrash) {
  const std::string good = R"({"objects": {"A": {"rect": [0, 0, 10, 10], "label": {"text": "x"},
    "components": {"Probe": {"Name": "a"}}, "children": {"B": {"button": {"onClick": [{"hide": "A"}]}}}}}})";
  std::mt19937 rng(3);
  CoreRig rig;
  for (int i = 0; i < 300; ++i) {
    std::string s = good.substr(0, rng() % (good.size() + 1));
    if (i % 3 == 0)
      for (int k = 0; k < 4 && !s.empty(); ++k) s[rng() % s.size()] = static_cast<char>(rng());
    rig.data.writeScreen("Main", s);
    LoadResult r = rig.runtime().loader().load("Main");
    EXPECT_TRUE(r.screen ? r.errors.empty() : !r.errors.empty());
  }
}

// ---- scenario runner --------------------------------------------------------------------------

TEST(Scenario, FileErrorsExitTwoAndFailedExpectationsOne) {
  CoreRig rig;
  rig.data.writeScreen("Main", R"({"objects": {"L": {"label": {"text": "a \"quoted\" text"}}}})");
  std::string msg;
  EXPECT_EQ(rig.run("jump 3\n", &msg), 2);
  EXPECT_NE(msg.find("t.scn:1: unknown step 'jump'"), std::string::npos);
  EXPECT_EQ(rig.run("expect text L \"open\n", &msg), 2);
  EXPECT_EQ(rig.run("start Main\nexpect text L \"a \\\"quoted\\\" text\"\n"), 0);
  EXPECT_EQ(rig.run("start Main\n\n# two lines on\nexpect text L \"b\"\n", &msg), 1);
  EXPECT_NE(msg.find("t.scn:4: expected text \"b\" on L but it is"), std::string::npos) << msg;
  EXPECT_EQ(rig.run("start Main\nrandom 7\n"), 0);
  EXPECT_EQ(rig.run("start Main\nframetime 0\nseconds 1\n", &msg), 2);  // would never end
}

TEST(Json, ParseErrorsGiveLineAndColumn) {
  // A number beyond a double has no place in the parser's report, only the file.
  const std::pair<const char*, const char*> cases[] = {{"{\n  \"a\": 1,\n  \"b\": \n}", "x.json:4:1:"},
                                                        {"{\"rect\": [0, 0, 1e400, 1]}", "x.json: number overflow"}};
  for (auto [text, start] : cases) {
    TempData d;
    d.writeFile("x.json", text);
    try {
      readJsonFile(d.dir() + "/x.json", "x.json");
      FAIL() << text;
    } catch (const JsonFileError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(start, 0), 0u) << e.what();
    }
  }
}

}  // namespace
}  // namespace ct
