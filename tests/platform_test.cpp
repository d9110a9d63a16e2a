// The platform core: settings store, screen loader, lifecycle and frame order, timed waits,
// scenario runner.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <limits>
#include <utility>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "data/data_folder.h"
#include "data/json_file.h"
#include "runtime/runtime.h"
#include "text/unicode.h"
#include "runtime/scenario.h"
#include "data/settings_store.h"
#include "support/test_support.h"

namespace ct {
namespace {

namespace fs = std::filesystem;
using testing::TempData;

// Reads in binary mode, so the exact-text checks see the bytes as they are on disk, line ends
// included. A file that cannot be opened gives an empty string and no error, so an empty result
// can also mean that there is no file.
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
    // This scope closes the first store before the second one opens the same path, so the values
    // checked below come from the file and not from the first store's memory.
    FileSettingsStore s(path);
    EXPECT_EQ(s.get("Language"), "");
    s.set("Language", "Arabian");
    s.set("App", "1");
    // The removal has to reach the file too: if only the two set() calls were written, the second
    // store would still read "1" for App. A key that is gone reads as the empty string.
    s.remove("App");
  }
  FileSettingsStore again(path);
  EXPECT_EQ(again.get("Language"), "Arabian");
  EXPECT_EQ(again.get("App"), "");
}

TEST(SettingsStore, CorruptFilesAreKeptAsideAndTheStoreStartsEmpty) {
  // The samples break the format at different depths: text cut off inside a string, text that is
  // no JSON, valid JSON whose root is an array, and an object whose value is a number where
  // settings are strings.
  const char* bad[] = {"{\"Language\": \"Eng", "not json", "[1, 2]", "{\"App\": 2}", "\xff\xfe\x00garbage"};
  for (const char* text : bad) {
    TempData d;
    const std::string path = d.dir() + "/settings.json";
    // The stream is a temporary, destroyed at the end of this statement, so the bytes are flushed
    // and the file closed before the store opens it. The other tests that write a settings file in
    // one line rely on the same thing.
    std::ofstream(path, std::ios::binary) << text;
    FileSettingsStore s(path);
    EXPECT_EQ(s.get("Language"), "") << text;
    int aside = 0;
    // Each comparison yields 0 or 1, so the sum counts the files whose names begin with the
    // prefix. Exactly one is expected: none would mean the bad content was dropped.
    for (auto& e : fs::directory_iterator(d.dir()))
      aside += e.path().filename().string().find("settings.json.corrupt-") == 0;
    EXPECT_EQ(aside, 1) << text;
    s.set("Language", "English");  // a new, good file replaces it
    // A second store on the same path proves that the value went to disk, since the first one
    // would answer from what it holds.
    EXPECT_EQ(FileSettingsStore(path).get("Language"), "English");
  }
}

// A file edited by hand that gives a key twice: the last value holds, and the next write
// gives it once, with every other setting kept.
TEST(SettingsStore, AKeyGivenTwiceKeepsItsLastValueAndIsWrittenOnce) {
  TempData d;
  const std::string path = d.dir() + "/settings.json";
  std::ofstream(path, std::ios::binary) << R"({"Language": "German", "Stage": "3", "Language": "Polish"})";
  FileSettingsStore s(path);
  // The parser meets "German" first and "Polish" second under the same key; the later one has to
  // win in memory already, before anything is written back.
  EXPECT_EQ(s.get("Language"), "Polish");
  s.set("MuteSound", "true");
  // The whole text is compared, which pins the layout as well: keys in sorted order, two spaces of
  // indent and a newline at the end. Stage, which the test never set through the store, must
  // survive the rewrite.
  EXPECT_EQ(readFile(path), "{\n  \"Language\": \"Polish\",\n  \"MuteSound\": \"true\",\n  \"Stage\": \"3\"\n}\n");
}

TEST(SettingsStore, TwoCorruptFilesInOneSecondAreBothKept) {
  TempData d;
  const std::string path = d.dir() + "/settings.json";
  // Opening the store is what moves the bad file aside, which leaves the path free for the next
  // pass. The passes follow each other without a pause, so a name built from the time in seconds
  // alone would clash and the second file would overwrite the first.
  for (const char* text : {"first bad", "second bad"}) {
    std::ofstream(path, std::ios::binary) << text;
    FileSettingsStore s(path);
  }
  std::vector<std::string> kept;
  for (auto& e : fs::directory_iterator(d.dir()))
    if (e.path().filename().string().rfind("settings.json.corrupt-", 0) == 0) kept.push_back(readFile(e.path().string()));
  // A directory is listed in no particular order, so the contents are sorted before they are
  // compared.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"first bad", "second bad"}));
}

TEST(SettingsStore, RandomAndTruncatedBytesNeverCrashOrLoseTheNextWrite) {
  // The fixed seed gives the same byte sequences in each run, so a failing pass can be repeated.
  std::mt19937 rng(7);
  const std::string good = "{\n  \"App\": \"2\",\n  \"Language\": \"Thai\"\n}\n";
  for (int i = 0; i < 200; ++i) {
    TempData d;
    const std::string path = d.dir() + "/settings.json";
    // Odd passes cut the good text, even passes take 0 to 63 random bytes. The good text has 39
    // bytes, so a cut keeps 0 to 38 of them; at 38 only the last newline is missing and the file
    // is still valid JSON, while shorter cuts break it.
    std::string bytes = i % 2 ? good.substr(0, rng() % good.size()) : std::string(rng() % 64, '\0');
    if (i % 2 == 0)
      for (char& c : bytes) c = static_cast<char>(rng());
    std::ofstream(path, std::ios::binary) << bytes;
    FileSettingsStore s(path);
    // Whatever the constructor made of the bytes, the store must accept a change afterwards and
    // leave a file that a new store can read.
    s.set("MuteSound", "true");
    EXPECT_EQ(FileSettingsStore(path).get("MuteSound"), "true");
  }
}

TEST(SettingsStore, KillingTheWriterNeverLeavesAnUnreadableFile) {
  TempData d;
  const std::string path = d.dir() + "/settings.json";
  // The rounds share one file, so each child opens what the killed child before it left behind.
  // The pause before the kill runs from 2 to 8 ms with the round number, which moves the kill to
  // different points of a write.
  for (int round = 0; round < 25; ++round) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      FileSettingsStore s(path);
      // The child loops until it is killed and so never returns into the test framework, where it
      // would run the remaining tests a second time. The value grows by one character a step and
      // falls back after 500, so a shorter text often replaces a longer one and leftovers of the
      // old text would show.
      for (long n = 0;; ++n) s.set("Counter", std::to_string(n) + std::string(n % 500, 'x'));
    }
    ::usleep(2000 + 1000 * (round % 7));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // The kill can come before the first write has finished; then there is no file yet and nothing
    // to check in this round.
    if (!fs::exists(path)) continue;
    // With exceptions turned off, a text that does not parse comes back as a discarded value,
    // which the next line can test and report with its round.
    auto doc = nlohmann::json::parse(readFile(path), nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << "round " << round;
    ASSERT_TRUE(doc.is_object());
  }
  // A child that found an unreadable file would have moved it aside and carried on with a new one,
  // hiding the damage from the check in the loop. The leftover name would give it away here.
  for (auto& e : fs::directory_iterator(d.dir()))
    EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos);
}

