// Hostile and broken data files, run through the real binary: each gives its one line and its
// exit status, never a crash, a hang or a line per screen for one mistake.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <sstream>

#include "data/json_file.h"
#include "support/test_support.h"

namespace ct {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// A writable copy of the shipped screens and content (pictures shared), so a case may break any
// file of it.
struct DataCopy {
  fs::path dir;
  DataCopy() {
    char tmpl[] = "/tmp/careertests-hostile-XXXXXX";
    dir = ::mkdtemp(tmpl);
    for (const char* part : {"screens", "content"})
      fs::copy(fs::path(CT_SOURCE_DIR) / part, dir / part, fs::copy_options::recursive);
    fs::create_directory_symlink(fs::path(CT_SOURCE_DIR) / "assets", dir / "assets");
  }
  ~DataCopy() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  void write(const std::string& rel, const std::string& text) const { writeFile(dir / rel, text); }
  // Replaces one value of a shipped JSON file, given by its JSON pointer.
  void patch(const std::string& rel, const std::string& pointer, const nlohmann::ordered_json& value) const {
    auto doc = readJsonFile((dir / rel).string());
    doc[nlohmann::ordered_json::json_pointer(pointer)] = value;
    write(rel, doc.dump(1));
  }
  // A file that claims `bytes` without taking them on disk.
  void sparse(const std::string& rel, off_t bytes) const {
    write(rel, "{");
    EXPECT_EQ(::truncate((dir / rel).c_str(), bytes), 0);
  }
};

struct BinaryRun {
  int status;
  std::string output;  // stdout and stderr
};

// The binary with the data folder `dir`; killed after 60 s so that a hang fails the case.
BinaryRun runBinary(const fs::path& dir, const std::string& args) {
  const std::string cmd = "CT_DATA_DIR='" + dir.string() + "' SDL_VIDEODRIVER=dummy timeout -s KILL 60 '" CT_BINARY "' " +
                          args + " 2>&1";
  BinaryRun r{-1, ""};
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.output.append(buf, n);
  const int st = ::pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  return r;
}

size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

std::string nested(const std::string& open, const std::string& close, int levels) {
  std::string s;
  for (int i = 0; i < levels; ++i) s += open;
  for (int i = 0; i < levels; ++i) s += close;
  return s;
}

// A small screen holding `objects`; Main is the app's first screen in every case.
std::string screen(const std::string& objects, const std::string& extends = "") {
  return "{" + (extends.empty() ? "" : "\"extends\": " + extends + ", ") + "\"objects\": {" + objects + "}}";
}

TEST(HostileFiles, EachGivesItsLineAndExitStatus) {
  struct Case {
    std::string name;
    std::function<void(DataCopy&)> prepare;
    std::string args;    // "--check", or a scenario to run headless
    int status;
    std::string line;    // the line expected exactly once in the output
  };
  const std::string check = "--check";
  auto badCell = [&](std::string file, std::string pointer, const std::string& path) {
    return Case{"a number for a text in " + file, [=](DataCopy& d) { d.patch(file, pointer, 7); }, check, 1,
                file + ": " + path + ": expected a string"};
  };
  const std::string deep = nested("[", "]", 100000);
  const Case cases[] = {
      {"screen nested 100,000 levels",
       [&](DataCopy& d) { d.write("screens/Demo.json", "{\"objects\": {\"A\": {\"rect\": " + deep + "}}}"); }, check, 1,
       "screens/Demo.json:1:"},
      {"content nested 100,000 levels", [&](DataCopy& d) { d.write("content/test1.json", deep); }, check, 1,
       "content/test1.json:1:65: nested deeper than 64 levels"},
      {"template nested deep", [&](DataCopy& d) { d.write("screens/templates/deep.json", "{\"objects\": " + nested("{\"a\": ", "}", 80) + "}"); 
         d.write("screens/Demo.json", screen("", "\"templates/deep.json\"")); }, check, 1,
       "screens/templates/deep.json:1:"},
      {"markup check of a long unclosed tag",
       [](DataCopy& d) { d.patch("content/test5.json", "/questions/English/0", "<a" + std::string(30000, 'b')); }, check, 1,
       "content/test5.json: English: question 0 holds markup"},
      {"extends /dev/zero", [](DataCopy& d) { d.write("screens/Demo.json", screen("", "\"/dev/zero\"")); }, check, 1,
       "screens/Demo.json: extends: expected a relative path of a file in screens/"},
      {"extends /etc/passwd", [](DataCopy& d) { d.write("screens/Demo.json", screen("", "\"../../../../../etc/passwd\"")); },
       check, 1, "screens/Demo.json: extends: expected a relative path of a file in screens/"},
      {"extends a FIFO",
       [](DataCopy& d) {
         ASSERT_EQ(::mkfifo((d.dir / "screens/templates/fifo.json").c_str(), 0600), 0);
         d.write("screens/Demo.json", screen("", "\"templates/fifo.json\""));
       },
       check, 1, "screens/templates/fifo.json: is not a regular file"},
      {"extends a link to /dev/zero",
       [](DataCopy& d) {
         fs::create_symlink("/dev/zero", d.dir / "screens/templates/zero.json");
         d.write("screens/Demo.json", screen("", "\"templates/zero.json\""));
       },
       check, 1, "screens/templates/zero.json: is not a regular file"},
      {"extends a 6 GiB file",
       [](DataCopy& d) {
         d.sparse("screens/templates/huge.json", off_t(6) << 30);
         d.write("screens/Demo.json", screen("", "\"templates/huge.json\""));
       },
       check, 1, "screens/templates/huge.json: is larger than 8 MiB"},
      {"extends in a cycle",
       [](DataCopy& d) {
         d.write("screens/templates/a.json", screen("", "\"templates/b.json\""));
         d.write("screens/templates/b.json", screen("", "\"templates/a.json\""));
         d.write("screens/Demo.json", screen("", "\"templates/a.json\""));
       },
       check, 1, "screens/templates/a.json: 'extends' loops back to itself"},
      {"a chain of 20 templates",
       [](DataCopy& d) {
         for (int i = 0; i < 20; ++i)
           d.write("screens/templates/t" + std::to_string(i) + ".json",
                   screen("", i == 19 ? "" : "\"templates/t" + std::to_string(i + 1) + ".json\""));
         d.write("screens/Demo.json", screen("", "\"templates/t0.json\""));
       },
       check, 1, "screens/templates/t14.json: extends: more than 16 files extend each other"},
      {"first question index past the limit",
       [](DataCopy& d) { d.patch("content/test1.json", "/params/firstQuestionIndex", 25); }, check, 1,
       "content/test1.json: params.firstQuestionIndex: expected a whole number below questionLimit (20)"},
      {"unknown answer mark", [](DataCopy& d) { d.patch("screens/Test5.json", "/vars/answer/3", "x"); }, check, 1,
       "screens/Test5.json: object 'Test': Test5.Answer[3]: unknown answer mark 'x' (Test5 takes \"+\", \"-\", \"?\")"},
      {"misspelt key in params", [](DataCopy& d) { d.patch("content/test13.json", "/params/colours", nlohmann::json::array()); },
       check, 1, "content/test13.json: params: unknown key 'colours'"},
      {"content type error named by its path",
       [](DataCopy& d) { d.patch("content/test5.json", "/questions/German/3", 7); }, check, 1,
       "content/test5.json: questions.German[3]: expected a string"},
      {"integer beyond 32 bits in a screen",
       [](DataCopy& d) { d.patch("screens/MenuScreen.json", "/objects/Canvas/children/Promotions/children/MyGame/children/MyGameCard/children/MyGameContent/children/MyGameLink/components/MyGameScript/maxInt", 4294967301); },
       check, 1, "MyGameScript.maxInt: expected an integer within 32 bits"},
      {"fade speed beyond a float",
       [](DataCopy& d) {
         d.write("screens/Demo.json",
                 screen(R"("Fade": {"image": {}, "components": {"BackScene": {"NameScene": "MenuScreen", "fadeSpeed": 1e39}}})"));
       },
       check, 1, "screens/Demo.json: object 'Fade': BackScene.fadeSpeed: expected a finite number within the range of a float"},
      {"a template's mistake",
       [](DataCopy& d) { d.patch("screens/templates/key_match_test.json", "/objects/CamMain/camera/background", "red"); },
       check, 1, "screens/templates/key_match_test.json: object 'CamMain': camera.background: expected a colour"},
      {"a screen's own mistake in an object of its template",
       [](DataCopy& d) { d.patch("screens/Test5.json", "/objects/CamMain/camera/background", "red"); }, check, 1,
       "screens/Test5.json: object 'CamMain': camera.background: expected a colour"},
      {"picture outside the data folder",
       [](DataCopy& d) { d.write("screens/Demo.json", screen(R"("P": {"image": {"picture": "/etc/passwd"}})")); }, check, 1,
       "screens/Demo.json: object 'P': image.picture: '/etc/passwd' is outside the data folder"},
      {"picture above the data folder",
       [](DataCopy& d) { d.write("screens/Demo.json", screen(R"("P": {"image": {"picture": "../x.png"}})")); }, check, 1,
       "screens/Demo.json: object 'P': image.picture: '../x.png' is outside the data folder"},
      {"picture that is no image",
       [](DataCopy& d) { d.write("screens/Demo.json", screen(R"("P": {"image": {"picture": "content/test1.json"}})")); },
       check, 1, "content/test1.json: cannot be decoded as a picture"},
      // One bad cell of a table that many screens read: the table's line, once.
      badCell("content/ui_text_table.json", "/rows/3/Danish", "rows[3].Danish"),
      badCell("content/strings/interface.json", "/Back/German", "Back.German"),
      badCell("content/language_names.json", "/German", "German"),
      badCell("content/strings/test_titles.json", "/Pilot Test/Greek", "\"Pilot Test\".Greek"),
      badCell("content/other_apps.json", "/titles/German/2", "titles.German[2]"),
      {"app.json nested deep", [&](DataCopy& d) { d.write("screens/app.json", deep); }, "--headless --script /dev/null", 2,
       "screens/app.json:1:65: nested deeper than 64 levels"},
  };
  // Each case is a whole --check: they run side by side.
  std::vector<std::unique_ptr<DataCopy>> copies;
  for (const Case& c : cases) {
    copies.push_back(std::make_unique<DataCopy>());
    c.prepare(*copies.back());
  }
  std::vector<std::future<BinaryRun>> runs;
  for (size_t i = 0; i < std::size(cases); ++i)
    runs.push_back(std::async(std::launch::async, runBinary, copies[i]->dir, cases[i].args));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    const BinaryRun r = runs[i].get();
    EXPECT_EQ(r.status, cases[i].status) << r.output.substr(0, 2000);
    EXPECT_EQ(occurrences(r.output, cases[i].line), 1u) << r.output.substr(0, 2000);
    EXPECT_EQ(occurrences(r.output, "\n"), 1u) << r.output.substr(0, 2000);
  }
}