// Changes held are written together by writeHeld(), once; one too large is refused at once;
// held changes not yet written when the store goes are written then.
TEST(SettingsStore, HeldChangesAreWrittenTogetherLater) {
  TempData d;
  const std::string path = d.dir() + "/settings.json";
  {
    FileSettingsStore s(path);
    s.set("Language", "Thai");
    // From here changes stay in memory, although the store itself already answers with them.
    // Stores opened separately on the same path show what the disk holds meanwhile.
    s.holdWrites();
    s.set("App", "2");
    s.set("MuteSound", "true");
    s.remove("Language");
    EXPECT_EQ(FileSettingsStore(path).get("Language"), "Thai");  // not written yet
    EXPECT_EQ(FileSettingsStore(path).get("App"), "");
    ::testing::internal::CaptureStderr();
    // The value alone is as long as the limit, so with its key and quotes the text has to exceed
    // it. The refusal must come now and not at writeHeld(), where it could take the other held
    // changes down with it.
    s.set("Huge", std::string(FileSettingsStore::kMaxBytes, 'x'));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("the change is not stored"), std::string::npos);
    EXPECT_EQ(s.get("Huge"), "");
    s.writeHeld();
    // One write carries all three held changes: App and MuteSound are in, Language is out, and the
    // refused key has left no trace.
    EXPECT_EQ(readFile(path), "{\n  \"App\": \"2\",\n  \"MuteSound\": \"true\"\n}\n");
    // This second hold is never ended by writeHeld(). The scope closes with Stage still held, so
    // only the store's destruction can bring it to disk.
    s.holdWrites();
    s.set("Stage", "3");
  }
  EXPECT_EQ(FileSettingsStore(path).get("Stage"), "3");
}

// ---- lifecycle, frame order, waits ------------------------------------------------------------

std::vector<std::string> journal;

// A component steered by the JSON of the test's screen. Its hooks append "Name.event" lines to the
// global journal, which the tests then search or compare. With the default field values it only
// logs its hooks; each field that is set adds one action at a fixed update.
class Probe : public Component {
 public:
  std::string Name;
  // Below zero means no wait at all. Zero cannot serve for that, because a wait of 0 s is a real
  // one that resumes in a later frame.
  float Wait = -1;
  bool Quit = false;
  std::string Load;
  std::string Log;        // written to the log when the screen starts
  float UpdateWait = -1;  // a wait started in the first update; its routine starts a 0 s wait
  Object* Target = nullptr;
  int RequestFrames = 0;  // asks for the next frame in each of its first updates
  std::string Set;        // settings "<Set>.a" and "<Set>.b" set in the first update
  // Ties the names used in screen files and scenario steps, such as "Probe.Press" or
  // "Probe.Target[0]", to the members. A field or operation left out here is unknown to both,
  // whatever the class declares.
  static void bind(Binder<Probe>& b) {
    b.field("Name", &Probe::Name).field("Wait", &Probe::Wait).field("Quit", &Probe::Quit).field("Load", &Probe::Load);
    b.field("Log", &Probe::Log).field("UpdateWait", &Probe::UpdateWait).field("Target", &Probe::Target);
    b.field("RequestFrames", &Probe::RequestFrames).field("Set", &Probe::Set);
    b.op("Press", &Probe::Press).op("Leave", &Probe::Leave).op("RequestAd", &Probe::RequestAd).op("ShowAd", &Probe::ShowAd);
  }
  void awake() override { journal.push_back(Name + ".awake"); }
  void start() override {
    journal.push_back(Name + ".start");
    if (!Log.empty()) services().log->write(Log);
    if (Wait >= 0) waitSeconds(Wait, [this] {
        // The frame number is read when the wait resumes, not when it starts. The counter is still
        // 0 in start(), so "@1" means after this component's first update.
        journal.push_back(Name + ".resumed@" + std::to_string(services().waits ? frame : 0));
      });
  }
  void update() override {
    // Counted before anything else, so the first update sees 1 and the conditions below can name
    // updates from 1 on.
    ++frame;
    journal.push_back(Name + ".update");
    // The test for the first update keeps this to a single wait; without it each update would
    // start another. When the wait ends, its routine starts a second one, which shows whether a
    // wait begun while others are being resumed is put off to the next frame.
    if (UpdateWait >= 0 && frame == 1)
      waitSeconds(UpdateWait, [this] {
        journal.push_back(Name + ".late@" + std::to_string(frame));
        waitSeconds(0, [this] { journal.push_back(Name + ".chained@" + std::to_string(frame)); });
      });
    // Asked for in the second update, so that the journal holds one complete ordinary frame before
    // the screen changes.
    if (!Load.empty() && frame == 2) services().navigator->loadScreen(Load);
    if (Quit && frame == 2) services().navigator->quit();
    // With RequestFrames at 10, updates 1 to 10 ask for another frame and the eleventh does not.
    // With the default 0 none does, since the counter starts at 1.
    if (frame <= RequestFrames) requestFrame();
    if (!Set.empty() && frame == 1) {
      // Two changes in one update, so that a test can tell one joint write at the end of the frame
      // from a write for each change.
      settings().set(Set + ".a", "1");
      settings().set(Set + ".b", "2");
    }
  }
  void destroy() override { journal.push_back(Name + ".destroy"); }
  void Press() { journal.push_back(Name + ".Press"); }
  void Leave() { services().navigator->quit(); }
  // Only starts the load. ShowAd() uses the handle kept here, so a script has to run this
  // operation first and let the ad finish loading in between.
  void RequestAd() {
    ad = services().ads->create("probe");
    services().ads->load(ad, {});
  }
  void ShowAd() { services().ads->show(ad); }
  InterstitialAdService::Handle ad = 0;
  // Counts this component's own updates, not the frames of the runtime: a probe on a screen loaded
  // later starts again at 0.
  int frame = 0;
};

// Members are destroyed in reverse order, so the runtime, declared last, goes before the registry,
// the settings and the data folder it was given. Keep it last when adding members.
struct CoreRig {
  ClassRegistry registry;
  MemorySettingsStore settings;
  TempData data;
  std::unique_ptr<Runtime> rt;
  CoreRig() {
    CT_ADD_CLASS(registry, Probe);
    // The journal is a global shared by all tests of this program, so each new rig starts it
    // empty. Two rigs alive at once would mix their lines.
    journal.clear();
  }
  Runtime& runtime() {
    // Made on first use, so a test can write its screens beforehand. A rig that has filled rt
    // itself, as SleepRig does, gets its own runtime back from here.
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
  // Runs a script given as text under the name "t.scn", which is therefore how messages begin.
  // Later calls on the same rig go on with the same runtime and settings. The result is the exit
  // status; msg, when given, receives the normal output followed by the error output.
  int run(const std::string& scn, std::string* msg = nullptr) {
    std::ostringstream out, err;
    ScenarioRunner r(runtime(), out, err);
    int rc = r.runText(scn, "t.scn");
    if (msg) *msg = out.str() + err.str();
    return rc;
  }
};

// A second registration would silently replace the first: it stops the program, naming what.
TEST(ClassRegistryDeathTest, WhatIsRegisteredTwiceStopsTheProgramWithTheRemedy) {
  ClassRegistry registry;
  CT_ADD_CLASS(registry, Probe);
  // A death test runs its statement in a child process and matches the error output against the
  // pattern. The registry of the parent stays as it was, so both checks below can add the name
  // "Twice" without tripping the rule about class names.
  EXPECT_DEATH(CT_ADD_CLASS(registry, Probe), "each class name is registered once.*\\(Probe\\)");
  EXPECT_DEATH(registry.add<Probe>("Twice", [] { return std::make_unique<Probe>(); },
                                   [](Binder<Probe>& b) { b.field("Name", &Probe::Name).field("Name", &Probe::Load); }),
               "each field of a class is bound once.*\\(Twice.Name\\)");
  EXPECT_DEATH(registry.add<Probe>("Twice", [] { return std::make_unique<Probe>(); },
                                   [](Binder<Probe>& b) { b.op("Press", &Probe::Press).op("Press", &Probe::Leave); }),
               "each operation of a class is bound once.*\\(Twice.Press\\)");
}

TEST(Lifecycle, HooksRunInOrderAndLoadsTakeEffectAtTheEndOfTheFrame) {
  CoreRig rig;
  rig.data.writeScreen("Main", R"({"objects": {
    "A": {"components": {"Probe": {"Name": "a", "Load": "Next"}}},
    "B": {"components": {"Probe": {"Name": "b"}}},
    "Hidden": {"active": false, "components": {"Probe": {"Name": "h"}}}}})");
  rig.data.writeScreen("Next", R"({"objects": {"C": {"components": {"Probe": {"Name": "c"}}}}})");
  ASSERT_EQ(rig.run("start Main\nframes 2\nexpect screen Next\nframes 1\n"), 0);
  // "a" asks for Next in its second update, yet b.update still follows before anything is
  // destroyed: the load waits until the frame's updates are done. The inactive object goes through
  // awake, start and destroy but has no update.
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
  // A missing entry gives the journal's size as its position, so being less than the size means
  // that the line is there.
  auto pos = [&](const std::string& s) { return std::find(journal.begin(), journal.end(), s) - journal.begin(); };
  // A zero wait resumes after the first frame's updates; a half-second wait in frame 5.
  EXPECT_LT(pos("zero.resumed@1"), static_cast<long>(journal.size()));
  EXPECT_LT(pos("half.resumed@5"), static_cast<long>(journal.size()));
}

// However long a frame is, a wait started in a frame (in an update, or by a routine that has
// just resumed) is never resumed in that same frame.
TEST(Lifecycle, AWaitNeverResumesInTheFrameItStarted) {
  // The three lengths lie below, above and far above the half-second wait. At 100 s a frame both
  // waits are long overdue by the clock, and only the rule about the starting frame can hold them
  // back.
  for (const char* frametime : {"0.1", "1", "100"}) {
    CoreRig rig;
    rig.data.writeScreen("Main", R"({"objects": {"A": {"components": {"Probe": {"Name": "u", "UpdateWait": 0}}},
      "B": {"components": {"Probe": {"Name": "v", "UpdateWait": 0.5}}}}})");
    ASSERT_EQ(rig.run(std::string("start Main\nframetime ") + frametime + "\nframes 12\n"), 0);
    auto has = [&](const std::string& s) { return std::find(journal.begin(), journal.end(), s) != journal.end(); };
    // The chain for "u": its 0 s wait starts in update 1 and ends after update 2; the routine then
    // starts another 0 s wait, which ends after update 3.
    EXPECT_TRUE(has("u.late@2")) << frametime;
    EXPECT_FALSE(has("u.late@1")) << frametime;
    EXPECT_TRUE(has("u.chained@3")) << frametime;
    // Half a second: frame 6 at 0.1 s a frame (started at 0.1 s), else the next frame.
    EXPECT_TRUE(has(std::string("v.late@") + (frametime == std::string("0.1") ? "6" : "2"))) << frametime;
  }
}

TEST(Lifecycle, QuitEndsTheRun) {
  CoreRig rig;
  rig.data.writeScreen("Main", R"({"objects": {"A": {"components": {"Probe": {"Name": "a", "Quit": true}}}}})");
  EXPECT_EQ(rig.run("start Main\nframes 5\nexpect quit\n"), 0);
  // Quit is asked for in the second update. The script wants five frames, but the run ends with
  // that one, and cutting the step short is no error.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.update"), 2);
}

TEST(Lifecycle, ButtonsRunTheirListInOrderOnAClickOnly) {
  CoreRig rig;
  rig.data.writeScreen("Main", R"({"objects": {
    "P": {"components": {"Probe": {"Name": "p"}}},
    "Panel": {"active": true},
    "Btn": {"rect": [0, 0, 100, 100], "button": {"onClick": [{"call": "Probe.Press"}, {"hide": "Panel"}]}},
    "Other": {"rect": [500, 500, 100, 100], "button": {"onClick": []}}}})");
  // The first press goes down on Btn and is released over Other, so it is a click on neither and
  // Panel stays visible. The second goes down and up on Btn, runs the list and hides Panel.
  ASSERT_EQ(rig.run("start Main\npointer down 50 50\nframes 1\npointer move 550 550\npointer up\nframes 1\n"
                    "expect visible Panel yes\npointer down 50 50\npointer up\nframes 1\nexpect visible Panel no\n"),
            0);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "p.Press"), 1);
}

// ---- the window's sleep ------------------------------------------------------------------------

// A window on a clock of its own: a sleep takes no time but counts as asked (less when input
// comes first), and a draw changed when any image's colour did.
class FakeWindow : public FrontEnd {
 public:
  std::vector<double> sleeps;  // what each waitForEvent asked
  int settled = 0;             // settle() calls
  double inputAfter = std::numeric_limits<double>::infinity();  // a pointer move after this much sleep
  std::vector<InputEvent> pending;