// The settings file at start: a huge one is kept aside like a corrupt one, temporary files of
// writers that died are removed, a link stays a link.
TEST(HostileFiles, SettingsFileAtStart) {
  DataCopy d;
  const fs::path cfg = d.dir / "cfg";
  fs::create_directories(cfg);
  d.write("set.scn", "setting Language \"German\"\nexpect setting Language \"German\"\n");
  const std::string args = "--headless --script '" + (d.dir / "set.scn").string() + "' --settings ";

  // 6 GiB, sparse.
  d.sparse("cfg/settings.json", off_t(6) << 30);
  BinaryRun r = runBinary(d.dir, args + (cfg / "settings.json").string());
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(occurrences(r.output, "settings.json: is larger than 1 MiB; kept as "), 1u) << r.output;
  int aside = 0;
  for (auto& e : fs::directory_iterator(cfg)) aside += e.path().filename().string().rfind("settings.json.corrupt-", 0) == 0;
  EXPECT_EQ(aside, 1);
  EXPECT_NE(readFile(cfg / "settings.json").find("German"), std::string::npos);

  // A writer that is gone left its temporary file; one of a live process is left alone.
  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ::waitpid(dead, nullptr, 0);
  const fs::path stale = cfg / ("settings.json.tmp-" + std::to_string(dead));
  const fs::path live = cfg / ("settings.json.tmp-" + std::to_string(::getpid()));
  writeFile(stale, "{\"Lang");
  writeFile(live, "{\"Lang");
  r = runBinary(d.dir, args + (cfg / "settings.json").string());
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(live));

  // A link keeps being a link; the target gets the new settings.
  fs::create_symlink(cfg / "settings.json", cfg / "link.json");
  d.write("set.scn", "setting Language \"Polish\"\n");
  r = runBinary(d.dir, args + (cfg / "link.json").string());
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(fs::is_symlink(cfg / "link.json"));
  EXPECT_NE(readFile(cfg / "settings.json").find("Polish"), std::string::npos);
}