  void pollEvents(std::vector<InputEvent>& out) override {
    out.insert(out.end(), pending.begin(), pending.end());
    pending.clear();
  }
  // Compares the alpha of the images with that of the draw before; the other channels and the
  // labels are not looked at. A test that needs a changed picture has to change an alpha, or the
  // number of images.
  void draw(Screen& screen, const std::vector<const Object*>&) override {
    std::vector<float> now;
    for (auto& o : screen.objects())
      if (o->image) now.push_back(o->image->color.a);
    changed_ = now != last_;
    last_ = now;
  }
  bool capture(const std::string&) override { return true; }
  float frameSeconds = 1.0f / 60.0f;  // what each waitFrame says the last frame took
  float waitFrame() override { return frameSeconds; }
  bool drawChanged() const override { return changed_; }
  void settle() override { ++settled; }
  // The request is recorded before any early return, so sleeps also holds those that ended at
  // once. With inputAfter at 1 and 2.95 s asked, it queues a pointer move and returns 1;
  // inputAfter then goes back to infinity, so one setting wakes the window once.
  double waitForEvent(double seconds) override {
    sleeps.push_back(seconds);
    if (!pending.empty()) return 0.0;  // queued already: no sleep
    if (inputAfter >= seconds) return seconds;
    pending.push_back({InputEvent::Type::PointerMove, 1.0f, 1.0f});
    return std::exchange(inputAfter, std::numeric_limits<double>::infinity());
  }

 private:
  std::vector<float> last_;
  bool changed_ = true;
};

struct SleepRig : CoreRig {
  FakeWindow window;
  // probe is the JSON object with the Probe's fields, pasted into the screen text as it is. The
  // screen is started here, so its start() hooks have run before a test takes its first turn.
  explicit SleepRig(const std::string& probe, double adDelay = 1.0) {
    data.writeScreen("Main", R"({"objects": {
      "Pic": {"rect": [0, 0, 100, 100], "image": {"color": [1, 1, 1, 1]}},
      "A": {"components": {"Probe": )" + probe + "}}}}");
    RuntimeOptions o;
    o.dataDir = data.dir();
    o.settings = &settings;
    o.echoLog = false;
    o.frontEnd = &window;
    o.config.adLoadDelay = adDelay;
    rt = std::make_unique<Runtime>(registry, o);
    EXPECT_TRUE(rt->start("Main"));
  }
  // One turn is one pass of the window loop: a sleep first if the screen is at rest, then a frame.
  // So n turns always mean n frames but not n sleeps.
  void turns(int n) {
    for (int i = 0; i < n; ++i) rt->windowTurn(window);
  }
  bool heard(const std::string& line) const { return std::find(journal.begin(), journal.end(), line) != journal.end(); }
};

// The fake window reports the same length as a float, which differs from this double by a little
// under 1e-9. The clock adds up such floats, hence the wider tolerance of 1e-6 where a test
// predicts the time from kFrame.
constexpr double kFrame = 1.0 / 60.0;

TEST(WindowSleep, AStillScreenSleepsUntilItsWaitIsDueAndTheWaitResumesOnTime) {
  SleepRig rig(R"({"Name": "a", "Wait": 2})");
  rig.turns(2);  // the first frame draws the screen; the second changes nothing
  EXPECT_TRUE(rig.window.sleeps.empty());
  // After two frames the clock stands near 0.033 s, so the wait is about 1.967 s away. The sleep
  // asked for next should be one frame shorter, about 1.95 s.
  const double before = rig.rt->time();
  EXPECT_NEAR(rig.rt->restSeconds(), 2.0 - before, 1e-9);
  rig.turns(1);
  // The sleep leaves one frame's time to the frame that follows it, which resumes the wait.
  // Before so long a sleep the window may give up what it keeps for changing frames.
  ASSERT_EQ(rig.window.sleeps.size(), 1u);
  EXPECT_EQ(rig.window.settled, 1);
  EXPECT_NEAR(rig.window.sleeps[0], 2.0 - before - kFrame, 1e-9);
  // The wait must not resume early, not even by a rounding error, so the lower bound is checked
  // far more tightly than the closeness below.
  EXPECT_GE(rig.rt->time(), 2.0 - 1e-9);
  EXPECT_NEAR(rig.rt->time(), 2.0, 1e-6);
  EXPECT_TRUE(rig.heard("a.resumed@3"));
  EXPECT_EQ(*rig.rt->services().deltaTime, 1.0f / 60.0f);  // that frame is an ordinary one
  // A resumed wait may have changed anything: the next frame comes without a sleep.
  EXPECT_EQ(rig.rt->restSeconds(), 0.0);
  rig.turns(1);
  EXPECT_EQ(rig.window.sleeps.size(), 1u);
  // Nothing left to wait for: the window sleeps until input comes.
  EXPECT_EQ(rig.rt->restSeconds(), std::numeric_limits<double>::infinity());
  rig.window.inputAfter = 5.0;
  // The fake pointer move comes 5 s into an endless sleep. The clock has to advance by the time
  // really slept plus one frame, while the components are told of an ordinary frame only.
  const double still = rig.rt->time();
  rig.turns(1);
  EXPECT_NEAR(rig.rt->time(), still + 5.0 + kFrame, 1e-6);
  EXPECT_EQ(*rig.rt->services().deltaTime, 1.0f / 60.0f);
  EXPECT_EQ(rig.rt->restSeconds(), 0.0);
}

TEST(WindowSleep, InputEndsTheSleepAndTheWaitStaysDueWhenItWas) {
  SleepRig rig(R"({"Name": "a", "Wait": 3})");
  rig.turns(2);
  // By now 2/60 s have passed, so the window asks for about 2.95 s of sleep but is woken after 1
  // s. The wait must keep its original due time of 3 s and not begin again.
  rig.window.inputAfter = 1.0;
  rig.turns(1);  // woken after a second by the pointer: a frame with input
  EXPECT_NEAR(rig.rt->time(), 2 * kFrame + 1.0 + kFrame, 1e-6);
  EXPECT_EQ(rig.rt->restSeconds(), 0.0);
  rig.turns(1);  // one that changes nothing
  const double t = rig.rt->time();
  rig.turns(1);
  // The clock is near 1.067 s here, which leaves about 1.917 s to sleep. The frame after it is the
  // fifth update, where the wait resumes.
  EXPECT_NEAR(rig.window.sleeps.back(), 3.0 - t - kFrame, 1e-9);
  EXPECT_NEAR(rig.rt->time(), 3.0, 1e-6);
  EXPECT_TRUE(rig.heard("a.resumed@5"));
}

TEST(WindowSleep, AFrameInWhichAnythingHappenedIsFollowedByAnotherWithoutSleep) {
  // What happens in a frame, as the window's input or as a component would do it.
  struct Case {
    const char* what;
    // Receives the rig and the input list of the frame about to run, so a case can act as the user
    // or as a component would.
    std::function<void(SleepRig&, std::vector<InputEvent>&)> happen;
    bool keepsAwake;
  } cases[] = {
      {"input", [](SleepRig&, std::vector<InputEvent>& in) { in.push_back({InputEvent::Type::PointerDown, 50, 50}); }, true},
      {"a queued tap", [](SleepRig& r, auto&) { r.rt->queueDirected(r.rt->screen()->find("Pic"), Runtime::Directed::Tap); }, true},
      // A slow fade moves the picture without changing a pixel in every frame.
      {"a picture that moved", [](SleepRig& r, auto&) { r.rt->screen()->find("Pic")->image->color.a = 0.9999f; }, true},
      {"a setting written", [](SleepRig& r, auto&) { r.rt->services().settings->set("Language", "Korean"); }, true},
      {"a frame requested", [](SleepRig& r, auto&) { r.rt->services().frames->requestFrame(); }, true},
      {"a setting written as it was", [](SleepRig& r, auto&) { r.rt->services().settings->set("Language", "English"); }, false},
      {"nothing", [](SleepRig&, auto&) {}, false},
  };
  for (const Case& c : cases) {
    // The 100 s wait gives a screen at rest a large but finite rest time. Above 90 therefore means
    // that nothing keeps it awake, and 0 that another frame must follow at once.
    SleepRig rig(R"({"Name": "a", "Wait": 100})");
    // Set before the two settling frames, so that this change has been used up when the case
    // begins. The case that writes "English" again then changes nothing and must not keep the
    // window awake.
    rig.settings.set("Language", "English");
    rig.turns(2);
    ASSERT_GT(rig.rt->restSeconds(), 90.0) << c.what;
    std::vector<InputEvent> in;
    c.happen(rig, in);
    // Calls frame() directly instead of taking a turn, because a turn would sleep first and move
    // the clock on towards the wait.
    rig.rt->frame(1.0f / 60.0f, in);
    EXPECT_EQ(rig.rt->restSeconds() == 0.0, c.keepsAwake) << c.what;
    rig.rt->frame(1.0f / 60.0f, {});  // the frame after it changes nothing
    EXPECT_GT(rig.rt->restSeconds(), 90.0) << c.what;
  }
}

TEST(WindowSleep, AComponentThatAsksForFramesKeepsTheWindowAwake) {
  SleepRig rig(R"({"Name": "a", "Wait": 100, "RequestFrames": 10})");
  rig.turns(10);  // nothing drawn changes after the first frame, but each one asked for the next
  EXPECT_TRUE(rig.window.sleeps.empty());
  EXPECT_EQ(rig.rt->restSeconds(), 0.0);
  rig.turns(1);  // the tenth frame's request still holds for this one, which asks for none
  EXPECT_TRUE(rig.window.sleeps.empty());
  EXPECT_GT(rig.rt->restSeconds(), 90.0);
  rig.turns(1);
  EXPECT_EQ(rig.window.sleeps.size(), 1u);
  // Asked for between frames (from a callback, say): the next frame comes at once.
  rig.rt->requestFrame();
  EXPECT_EQ(rig.rt->restSeconds(), 0.0);
  // The request made between frames replaces the sleep of this turn, so the number of sleeps stays
  // at one.
  rig.turns(1);
  EXPECT_EQ(rig.window.sleeps.size(), 1u);
}

TEST(WindowSleep, TheFrameAfterAScreenLoadIsAnOrdinaryOne) {
  SleepRig rig(R"({"Name": "a", "Load": "Next"})");
  rig.data.writeScreen("Next", R"({"objects": {"B": {"components": {"Probe": {"Name": "b"}}}}})");
  rig.turns(2);  // the second frame loads Next
  ASSERT_EQ(rig.rt->screen()->name, "Next");
  // The window now reports 0.05 s for the frame that did the loading. The runtime must put an
  // ordinary frame in its place once, so that the new screen does not start with a jump, and
  // believe the window again afterwards.
  rig.window.frameSeconds = 0.05f;  // the load took long
  rig.turns(1);
  EXPECT_EQ(*rig.rt->services().deltaTime, 1.0f / 60.0f);
  rig.turns(1);  // later slow frames count as they were
  EXPECT_EQ(*rig.rt->services().deltaTime, 0.05f);
}

// A frame's settings changes are written once, after the frame is drawn and shown: the frame is
// not held up by the file, and the changes are on disk when it is over.
TEST(WindowSleep, AFramesSettingsAreWrittenAfterItIsShown) {
  CoreRig rig;
  rig.data.writeScreen("Main", R"({"objects": {"A": {"components": {"Probe": {"Name": "a", "Set": "p"}}}}})");
  const std::string path = rig.data.dir() + "/settings.json";
  // Declared before the runtime, and so destroyed after it; the runtime holds a pointer to this
  // store.
  FileSettingsStore store(path);
  struct Window : FakeWindow {
    std::string path;
    std::vector<std::string> onDisk;  // at each draw
    void draw(Screen& screen, const std::vector<const Object*>& overlay) override {
      FakeWindow::draw(screen, overlay);
      // Opens stores of its own on the file, because the runtime's store would already answer with
      // the held values. Each draw adds one entry made of both settings, so a single written one
      // would show as well.
      onDisk.push_back(FileSettingsStore(path).get("p.a") + FileSettingsStore(path).get("p.b"));
    }
  } window;
  window.path = path;
  RuntimeOptions o;
  o.dataDir = rig.data.dir();
  o.settings = &store;
  o.echoLog = false;
  o.frontEnd = &window;
  Runtime rt(rig.registry, o);
  ASSERT_TRUE(rt.start("Main"));
  rt.windowTurn(window);
  // One entry means one draw in the turn, and its being empty means that neither setting had
  // reached the file while the frame was drawn, although the update had already set both.
  EXPECT_EQ(window.onDisk, std::vector<std::string>{""});
  EXPECT_EQ(readFile(path), "{\n  \"p.a\": \"1\",\n  \"p.b\": \"2\"\n}\n");
}

TEST(WindowSleep, ALoadingAdEndsTheSleepWhenItHasLoaded) {
  // The ad takes 1.5 s to load and the probe's wait 100 s. The rest time has to follow the nearer
  // of the two, or the window would sleep past the end of the load.
  SleepRig rig(R"({"Name": "a", "Wait": 100})", 1.5);
  auto& ads = rig.rt->ads();
  const auto ad = ads.create("unit");
  ads.load(ad, {});
  rig.turns(2);
  EXPECT_NEAR(rig.rt->restSeconds(), 1.5 - 2 * kFrame, 1e-6);
  rig.turns(1);
  EXPECT_TRUE(ads.isLoaded(ad));
  EXPECT_EQ(rig.rt->restSeconds(), 0.0);  // the loaded handlers may have changed anything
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
      {R"({"objects": {"A": {"image": {"radius": -4}}}})", "image.radius: expected reference pixels from 0 to 1920"},
      {R"({"objects": {"A": {"image": {"shadow": "soft"}}}})", "image.shadow: expected a number"},
      {R"({"objects": {"A": {"image": {"picture": "assets/logo.svg", "radius": 20}}}})",
       "image: radius and shadow shape a plain colour"},
      {R"({"objects": {"A": {"label": {"fitGroup": 3}}}})", "label.fitGroup: expected a name"},
      {"{\"objects\": {\n  \"A\": {,}\n}}", "screens/Main.json:2:9:"},
      {R"({"extends": "Main.json"})", "'extends' loops back to itself"},
      {R"({"objects": {"A": {"label": {"text": "${missing}"}}}})", "no value for variable 'missing'"},
      {R"({"objects": {"A": {"button": {"onClick": [{"call": "Probe.Fly"}]}, "components": {"Probe": {}}}}})",
       "Probe has no operation 'Fly'"},
  };
  for (auto& c : cases) {
    CoreRig rig;
    rig.data.writeScreen("Main", c.json);
    // Calls the loader directly instead of starting the screen, so the errors come back in the
    // result and can be read here. A refused screen is null, not half built.
    LoadResult r = rig.runtime().loader().load("Main");
    EXPECT_EQ(r.screen, nullptr) << c.json;
    // The messages are joined before the search, so a case passes whichever of the errors holds
    // its text, and a failure prints all of them.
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
  // The variables are given in the screen but used in the template, so they must be filled in
  // after the two are merged. "${cls}" stands in a key and becomes the component class Probe; had
  // it stayed as it is, the class would be unknown.
  rig.data.writeScreen("Main", R"({"extends": "base/t.json",
    "vars": {"greeting": "Hello", "who": "you", "cls": "Probe", "name": "n"},
    "objects": {"B": {"active": false}, "C": {}}})");
  LoadResult r = rig.runtime().loader().load("Main");
  ASSERT_NE(r.screen, nullptr) << (r.errors.empty() ? "" : r.errors[0]);
  EXPECT_EQ(r.screen->find("A")->label->text, "Hello, you");
  // The template has B active and the screen turns it off: in a merge the screen's own value wins.
  EXPECT_FALSE(r.screen->find("B")->active);
  // Objects that only the screen has follow those of the template, so C comes last.
  EXPECT_EQ(r.screen->objects().back()->id, "C");
  EXPECT_EQ(r.screen->countOfClass("Probe"), 1);
}