// A screen that exists but cannot load: its errors once, the app stays where it was, and the
// file is not read again (a fixed file does not help until the next run).
TEST(HostileFiles, TargetThatCannotLoadIsReportedOnceAndTheScreenStays) {
  testing::TempData d;
  d.writeScreen("Main", R"({"objects": {"Fade": {"image": {"color": [0, 0, 0, 0]},
      "components": {"BackScene": {"NameScene": "Broken", "fadeSpeed": 100}}}}})");
  d.writeScreen("Broken", R"({"objects": {"X": {"components": {"NoSuchClass": {}}}}})");
  testing::TestApp app(d.dir());
  ::testing::internal::CaptureStderr();
  std::string msg;
  // The black of the fade is lifted again: the user sees the screen, not a black one.
  EXPECT_EQ(app.run("start Main\nback\nframes 30\nexpect screen Main\nexpect color Fade 0 0 0 0\n", &msg), 0)
      << msg;
  d.writeScreen("Broken", R"({"objects": {}})");
  EXPECT_EQ(app.run("frames 5\nexpect screen Main\n", &msg), 0) << msg;
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(occurrences(err, "screens/Broken.json: object 'X': unknown component class 'NoSuchClass'"), 1u) << err;
}

// The window app where no display answers: one line naming the display it tried and pointing
// to --headless, exit 1 at once, and the settings untouched (no first-launch values written).
TEST(NoDisplay, TheWindowAppSaysWhichDisplayItTriedAndExitsOne) {
  struct Case {
    const char* environment;
    const char* named;
  } cases[] = {
      {"-u WAYLAND_DISPLAY DISPLAY=:99999", "DISPLAY=:99999"},
      {"-u DISPLAY WAYLAND_DISPLAY=careertests-none-0", "WAYLAND_DISPLAY=careertests-none-0"},
      {"-u DISPLAY -u WAYLAND_DISPLAY", "DISPLAY not set"},
  };
  for (const Case& c : cases) {
    testing::TempData home;
    // Not the tests' dummy driver: the app chooses its own, as it does for a user.
    const std::string cmd = "env -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR " + std::string(c.environment) +
                            " XDG_CONFIG_HOME='" + home.dir() + "' CT_DATA_DIR='" CT_SOURCE_DIR
                            "' timeout -s KILL 20 '" CT_BINARY "' 2>&1";
    const auto start = std::chrono::steady_clock::now();
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int st = ::pclose(p);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(WIFEXITED(st)) << c.environment << ": killed, ran on invisibly";
    EXPECT_EQ(WEXITSTATUS(st), 1) << c.environment << "\n" << out;
    EXPECT_LT(seconds, 1.0) << c.environment;
    EXPECT_EQ(occurrences(out, "\n"), 1u) << c.environment << "\n" << out;
    EXPECT_EQ(out.rfind("careertests: ", 0), 0u) << out;
    EXPECT_NE(out.find(c.named), std::string::npos) << out;
    EXPECT_NE(out.find("--headless"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(fs::path(home.dir()) / "careertests")) << c.environment;
  }
}

}  // namespace
}  // namespace ct