TEST(ScreenLoader, RandomBytesAndTruncationsNeverCrash) {
  const std::string good = R"({"objects": {"A": {"rect": [0, 0, 10, 10], "label": {"text": "x"},
    "components": {"Probe": {"Name": "a"}}, "children": {"B": {"button": {"onClick": [{"hide": "A"}]}}}}}})";
  std::mt19937 rng(3);
  CoreRig rig;
  for (int i = 0; i < 300; ++i) {
    // The cut runs from nothing up to the whole text, so some passes load a valid screen. Each
    // third pass, counted from the first, then also overwrites up to four bytes at random places.
    std::string s = good.substr(0, rng() % (good.size() + 1));
    if (i % 3 == 0)
      for (int k = 0; k < 4 && !s.empty(); ++k) s[rng() % s.size()] = static_cast<char>(rng());
    rig.data.writeScreen("Main", s);
    LoadResult r = rig.runtime().loader().load("Main");
    // Holds the loader to one of two results: a screen and no errors, or no screen and at least
    // one error. A screen with errors, or a silent refusal, fails.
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
  // The text lacks its closing quote, which is a mistake in the file and not an expectation that
  // failed, hence 2 and not 1.
  EXPECT_EQ(rig.run("expect text L \"open\n", &msg), 2);
  // After the C++ escapes the script reads "a \"quoted\" text", so the runner has to undo one more
  // level of escaping before it compares.
  EXPECT_EQ(rig.run("start Main\nexpect text L \"a \\\"quoted\\\" text\"\n"), 0);
  EXPECT_EQ(rig.run("start Main\n\n# two lines on\nexpect text L \"b\"\n", &msg), 1);
  EXPECT_NE(msg.find("t.scn:4: expected text \"b\" on L but it is"), std::string::npos) << msg;
  EXPECT_EQ(rig.run("start Main\nrandom 7\n"), 0);
  EXPECT_EQ(rig.run("start Main\nframetime 0\nseconds 1\n", &msg), 2);  // would never end
}

// Every kind of expectation holds on the right value and fails on each wrong one, with exit
// status 1 and a report on the expectation's own line.
TEST(Scenario, EveryExpectationFailsOnAWrongValue) {
  struct Wrong {
    const char* step;
    const char* report;  // what follows "t.scn:LINE: "
  };
  struct Case {
    const char* setup;  // after "start Main" and one frame, before the expectation
    const char* holds;
    // Left empty where another case already covers the failing side, or where the step has no
    // wrong value to give.
    std::vector<Wrong> wrong;
  } cases[] = {
      {"", "expect screen Main", {{"expect screen Other", "expected screen Other but screen is Main"}}},
      {"", "expect text L \"hello\"", {{"expect text L \"hell\"", "expected text \"hell\" on L but it is \"hello\""}}},
      {"", "expect visible L yes",
       {{"expect visible L no", "expected L hidden but it is visible"},
        {"expect visible Hidden yes", "expected Hidden visible but it is hidden"}}},
      {"", "expect visible Hidden no", {}},
      {"", "expect shown \"hello\"", {{"expect shown \"secret\"", "expected \"secret\" shown but no active label shows it"}}},
      {"", "expect not-shown \"secret\"",
       {{"expect not-shown \"hello\"", "expected \"hello\" not shown but a label shows it"}}},
      {"setting Language \"Thai\"", "expect setting Language \"Thai\"",
       {{"expect setting Language \"thai\"", "expected setting Language = \"thai\" but it is \"Thai\""},
        {"expect setting App \"Thai\"", "expected setting App = \"Thai\" but it is \"\""}}},
      {"", "expect setting App \"\"", {}},
      {"", "expect color Img 1 0.5 0.25 1",
       {{"expect color Img 0.999 0.5 0.25 1", "expected colour of Img"},
        {"expect color Img 1 0.501 0.25 1", "expected colour of Img"},
        {"expect color Img 1 0.5 0.251 1", "expected colour of Img"},
        {"expect color Img 1 0.5 0.25 0.999", "expected colour of Img"}}},
      {"", "expect color L 0 0 0 1", {{"expect color L 1 0.5 0.25 1", "expected colour of L"}}},
      {"", "expect background 0.1 0.2 0.3 1",
       {{"expect background 0.101 0.2 0.3 1", "expected background"},
        {"expect background 0.1 0.201 0.3 1", "expected background"},
        {"expect background 0.1 0.2 0.301 1", "expected background"},
        {"expect background 0.1 0.2 0.3 0.999", "expected background"}}},
      {"", "expect field Probe.Name p", {{"expect field Probe.Name q", "expected Probe.Name = q but it is p"}}},
      {"", "expect field Probe.UpdateWait 0.25",
       {{"expect field Probe.UpdateWait 0.2501", "expected Probe.UpdateWait = 0.2501 but it is 0.25"}}},
      {"", "expect log \"probe started\"",
       {{"expect log \"probe start\"", "expected log line \"probe start\" but it was not written"}}},
      {"", "expect ad hidden", {{"expect ad shown", "expected ad shown but it is hidden"}}},
      {"call Probe.RequestAd\nads load\ncall Probe.ShowAd", "expect ad shown",
       {{"expect ad hidden", "expected ad hidden but it is shown"}}},
      {"call Probe.Leave\nframes 1", "expect quit", {}},
      {"", "frames 1", {{"expect quit", "expected the app to quit but it goes on"}}},
      {"", "tap-text \"hello\"", {{"tap-text \"secret\"", "expected an active label showing \"secret\" but there is none"}}},
  };
  // Each script gets a rig of its own, so settings, ads or a quit from one cannot colour the next.
  // "Hidden" carries the text "secret" in an inactive label, which lets the steps about shown text
  // tell present from visible.
  auto run = [](const std::string& script, std::string* msg) {
    CoreRig rig;
    rig.data.writeScreen("Main", R"({"objects": {
      "Cam": {"camera": {"background": [0.1, 0.2, 0.3, 1]}},
      "L": {"label": {"text": "hello", "color": [0, 0, 0, 1]}},
      "Hidden": {"active": false, "label": {"text": "secret"}},
      "Img": {"image": {"color": [1, 0.5, 0.25, 1]}},
      "P": {"components": {"Probe": {"Name": "p", "Log": "probe started", "UpdateWait": 0.25}}}}})");
    return rig.run(script, msg);
  };
  for (const Case& c : cases) {
    const std::string before = std::string("start Main\nframes 1\n") + c.setup + "\n";
    std::string msg;
    EXPECT_EQ(run(before + c.holds + "\n", &msg), 0) << c.holds << ": " << msg;
    for (const Wrong& w : c.wrong) {
      const std::string script = before + w.step + "\n";
      // The script ends with a newline right after the wrong step, so the number of newlines is
      // the line number of that step. "start Main", "frames 1", a blank line and the step make 4.
      const std::string at = "t.scn:" + std::to_string(std::count(script.begin(), script.end(), '\n')) + ": ";
      EXPECT_EQ(run(script, &msg), 1) << w.step << ": " << msg;
      // rfind with position 0 only tries a match at the very start, so this means "begins with".
      // The report has to be the first thing printed.
      EXPECT_EQ(msg.rfind(at + w.report, 0), 0u) << w.step << ": " << msg;
      EXPECT_NE(msg.find(" but "), std::string::npos) << msg;
    }
  }
}

// Scenario files that would never end, or whose numbers and indexes mean nothing, stop with
// exit status 2 and the line; a directory in place of the file is no scenario.
TEST(Scenario, HostileFilesStopWithTheirLineAndExitTwo) {
  struct Case {
    // The other scripts are written to a real file, since this test goes through run(), which
    // takes a path.
    const char* script;  // nullptr: the path names a directory
    int status;
    const char* report;  // the start of the message after the file's name
  } cases[] = {
      {"start Main\nseconds inf\n", 2, ":2: not a number: inf"},
      {"start Main\nseconds nan\n", 2, ":2: not a number: nan"},
      {"start Main\nseconds 1e30\n", 2, ":2: seconds 1e30 at a frametime of 0.0166667 would take more than 10000000 frames"},
      {"start Main\nframetime 1e-30\nseconds 1\n", 2, ":3: seconds 1 at a frametime of 1e-30 would take more than 10000000 frames"},
      {"start Main\nframetime inf\n", 2, ":2: not a number: inf"},
      {"start Main\nframetime -0.5\n", 2, ":2: frametime needs 0 seconds or more: -0.5"},
      {"start Main\nseconds -1\n", 2, ":2: seconds needs 0 or more: -1"},
      {"start Main\nframetime 0\nseconds 1\n", 2, ":3: seconds needs a frametime above 0"},
      // The clock at 1e9 s does not move by 1e-8 s a frame: bounded, not for ever.
      {"start Main\nframetime 1e9\nframes 1\nframetime 1e-8\nseconds 0.001\n", 2, ":5: the clock stops at 1e+09 s with a frametime of 1e-08"},
      {nullptr, 2, ": is a directory, not a scenario file"},
      {"start Main\nframes -5\n", 2, ":2: frames needs a count from 0 to 10000000: -5"},
      {"start Main\nframes 10000001\n", 2, ":2: frames needs a count from 0 to 10000000: 10000001"},
      {"start Main\nframes 99999999999\n", 2, ":2: not an integer: 99999999999"},
      {"start Main\ntap Probe.Target[abc]\n", 2, ":2: the index in Probe.Target[abc] is not a whole number in [ ]"},
      {"start Main\nexpect visible Probe.Target[-1] yes\n", 2, ":2: the index in Probe.Target[-1] is not a whole number"},
      {"start Main\nexpect visible Probe.Target[0 yes\n", 2, ":2: the index in Probe.Target[0 is not a whole number"},
      {"start Main\nexpect visible Probe.Target[] yes\n", 2, ":2: the index in Probe.Target[] is not a whole number"},
      {"start Main\nexpect visible Probe.Target[1] yes\n", 2, ":2: Probe.Target[1] refers to no object"},
      {"start Main\nexpect visible Probe.Target[0] yes\nexpect visible Probe.Target yes\n", 0, ""},
      {"start Main\nframes 0\nseconds 0\n", 0, ""},
      {"start Main\npointer sideways 1 2\n", 2, ":2: 'pointer' takes one of: down, move, up (not 'sideways')"},
      {"start Main\nexpect colour A 1 1 1 1\n", 2, ":2: 'expect' takes one of: quit, screen,"},
      {"start Main\nexpect text A\n", 2, ":2: wrong number of arguments for 'expect text'"},
  };
  for (const Case& c : cases) {
    CoreRig rig;
    // Target points at the probe's own object and is a single reference, not a list. So
    // Probe.Target and Probe.Target[0] name the same object, and index 1 has nothing to refer to.
    rig.data.writeScreen("Main", R"({"objects": {"A": {"components": {"Probe": {"Name": "a", "Target": "A"}}}}})");
    const std::string path = c.script ? rig.data.dir() + "/t.scn" : rig.data.dir();
    if (c.script) rig.data.writeFile("t.scn", c.script);
    std::ostringstream out, err;
    const int status = ScenarioRunner(rig.runtime(), out, err).run(path);
    const std::string what = c.script ? c.script : "a directory";
    EXPECT_EQ(status, c.status) << what << err.str();
    // An empty report marks a script that must succeed, and then nothing at all may be written to
    // the error output.
    if (*c.report) EXPECT_EQ(err.str().rfind(path + c.report, 0), 0u) << what << "\ngot: " << err.str();
    else EXPECT_EQ(err.str(), "") << what;
  }
}

TEST(DataCache, EachTableIsMadeOnceAndAFailureIsKeptToo) {
  struct Table {
    int value;
  };
  int made = 0;
  auto make = [&] { return Table{++made}; };
  // Folder and file name together form the key. Both are made-up names, which works because the
  // maker passed in builds the table without reading a file.
  const auto a = DataCache::get<Table>("/cache-test", "a.json", make);
  // Compares the pointers, so the same object must come back and not an equal copy. Another run of
  // make would also raise the count checked at the end.
  EXPECT_EQ(DataCache::get<Table>("/cache-test", "a.json", make), a);
  EXPECT_EQ(a->value, 1);
  EXPECT_EQ(DataCache::get<Table>("/cache-test", "b.json", make)->value, 2);   // another file
  EXPECT_EQ(DataCache::get<Table>("/cache-other", "a.json", make)->value, 3);  // another folder
  EXPECT_EQ(made, 3);

  int tries = 0;
  // The second request has to throw the same kind of exception without calling this again, so a
  // broken table is not built anew for each caller.
  auto broken = [&]() -> Table {
    ++tries;
    throw std::out_of_range("bad table");
  };
  for (int i = 0; i < 2; ++i)
    EXPECT_THROW(DataCache::get<Table>("/cache-test", "broken.json", broken), std::out_of_range);
  EXPECT_EQ(tries, 1);

  // Asked on several threads at once (one reading ahead, the others needing it): made once, and
  // every thread gets that one.
  std::atomic<int> slow{0};
  auto slowly = [&] {
    ++slow;
    // Keeps the first maker busy long enough for the other threads to ask while the table is still
    // being made. Without the pause they might find it finished and never have to wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return Table{7};
  };
  std::vector<std::shared_ptr<const Table>> got(4);
  {
    // A jthread joins when it is destroyed, so the end of this scope waits for all the askers, and
    // the results are read only after that.
    std::vector<std::jthread> askers;
    // Each thread writes its own element of a vector that was sized beforehand and does not grow,
    // so the writes need no lock.
    for (auto& g : got) askers.emplace_back([&g, &slowly] { g = DataCache::get<Table>("/cache-test", "slow.json", slowly); });
  }
  EXPECT_EQ(slow, 1);
  for (auto& g : got) EXPECT_EQ(g, got[0]);
}

TEST(DataFolder, ProblemLinesNameTheFolder) {
  const std::string dir = CT_SOURCE_DIR;
  struct Case {
    // There are two shapes to expect: a problem about screens/app.json gets the folder joined on
    // as one path, the others get the folder, a colon and the text unchanged. With an empty folder
    // nothing is added.
    std::string dir, problem, shown;
  } cases[] = {
      {dir, "screens/app.json: firstScreen: expected a string", dir + "/screens/app.json: firstScreen: expected a string"},
      {dir, "screens/app.json:2:1: syntax error", dir + "/screens/app.json:2:1: syntax error"},
      {dir, "screens/Gone.json: no such file", dir + ": screens/Gone.json: no such file"},
      {dir, "no screen can load", dir + ": no screen can load"},
      {"", "screens/app.json: x", "screens/app.json: x"},
  };
  for (const Case& c : cases) EXPECT_EQ(inDataFolder(c.dir, c.problem), c.shown) << c.problem;
}

// The depth is counted over the raw text before it is parsed: brackets in a string are text,
// after an escaped quote too, and an escaped backslash does not keep its string open.
TEST(Json, TheDepthCapCountsOnlyBracketsOutsideStrings) {
  // Ten brackets more than the cap allows, so a counter that took the ones inside a string for
  // nesting would refuse the first text, which is in truth one level deep.
  const std::string open(kMaxJsonDepth + 10, '['), closed(kMaxJsonDepth + 10, ']');
  EXPECT_EQ(parseJsonText(R"({"a": "\")" + open + R"("})", "x.json")["a"], "\"" + open);
  try {
    // The string holds one escaped backslash and ends at the quote after it. A scan that took the
    // second backslash as escaping that quote would believe itself still inside the string, miss
    // the brackets that follow and let the text through.
    parseJsonText(R"(["\\", )" + open + closed + "]", "x.json");
    FAIL() << "an escaped backslash kept the string open";
  } catch (const JsonFileError& e) {
    EXPECT_NE(std::string(e.what()).find("nested deeper than 64 levels"), std::string::npos) << e.what();
  }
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

namespace ct {
namespace {

TEST(Unicode, DecodesStrictlyOrWithReplacementAndKnowsEachScript) {
  std::u32string out;
  EXPECT_TRUE(decodeUtf8("a\u00E9\u0628\U0001F600", out));
  EXPECT_EQ(out, U"a\u00E9\u0628\U0001F600");
  // Each breaks a rule of UTF-8: an overlong form, an encoded surrogate, a sequence cut short, a
  // byte that the encoding does not use, and a continuation byte with no lead after good text.
  for (const char* bad : {"\xC0\x80", "\xED\xA0\x80", "\xE0\xA4", "\xFF", "ok\x80"}) EXPECT_FALSE(decodeUtf8(bad, out)) << bad;
  // The literal is split because a hex escape takes in every hex digit that follows, and "b" is
  // one. The bad byte turns into one replacement character and the text around it stays.
  EXPECT_EQ(decodeUtf8Lossy("a\xFF" "b"), U"a\uFFFDb");
  const std::vector<CodePoint> cps = codePoints("a\u0628c");
  ASSERT_EQ(cps.size(), 3u);
  // Offsets count bytes, not characters: "a" takes one byte and the Arabic letter two, so "c"
  // begins at byte 3.
  EXPECT_EQ(cps[2].offset, 3u);
  EXPECT_EQ(utf8(U'\u0621'), "\u0621");
  // The Arabic display forms have a script value of their own, apart from the base letters.
  // Digits, the space, the Arabic question mark and a combining accent belong to no one script and
  // count as neutral, and a letter of a script without a value of its own gives Other.
  const std::pair<char32_t, Script> scripts[] = {
      {U'A', Script::Latin},       {U'\u1EA1', Script::Latin},  {U'\u0436', Script::Cyrillic}, {U'\u03B1', Script::Greek},
      {U'\u0628', Script::Arabic}, {U'\u0621', Script::Arabic}, {U'\uFE8F', Script::ArabicForms},
      {U'\uFEFB', Script::ArabicForms}, {U'\u061F', Script::Neutral}, {U'\u0915', Script::Devanagari},
      {U'\u0E01', Script::Thai},   {U'\uD55C', Script::Hangul}, {U'\u30AB', Script::Kana},    {U'\u3042', Script::Kana},
      {U'\u6F22', Script::Han},    {U'1', Script::Neutral},     {U' ', Script::Neutral},      {U'\u0301', Script::Neutral},
      {U'\u10D0', Script::Other},
  };
  for (auto [c, s] : scripts) EXPECT_EQ(scriptOf(c), s) << static_cast<uint32_t>(c);
  EXPECT_TRUE(isArabicLetter(U'\u0621'));
  EXPECT_FALSE(isArabicLetter(U'\uFE80'));  // the hamza's display form
  // The Arabic question mark is no letter, yet it does belong to the script, as the check after
  // the next shows. The two functions are not interchangeable.
  EXPECT_FALSE(isArabicLetter(U'\u061F'));
  EXPECT_TRUE(isArabicScript(U'\u061F'));
  EXPECT_TRUE(isArabicScript(U'\uFE80'));
  EXPECT_TRUE(containsArabicLetters("Tavrenix \u0628"));
  // Display forms do not count as letters, so text that holds nothing but those is reported as
  // having none.
  EXPECT_FALSE(containsArabicLetters("\uFE8F\uFE80 ?"));
}

}  // namespace
}  // namespace ct
