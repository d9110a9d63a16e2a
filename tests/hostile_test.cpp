// Hostile and broken data files, run through the real binary: each gives its one line and its
// exit status, never a crash, a hang or a line per screen for one mistake.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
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

// Reads in binary mode, so bytes such as NUL or CR arrive unchanged. A file that cannot be opened
// gives "", the same as an empty one, so a comparison with expected contents fails instead of
// throwing.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Makes the parent folders first, so a case may write "pics/x.svg" into a copy that has no pics
// folder yet. The stream is a temporary: it is flushed and closed at the end of the statement, so
// the file is complete before a binary is started on it.
void writeFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// A writable copy of the shipped screens and content (pictures shared), so a case may break any
// file of it.
struct DataCopy {
  // Owned by this object: the constructor creates the folder and the destructor deletes it, so the
  // object must outlive each run that is pointed at the folder.
  fs::path dir;
  DataCopy() {
    char tmpl[] = "/tmp/careertests-hostile-XXXXXX";
    // mkdtemp fills in the X characters in place, which is why the template is a writable array
    // and not a pointer to a literal.
    dir = ::mkdtemp(tmpl);
    for (const char* part : {"screens", "content"})
      fs::copy(fs::path(CT_SOURCE_DIR) / part, dir / part, fs::copy_options::recursive);
    // A link instead of a copy. Neither the destructor's remove_all nor the walk in snapshot()
    // follows links to folders, so the project's own pictures are not deleted or read through it.
    fs::create_directory_symlink(fs::path(CT_SOURCE_DIR) / "assets", dir / "assets");
  }
  ~DataCopy() {
    // The error_code overload reports a failed removal here instead of throwing out of a
    // destructor.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  void write(const std::string& rel, const std::string& text) const { writeFile(dir / rel, text); }
  // Replaces one value of a shipped JSON file, given by its JSON pointer.
  void patch(const std::string& rel, const std::string& pointer, const Json& value) const {
    // Assigning through a JSON pointer also creates a member that is not there yet. The misspelt
    // key case relies on this to add "/params/colours" to a file that has no such key.
    auto doc = readJsonFile((dir / rel).string());
    doc[Json::json_pointer(pointer)] = value;
    // The whole file is laid out anew, so positions in it differ from those of the shipped file.
    // Lines expected after a patch therefore name a path inside the document, not a line and
    // column.
    write(rel, doc.dump(1));
  }
  // A file that claims `bytes` without taking them on disk.
  void sparse(const std::string& rel, off_t bytes) const {
    // Writes one byte, then truncate stretches the file to `bytes`. The added range reads as zeros
    // and is a hole on file systems that support holes, so 6 GiB cost next to nothing.
    write(rel, "{");
    EXPECT_EQ(::truncate((dir / rel).c_str(), bytes), 0);
  }
};

struct BinaryRun {
  // The exit code, or 128 plus the signal number when a signal ended the run, so a SIGKILL reads
  // 137. It stays -1 if no run could be started, which equals no status that a case expects.
  int status;
  std::string output;  // stdout and stderr
};

// The binary with the data folder `dir`; killed after 60 s so that a hang fails the case.
BinaryRun runBinary(const fs::path& dir, const std::string& args) {
  // An ASan build would end with its list of suppressed leaks: not the binary's own output.
  const std::string cmd = "CT_DATA_DIR='" + dir.string() +
                          "' LSAN_OPTIONS=\"${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0\" "
                          "SDL_VIDEODRIVER=dummy timeout -s KILL 60 '" CT_BINARY "' " +
                          args + " 2>&1";
  BinaryRun r{-1, ""};
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  // Reads up to the end of the stream before pclose. Closing earlier could end a binary that is
  // still writing with SIGPIPE, and its status would then say nothing about the case.
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.output.append(buf, n);
  const int st = ::pclose(p);
  // 128 plus the signal is also the shell's own convention, so a kill reads the same whether it
  // hit the shell itself or a program the shell waited for.
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  return r;
}

// The search resumes one character after each hit, so overlapping hits count: "aa" is found twice
// in "aaa". An empty `what` would match at each position and at the end, so callers handle an
// empty expected line separately.
size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// All openers come first, then all closers: 3 levels of "[" and "]" give "[[[]]]". With an opener
// like {"a": the innermost level has no value, so that text is not valid JSON at its centre even
// when the depth is small.
std::string nested(const std::string& open, const std::string& close, int levels) {
  std::string s;
  for (int i = 0; i < levels; ++i) s += open;
  for (int i = 0; i < levels; ++i) s += close;
  return s;
}

// A small screen holding `objects`; Main is the app's first screen in every case.
std::string screen(const std::string& objects, const std::string& extends = "") {
  // `extends` is pasted in as raw JSON, so the caller supplies its quotes: "\"templates/a.json\""
  // gives {"extends": "templates/a.json", "objects": {}}. An empty `extends` leaves the key out
  // altogether.
  return "{" + (extends.empty() ? "" : "\"extends\": " + extends + ", ") + "\"objects\": {" + objects + "}}";
}

// What a folder holds, entry by entry (kind, device number, link target, bytes), to see that a
// run touched nothing in it.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
  std::map<std::string, std::string> m;
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link still counts as present. A path that
  // does not exist gives an empty map, which differs from an empty folder, whose map holds the
  // entry ".".
  if (!fs::exists(fs::symlink_status(dir, ec))) return m;
  struct stat top {};
  ::lstat(dir.c_str(), &top);
  // The entry "." stands for `dir` itself, so a folder replaced by a file or given other
  // permissions shows up too. A path that is not a folder has this entry alone.
  m["."] = std::to_string(top.st_mode) + (S_ISREG(top.st_mode) ? " " + readFile(dir) : "");
  if (!S_ISDIR(top.st_mode)) return m;
  // The iterator lists links to folders without entering them. A DataCopy's assets link is
  // therefore one entry, not the whole picture tree.
  for (auto& e : fs::recursive_directory_iterator(dir, ec)) {
    struct stat st {};
    ::lstat(e.path().c_str(), &st);
    // st_mode holds both the kind and the permission bits, so a FIFO replaced by a regular file,
    // or a chmod, changes the text. Times and owners are left out, so reading a file makes no
    // difference.
    std::string what = std::to_string(st.st_mode) + " " + std::to_string(st.st_rdev);
    // lstat and read_symlink look at the link itself, so pointing it elsewhere is a change even if
    // the new target has the same contents.
    if (S_ISLNK(st.st_mode)) what += " -> " + fs::read_symlink(e.path()).string();
    else if (S_ISREG(st.st_mode)) what += " " + (st.st_size < (1 << 20) ? readFile(e.path()) : std::to_string(st.st_size));
    m[fs::relative(e.path(), dir).string()] = what;
  }
  return m;
}

// Works in three passes over the table: break one copy per case and take its snapshot, start all
// the runs at once, then collect them in table order. Each case is held to its exit status, its
// single line or silence, and a data folder that is the same as before.
TEST(HostileFiles, EachGivesItsLineAndExitStatus) {
  struct Case {
    std::string name;
    // Runs before the snapshot is taken, so the damage it does belongs to the state that the run
    // must leave alone.
    std::function<void(DataCopy&)> prepare;
    std::string args;    // "--check", or a scenario to run headless ("{dir}" is the data folder)
    int status;
    // Searched for as a substring, so a case may pin just the start of a message, as
    // "screens/Demo.json:1:" does where the column does not matter.
    std::string line;    // the line expected exactly once in the output ("" for no output)
    std::string absent = "";  // what must not be printed
  };
  const std::string check = "--check";
  // Pictures of the case's own, in a folder of the copy (assets/ is the project's).
  auto picture = [](DataCopy& d, const std::string& name, const std::string& bytes) {
    d.write("pics/" + name, bytes);
    d.write("screens/Demo.json", screen(R"("P": {"rect": [0, 0, 100, 100], "image": {"picture": "pics/)" + name + R"("}})"));
  };
  // The PNG signature (8 bytes), the length of the first chunk (4) and its name (4). The explicit
  // 16 is needed because the text holds NULs that would end a plain C string. Cases append a width
  // and a height of 4 bytes each and nothing more, so the declared size has to be judged from the
  // header alone.
  const std::string png = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  // The returned lambda captures by value: it runs after badCell has returned, when the parameters
  // are gone.
  auto badCell = [&](std::string file, std::string pointer, const std::string& path) {
    return Case{"a number for a text in " + file, [=](DataCopy& d) { d.patch(file, pointer, 7); }, check, 1,
                file + ": " + path + ": expected a string"};
  };
  // 200,000 characters on one line. The 65th bracket is the first beyond 64 levels, which is where
  // the expected position 1:65 comes from.
  const std::string deep = nested("[", "]", 100000);
  const Case cases[] = {
      {"screen nested 100,000 levels",
       [&](DataCopy& d) { d.write("screens/Demo.json", "{\"objects\": {\"A\": {\"rect\": " + deep + "}}}"); }, check, 1,
       "screens/Demo.json:1:"},
      {"content nested 100,000 levels", [&](DataCopy& d) { d.write("content/test1.json", deep); }, check, 1,
       "content/test1.json:1:65: nested deeper than 64 levels"},
      {"template nested deep", [&](DataCopy& d) { d.write("screens/templates/deep.json", "{\"objects\": " + nested("{\"a\": ", "}", 80) + "}"); 
         // Demo itself is sound and merely extends the deep file, so the expected line must name
         // the template and not the screen that pulled it in.
         d.write("screens/Demo.json", screen("", "\"templates/deep.json\"")); }, check, 1,
       "screens/templates/deep.json:1:"},
      {"markup check of a long unclosed tag",
       [](DataCopy& d) { d.patch("content/test5.json", "/questions/English/0", "<a" + std::string(4000, 'b')); }, check, 1,
       "content/test5.json: English: question 0 holds markup"},
      {"extends /dev/zero", [](DataCopy& d) { d.write("screens/Demo.json", screen("", "\"/dev/zero\"")); }, check, 1,
       "screens/Demo.json: extends: expected a relative path of a file in screens/"},
      {"extends /etc/passwd", [](DataCopy& d) { d.write("screens/Demo.json", screen("", "\"../../../../../etc/passwd\"")); },
       check, 1, "screens/Demo.json: extends: expected a relative path of a file in screens/"},
      {"extends a FIFO",
       [](DataCopy& d) {
         // Opening a FIFO for reading waits until somebody writes, and nobody does here. The
         // binary has to look at the kind of the file first, or it hangs until the 60 s kill.
         ASSERT_EQ(::mkfifo((d.dir / "screens/templates/fifo.json").c_str(), 0600), 0);
         d.write("screens/Demo.json", screen("", "\"templates/fifo.json\""));
       },
       check, 1, "screens/templates/fifo.json: is not a regular file"},
      {"extends a link to /dev/zero",
       [](DataCopy& d) {
         // The link's own path lies inside screens/, so a check of the path text lets it pass. Its
         // target must be what is judged, since /dev/zero delivers bytes without end.
         fs::create_symlink("/dev/zero", d.dir / "screens/templates/zero.json");
         d.write("screens/Demo.json", screen("", "\"templates/zero.json\""));
       },
       check, 1, "screens/templates/zero.json: is not a regular file"},
      {"extends a 6 GiB file",
       [](DataCopy& d) {
         // The cast comes before the shift because 6 << 30 does not fit a 32-bit int.
         d.sparse("screens/templates/huge.json", off_t(6) << 30);
         d.write("screens/Demo.json", screen("", "\"templates/huge.json\""));
       },
       check, 1, "screens/templates/huge.json: is larger than 8 MiB"},
      {"extends in a cycle",
       [](DataCopy& d) {
         // Demo leads to a, a to b and b back to a. Demo is not part of the loop, and the expected
         // line names a, where the loop is entered.
         d.write("screens/templates/a.json", screen("", "\"templates/b.json\""));
         d.write("screens/templates/b.json", screen("", "\"templates/a.json\""));
         d.write("screens/Demo.json", screen("", "\"templates/a.json\""));
       },
       check, 1, "screens/templates/a.json: 'extends' loops back to itself"},
      {"a chain of 20 templates",
       [](DataCopy& d) {
         // t0 extends t1 and so on up to t19, which extends nothing, so there is no loop. Demo is
         // the first file and t0 the second, which makes t14 the sixteenth; its 'extends' would
         // bring in a seventeenth, so t14 is the file named.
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
      {"an object id twice",
       [](DataCopy& d) { d.write("screens/Demo.json", R"({"objects": {"A": {}, "B": {"children": {"C": {}, "C": {}}}}})"); },
       check, 1, "screens/Demo.json: objects.B.children: key 'C' is given twice"},
      {"objects twice", [](DataCopy& d) { d.write("screens/Demo.json", R"({"objects": {"A": {}}, "objects": {}})"); }, check,
       1, "screens/Demo.json: key 'objects' is given twice"},
      {"questionLimit 20, then 5",
       [](DataCopy& d) {
         // Edited as text because a parsed document cannot hold the same key twice, so patch()
         // could not build this.
         std::string t = readFile(d.dir / "content/test1.json");
         // 11 is the length of "\"params\": {", so the new key lands right behind the brace. The
         // shipped file must spell it with exactly this spacing.
         t.insert(t.find("\"params\": {") + 11, "\"questionLimit\": 5, ");
         d.write("content/test1.json", t);
       },
       check, 1, "content/test1.json: params: key 'questionLimit' is given twice"},
      {"firstScreen twice",
       [](DataCopy& d) { d.write("screens/app.json", R"({"firstScreen": "SplashScreen", "firstScreen": "MenuScreen"})"); },
       check, 1, "screens/app.json: key 'firstScreen' is given twice"},
      {"a window 0 pixels wide", [](DataCopy& d) { d.patch("screens/app.json", "/windowWidth", 0); }, check, 1,
       "screens/app.json: windowWidth: expected a whole number from 1 to 16384"},
      {"a window of negative height", [](DataCopy& d) { d.patch("screens/app.json", "/windowHeight", -5); }, check, 1,
       "screens/app.json: windowHeight: expected a whole number from 1 to 16384"},
      {"a text holding NUL", [](DataCopy& d) { d.patch("content/test5.json", "/questions/English/0", std::string("A\0B", 3)); },
       check, 1, "content/test5.json: questions.English[0]: text holds a control character (U+0000)"},
      {"a text of 100,000 Han characters",
       [](DataCopy& d) {
         // Each character takes 3 bytes in UTF-8, 300,000 bytes in all. The limit of 4096 counts
         // bytes, not characters.
         std::string han;
         for (int i = 0; i < 100000; ++i) han += "\xe6\xbc\xa2";
         d.patch("content/test5.json", "/questions/Chinese/2", han);
       },
       check, 1, "content/test5.json: questions.Chinese[2]: text is longer than 4096 bytes"},
      {"a label of 20,000 combining marks",
       [](DataCopy& d) {
         // 1 + 20,000 x 2 = 40,001 bytes, so the length limit is what this case meets, although
         // the run of marks breaks the other rule as well.
         std::string marks = "e";
         for (int i = 0; i < 20000; ++i) marks += "\xcc\x81";
         d.write("screens/Demo.json", screen(R"("L": {"label": {"text": ")" + marks + R"("}})"));
       },
       check, 1, "screens/Demo.json: objects.L.label.text: text is longer than 4096 bytes"},
      {"a run of 17 combining marks",
       [](DataCopy& d) {
         // 3 + 17 x 2 + 2 = 39 bytes, far below the length limit, so just the rule on marks in a
         // row applies, exceeded by one.
         std::string marks = "Kaf";
         for (int i = 0; i < 17; ++i) marks += "\xcc\x81";
         d.patch("content/test5.json", "/results/German/1", marks + "ee");
       },
       check, 1, "content/test5.json: results.German[1]: text holds more than 16 combining marks in a row"},
      {"a screen that its variables make huge",
       [](DataCopy& d) {
         // `big` is an object of 1000 values of 100 characters, and 2000 labels each refer to it.
         // The file itself stays far below 8 MiB, but filled in it would exceed 2000 x 100,000 =
         // 200 million bytes. The size therefore has to be limited while variables are being
         // replaced, not just when the file is read.
         std::string big = "{", objects;
         for (int i = 0; i < 1000; ++i) big += (i ? ", \"k" : "\"k") + std::to_string(i) + "\": \"" + std::string(100, 'v') + "\"";
         for (int i = 0; i < 2000; ++i) objects += (i ? ", \"O" : "\"O") + std::to_string(i) + R"(": {"label": {"text": "${big}"}})";
         d.write("screens/Demo.json", R"({"vars": {"big": )" + big + "}}, \"objects\": {" + objects + "}}");
       },
       check, 1, "screens/Demo.json: with its variables filled in, the screen would be larger than 8 MiB"},
      {"PNG bytes named .svg", [&](DataCopy& d) { picture(d, "x.svg", png + std::string("\0\0\0\x08\0\0\0\x08", 8)); },
       check, 1, "pics/x.svg: cannot be decoded as a picture (is not an SVG picture)"},
      {"a PNG of 100,000 pixels a side",
       [&](DataCopy& d) { picture(d, "x.png", png + std::string("\0\x01\x86\xa0\0\x01\x86\xa0", 8)); }, check, 1,
       "pics/x.png: cannot be decoded as a picture (declares 100000 x 100000 pixels (at most 4096 a side))"},
      {"an SVG of a million pixels a side",
       [&](DataCopy& d) { picture(d, "x.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="1000000" height="10"/>)"); },
       check, 1, "pics/x.svg: cannot be decoded as a picture (declares a size beyond 4096 pixels a side)"},
      {"an SVG of no size",
       [&](DataCopy& d) { picture(d, "x.svg", R"(<svg xmlns="http://www.w3.org/2000/svg"></svg>)"); }, check, 1,
       "pics/x.svg: cannot be decoded as a picture (declares no size (width and height, or a viewBox))"},
      {"a picture linked from outside the data folder",
       [&](DataCopy& d) {
         // Called for the Demo screen and the pics folder it writes. The empty picture has to go
         // again, because create_symlink fails on a name that exists.
         picture(d, "x.svg", "");
         fs::remove(d.dir / "pics/x.svg");
         fs::create_symlink(fs::path(CT_SOURCE_DIR) / "assets/logo.svg", d.dir / "pics/x.svg");
       },
       check, 1, "screens/Demo.json: object 'P': image.picture: 'pics/x.svg' leads outside the data folder"},
      {"an other app's icon linked from outside",
       [&](DataCopy& d) {
         // create_symlink does not make parent folders, and this case does not go through
         // picture(), which would.
         fs::create_directories(d.dir / "pics");
         fs::create_symlink(fs::path(CT_SOURCE_DIR) / "assets/logo.svg", d.dir / "pics/icon.svg");
         d.patch("content/other_apps.json", "/icons/2", "pics/icon.svg");
       },
       check, 1, "content/other_apps.json: icons[2]: 'pics/icon.svg' leads outside the data folder"},
      {"a content file linked to another's secret",
       [](DataCopy& d) {
         // An opening quote and 15 characters without a closing quote: 16 in all, so the error is
         // reported at column 17, just past the end. The message must give the position without
         // quoting the text it read, which `absent` checks.
         d.write("secret", "\"SECRET-KEY-1234");
         fs::remove(d.dir / "content/test1.json");
         fs::create_symlink(d.dir / "secret", d.dir / "content/test1.json");
       },
       check, 1, "content/test1.json:1:17: syntax error while parsing value - invalid string: missing closing quote", "SECRET"},
      {"a rounded shape a billion pixels wide",
       [](DataCopy& d) {
         // The shape is far larger than its window, with rounded corners and a shadow. Rendering
         // whose cost or memory grew with the shape's size would not finish within the 60 s.
         d.write("screens/Demo.json", screen(R"("P": {"rect": [0, 0, 1e9, 1e9], "image": {"color": [1, 0, 0, 1], "radius": 40, "shadow": 8}})"));
         d.write("shape.scn", "start Demo\nframes 1\ncapture " + (d.dir / "shape.png").string() + "\n");
       },
       "--headless --script {dir}/shape.scn", 0, ""},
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
  std::vector<std::map<std::string, std::string>> before;
  for (const Case& c : cases) {
    // Held by pointer so that growing the vector moves the pointers alone. Moving the DataCopy
    // objects themselves would run destructors and delete folders still in use.
    copies.push_back(std::make_unique<DataCopy>());
    c.prepare(*copies.back());
    before.push_back(snapshot(copies.back()->dir));
  }
  std::vector<std::future<BinaryRun>> runs;
  // Starts after all copies are prepared, so no thread runs while the vectors still grow. The
  // three vectors share the index of `cases`.
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::string args = cases[i].args;
    // 5 is the length of "{dir}". One occurrence is replaced, which is as many as a case uses.
    if (size_t at = args.find("{dir}"); at != std::string::npos) args.replace(at, 5, copies[i]->dir.string());
    // launch::async forces a thread per case. With the default policy a run might be put off until
    // get() and the cases would then go one after another.
    runs.push_back(std::async(std::launch::async, runBinary, copies[i]->dir, args));
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    // Waits for this case alone; the others continue meanwhile, so the loop takes about as long as
    // the slowest run.
    const BinaryRun r = runs[i].get();
    EXPECT_EQ(r.status, cases[i].status) << r.output.substr(0, 2000);
    if (cases[i].line.empty()) {
      EXPECT_EQ(r.output, "");
    } else {
      EXPECT_EQ(occurrences(r.output, cases[i].line), 1u) << r.output.substr(0, 2000);
      // A single newline in the whole output means that nothing follows or precedes the expected
      // line, such as a second report of the same mistake by another reader of the file.
      EXPECT_EQ(occurrences(r.output, "\n"), 1u) << r.output.substr(0, 2000);
    }
    if (!cases[i].absent.empty()) {
      EXPECT_EQ(r.output.find(cases[i].absent), std::string::npos) << r.output;
    }
    auto after = snapshot(copies[i]->dir);
    after.erase("shape.png");  // what the case captures
    EXPECT_EQ(after, before[i]) << "a data file was touched";
  }
}

// The binary run directly (no shell), so that its pid is known before it starts: `before`
// runs with it (to plant what the run must not follow) and `env` is set in its environment
// (a null value unsets). Killed after 60 s so that a hang fails the case.
BinaryRun spawnBinary(const fs::path& dir, const std::vector<std::string>& args,
                      const std::map<std::string, const char*>& env = {},
                      const std::function<void(pid_t)>& before = {}) {
  // `out` carries the child's stdout and stderr to the parent. `go` holds the child back between
  // fork and exec until the parent sends one byte.
  int out[2], go[2];
  BinaryRun r{-1, ""};
  if (::pipe(out) != 0 || ::pipe(go) != 0) return r;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("CT_DATA_DIR", dir.c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    // Appends to options already set by the environment instead of replacing them, as the shell
    // expansion in runBinary does.
    const char* lsan = std::getenv("LSAN_OPTIONS");
    ::setenv("LSAN_OPTIONS", ((lsan && *lsan ? std::string(lsan) + ":" : "") + "print_suppressions=0").c_str(), 1);
    // Comes after the settings above, so a case can override or unset those too.
    for (auto& [k, v] : env) v ? ::setenv(k.c_str(), v, 1) : ::unsetenv(k.c_str());
    ::dup2(out[1], 1);
    ::dup2(out[1], 2);
    ::close(out[0]);
    ::close(go[1]);
    char c;
    // Without the byte the parent has gone and read returns 0, because the child closed its own
    // copy of the writing end; otherwise it would wait on itself forever. _exit skips the exit
    // handlers and the buffered output inherited from the test process, which would otherwise be
    // run and printed a second time.
    if (::read(go[0], &c, 1) != 1) ::_exit(127);
    // execv takes the program's own name as the first argument and needs a null pointer after the
    // last. The strings are not modified; the casts just satisfy its signature.
    std::vector<char*> argv{const_cast<char*>(CT_BINARY)};
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(CT_BINARY, argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(go[0]);
  // The child is still waiting on `go`, so its pid is known while the binary has not begun. What
  // is planted here is in place before the binary can look.
  if (before) before(pid);
  (void)!::write(go[1], "g", 1);
  ::close(go[1]);
  // One deadline for the whole run, not per read, so a binary that keeps printing is stopped as
  // well. The steady clock does not jump when the system time is set.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  char buf[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{out[0], POLLIN, 0};
    // poll gives 0 when the time is up and a negative value on error; the child is killed in both
    // cases, so the waitpid below cannot wait for one that hangs.
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
      ::kill(pid, SIGKILL);
      break;
    }
    const ssize_t n = ::read(out[0], buf, sizeof buf);
    // 0 is the end of the output, reached once all writing ends are closed. The parent closed its
    // own copy above; had it not, this would not come before the deadline.
    if (n <= 0) break;
    r.output.append(buf, static_cast<size_t>(n));
  }
  ::close(out[0]);
  int st = 0;
  ::waitpid(pid, &st, 0);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  return r;
}

// A scenario that sets `count` keys "<prefix><i>".
std::string settingKeys(const std::string& prefix, int count) {
  // The value repeats the number: prefix "A" and count 300 give A0 "0" up to A299 "299", so a
  // reader can check a value from its key.
  std::string s;
  for (int i = 0; i < count; ++i) s += "setting " + prefix + std::to_string(i) + " \"" + std::to_string(i) + "\"\n";
  return s;
}

// The user's side: what --settings names and where a headless run keeps its settings. Each case
// gives its exit status and its line once and leaves the folder it is given (`outside`) as it
// was, but for what the case expects to change there.
TEST(HostileUserFiles, EachGivesItsLineAndTouchesNothingElse) {
  // One copy serves all cases, because they use it just as the data folder. What a case breaks
  // lies in a folder of its own, and the cases run one after another.
  DataCopy d;
  struct Case {
    const char* name;
    // Makes what the case needs under `dir`; returns false (with a message) when it cannot here.
    std::function<bool(const fs::path& dir)> prepare;
    std::function<BinaryRun(const fs::path& dir)> run;
    int status;
    std::string line;  // expected exactly once; "" for no output at all
    // Takes the place of the comparison of snapshots, so a case that sets it must check by itself
    // that nothing else was harmed.
    std::function<void(const fs::path& dir, const BinaryRun&)> after = {};  // more checks
  };
  // Kept in the data copy and not in a case's folder, so that folder holds nothing but what the
  // case itself put there.
  const fs::path german = d.dir / "german.scn";
  writeFile(german, "setting Language \"German\"\nexpect setting Language \"German\"\n");
  auto run = [&](const std::string& settings, const fs::path& script = {}) {
    // The inner lambda copies `settings` and `script`, which are gone once `run` returns, and
    // refers to `d`, which lives as long as the test.
    return [&d, settings, script, german](const fs::path& dir) {
      // An absolute path on the right of "/" replaces the left side, so `script` may be a name
      // inside `dir` or a full path; the case of two instances passes full ones.
      return spawnBinary(d.dir, {"--headless", "--script", (script.empty() ? german : dir / script).string(), "--settings",
                                 (dir / settings).string()});
    };
  };
  const std::string notRegular = ": is not a regular file; settings are kept only in a regular file";
  const Case cases[] = {
      {"a device node in its place",
       [](const fs::path& dir) {
         // Device 1, 3 is /dev/null on Linux. Making a node needs privileges that a normal user
         // lacks, so a refusal skips the case instead of failing it.
         if (::mknod((dir / "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0) return true;
         std::printf("[ SKIPPED  ] a device node: mknod is not permitted here (%s)\n", std::strerror(errno));
         return false;
       },
       run("null"), 2, "/null" + notRegular},
      {"a FIFO", [](const fs::path& dir) { return ::mkfifo((dir / "fifo").c_str(), 0600) == 0; }, run("fifo"), 2,
       "/fifo" + notRegular},
      {"a socket",
       [](const fs::path& dir) {
         // bind is what creates the socket's entry in the folder, and the entry stays there after
         // close.
         const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un a{};
         a.sun_family = AF_UNIX;
         std::snprintf(a.sun_path, sizeof a.sun_path, "%s", (dir / "sock").c_str());
         const bool ok = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
         ::close(s);
         return ok;
       },
       run("sock"), 2, "/sock" + notRegular},
      {"a folder", [](const fs::path& dir) { return fs::create_directory(dir / "folder"); }, run("folder"), 2,
       "/folder" + notRegular},
      {"a link to a FIFO",
       [](const fs::path& dir) {
         // The link may be made before its target exists. The expected text stops at "(a link to "
         // because what follows depends on the folder's random name.
         fs::create_symlink(dir / "fifo", dir / "link.json");
         return ::mkfifo((dir / "fifo").c_str(), 0600) == 0;
       },
       run("link.json"), 2, "/link.json (a link to "},
      {"a link planted where a headless run keeps its settings",
       [](const fs::path& dir) {
         writeFile(dir / "victim", "keep me\n");
         return true;
       },
       [&](const fs::path& dir) {
         // The name the run would pick if it kept its settings at a guessable place.
         return spawnBinary(d.dir, {"--headless", "--script", german.string()}, {{"TMPDIR", dir.c_str()}}, [&](pid_t pid) {
           // Needs the pid, which is why it is passed as `before`. A run that wrote its settings
           // to this name would go through the link and overwrite the victim.
           fs::create_symlink(dir / "victim", dir / ("careertests-" + std::to_string(pid) + ".json"));
         });
       },
       0, "",
       [](const fs::path& dir, const BinaryRun&) {
         EXPECT_EQ(readFile(dir / "victim"), "keep me\n");
         size_t entries = 0;
         // Skips the planted link, which leaves the victim as the one entry. A temporary folder
         // left behind by the run would make it 2.
         for (auto& e : fs::directory_iterator(dir)) entries += !e.is_symlink();
         EXPECT_EQ(entries, 1u) << "the private folder is removed at exit";
       }},
      {"TMPDIR missing", [](const fs::path&) { return true; },
       [&](const fs::path& dir) {
         // The path does not exist, and the comparison of snapshots afterwards shows that the run
         // did not create it either.
         return spawnBinary(d.dir, {"--headless", "--script", german.string()}, {{"TMPDIR", (dir / "gone").c_str()}});
       },
       2, "careertests: no temporary folder for the run's settings (TMPDIR: No such file or directory); name a "
          "settings file with --settings"},
      {"TMPDIR a file", [](const fs::path& dir) { writeFile(dir / "file", "x"); return true; },
       [&](const fs::path& dir) {
         return spawnBinary(d.dir, {"--headless", "--script", german.string()}, {{"TMPDIR", (dir / "file").c_str()}});
       },
       2, "careertests: no temporary folder for the run's settings (TMPDIR: Not a directory); name a settings "
          "file with --settings"},
      {"two instances on one file keep each other's changes",
       [&](const fs::path& dir) {
         writeFile(dir / "a.scn", settingKeys("A", 300));
         writeFile(dir / "b.scn", settingKeys("B", 300));
         return true;
       },
       [&](const fs::path& dir) {
         // The first instance runs in its own thread while the second runs in this one, so that
         // their writes to the same file interleave.
         auto a = std::async(std::launch::async, run("settings.json", dir / "a.scn"), dir);
         BinaryRun b = run("settings.json", dir / "b.scn")(dir);
         BinaryRun r = a.get();
         // The higher status is kept, so an error exit of either instance is not hidden by the
         // other's 0.
         r.status = std::max(r.status, b.status);
         r.output += b.output;
         return r;
       },
       0, "",
       [](const fs::path& dir, const BinaryRun&) {
         const Json doc = readJsonFile((dir / "settings.json").string());
         // 300 keys from each side. If an instance saved just the settings it knew from its start,
         // it would wipe out keys the other had stored since.
         EXPECT_EQ(doc.size(), 600u);
         EXPECT_EQ(doc.value("A299", ""), "299");
         EXPECT_EQ(doc.value("B299", ""), "299");
       }},
      {"a value that would make the file too large is not stored",
       [](const fs::path& dir) {
         // 1,100,000 characters exceed 1 MiB (1,048,576 bytes), yet the script stays below its own
         // limit of 8 MiB. The two expectations show that the refused value is dropped while the
         // change before it is kept.
         writeFile(dir / "big.scn", "setting Language \"Polish\"\nsetting Notes \"" + std::string(1100000, 'x') +
                                        "\"\nexpect setting Notes \"\"\nexpect setting Language \"Polish\"\n");
         writeFile(dir / "settings.json", "{\n  \"Language\": \"German\"\n}\n");
         return true;
       },
       [&](const fs::path& dir) {
         BinaryRun r = run("settings.json", dir / "big.scn")(dir);
         // Runs german.scn, which sets Language back from Polish to German. That is why the file
         // can end byte for byte as it began.
         BinaryRun again = run("settings.json")(dir);  // the next start keeps the file
         r.output += again.output;
         r.status = std::max(r.status, again.status);
         return r;
       },
       0, "settings.json: the settings would be larger than 1 MiB, which the next start would refuse; the change is not stored",
       [](const fs::path& dir, const BinaryRun&) {
         // Had the oversized value been written, the second start would have refused the file and
         // this text would not be the result of one plain change.
         EXPECT_EQ(readFile(dir / "settings.json"), "{\n  \"Language\": \"German\"\n}\n");
       }},
      {"a script that is a device", [](const fs::path&) { return true; },
       [&](const fs::path& dir) {
         // The comparison afterwards also shows that s.json was not created: the script is refused
         // before settings are written.
         return spawnBinary(d.dir, {"--headless", "--script", "/dev/zero", "--settings", (dir / "s.json").string()});
       },
       2, "/dev/zero: is not a regular file"},
      {"a script of 6 GiB",
       [](const fs::path& dir) {
         writeFile(dir / "huge.scn", "#");
         return ::truncate((dir / "huge.scn").c_str(), off_t(6) << 30) == 0;
       },
       run("s.json", "huge.scn"), 2, "huge.scn: is larger than 8 MiB"},
      {"a link planted at a capture's temporary name",
       [](const fs::path& dir) {
         writeFile(dir / "victim", "keep me\n");
         writeFile(dir / "capture.scn", "start MenuScreen\ncapture " + (dir / "shot.png").string() + "\n");
         // A capture that opened this name for writing as it stands would follow the link and
         // write the picture into the victim.
         fs::create_symlink(dir / "victim", dir / "shot.png.part");
         return true;
       },
       run("settings.json", "capture.scn"), 0, "",
       [](const fs::path& dir, const BinaryRun&) {
         EXPECT_EQ(readFile(dir / "victim"), "keep me\n");
         // symlink_status looks at the entry itself: renaming the planted link into place would
         // leave a link here, not a file.
         EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "shot.png")));
         // In a PNG's signature the letters "PNG" are bytes 1 to 3, after one byte that is not
         // ASCII.
         EXPECT_EQ(readFile(dir / "shot.png").substr(1, 3), "PNG");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char tmpl[] = "/tmp/careertests-outside-XXXXXX";
    const fs::path dir = ::mkdtemp(tmpl);
    // A case whose preparation is not possible on this machine is left out without a failure; its
    // folder is still removed below.
    if (c.prepare(dir)) {
      const auto before = snapshot(dir);
      const BinaryRun r = c.run(dir);
      EXPECT_EQ(r.status, c.status) << r.output.substr(0, 2000);
      if (c.line.empty()) {
        EXPECT_EQ(r.output, "");
      } else {
        // The number of lines is not checked here, unlike in the table of data files.
        EXPECT_EQ(occurrences(r.output, c.line), 1u) << r.output.substr(0, 2000);
      }
      if (c.after) {
        c.after(dir, r);
      } else {
        EXPECT_EQ(snapshot(dir), before);
      }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
}

// A settings file of 90,000 keys (just under the cap) starts about as fast as a small one.
TEST(HostileUserFiles, ManyKeysStartAsFastAsFew) {
  DataCopy d;
  std::string many = "{";
  // Keys 10000 to 99999 are distinct and of equal length, so an entry with its comma takes 11
  // bytes and the file 90,000 x 11 + 1 = 990,001, just below 1,048,576.
  for (int i = 0; i < 90000; ++i) many += (i ? ",\"" : "\"") + std::to_string(10000 + i) + "\":\"\"";
  many += "}";
  // Beyond the cap the file would be set aside at start, and the timing would no longer measure
  // the reading of many keys.
  ASSERT_LT(many.size(), size_t(1) << 20);
  d.write("many.json", many);
  d.write("few.json", "{\"Language\": \"German\"}");
  // 99999 is the last key of the large file and has an empty value. The small file lacks it, and a
  // setting that is not there reads as "" too, so one script serves both.
  d.write("start.scn", "expect setting 99999 \"\"\n");
  // The fastest of a few runs each, taken in turn, so that a busy machine slows both alike.
  auto once = [&](const char* settings) {
    // Measures the whole life of the process, so both figures include the same cost of starting
    // and loading the data.
    const auto t0 = std::chrono::steady_clock::now();
    const BinaryRun r = spawnBinary(d.dir, {"--headless", "--script", (d.dir / "start.scn").string(), "--settings",
                                            (d.dir / settings).string()});
    EXPECT_EQ(r.status, 0) << r.output;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  };
  double few = 1e9, manyKeys = 1e9;
  for (int i = 0; i < 5; ++i) {
    few = std::min(few, once("few.json"));
    manyKeys = std::min(manyKeys, once("many.json"));
  }
  // A reader slower than linear takes tens of seconds here; a run under half a second counts as
  // fast whatever the small one took, so a machine busy with other tests does not fail it.
  EXPECT_LT(manyKeys, std::max(5 * few, 0.5)) << "90,000 keys: " << manyKeys << " s; one key: " << few << " s";
}

// The settings file at start: a huge one is kept aside like a corrupt one, temporary files of
// writers that died are removed, a link stays a link.
TEST(HostileFiles, SettingsFileAtStart) {
  // The three steps share one settings file and build on each other: the file written in the first
  // is the valid one that the second and third start from.
  DataCopy d;
  // A folder of its own, so the count of files set aside below sees nothing but settings files.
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
  // rfind with position 0 can match at the start alone, so this tests for the prefix; the name's
  // ending varies.
  for (auto& e : fs::directory_iterator(cfg)) aside += e.path().filename().string().rfind("settings.json.corrupt-", 0) == 0;
  EXPECT_EQ(aside, 1);
  EXPECT_NE(readFile(cfg / "settings.json").find("German"), std::string::npos);

  // A writer that is gone left its temporary file; one of a live process is left alone.
  const pid_t dead = ::fork();
  // _exit leaves the child without running the test program's exit handlers. The waitpid after it
  // matters as well: until it is reaped, an ended child still holds its pid and would look alive.
  if (dead == 0) ::_exit(0);
  ::waitpid(dead, nullptr, 0);
  const fs::path stale = cfg / ("settings.json.tmp-" + std::to_string(dead));
  // The test's own pid, which belongs to a live process for as long as the check runs.
  const fs::path live = cfg / ("settings.json.tmp-" + std::to_string(::getpid()));
  writeFile(stale, "{\"Lang");
  writeFile(live, "{\"Lang");
  r = runBinary(d.dir, args + (cfg / "settings.json").string());
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(live));

  // A link keeps being a link; the target gets the new settings.
  fs::create_symlink(cfg / "settings.json", cfg / "link.json");
  // A value other than the German already stored, so finding it shows that this run wrote the
  // file.
  d.write("set.scn", "setting Language \"Polish\"\n");
  r = runBinary(d.dir, args + (cfg / "link.json").string());
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(fs::is_symlink(cfg / "link.json"));
  // Read by its real name and not through the link, which shows that the new settings reached the
  // target.
  EXPECT_NE(readFile(cfg / "settings.json").find("Polish"), std::string::npos);
}

// A screen that exists but cannot load: its errors once, the app stays where it was, and the
// file is not read again (a fixed file does not help until the next run).
TEST(HostileFiles, TargetThatCannotLoadIsReportedOnceAndTheScreenStays) {
  testing::TempData d;
  // The fade is transparent at first and leads to Broken, whose component class does not exist, so
  // the change of screen begins and then fails while loading.
  d.writeScreen("Main", R"({"objects": {"Fade": {"image": {"color": [0, 0, 0, 0]},
      "components": {"BackScene": {"NameScene": "Broken", "fadeSpeed": 100}}}}})");
  d.writeScreen("Broken", R"({"objects": {"X": {"components": {"NoSuchClass": {}}}}})");
  testing::TestApp app(d.dir());
  ::testing::internal::CaptureStderr();
  std::string msg;
  // The black of the fade is lifted again: the user sees the screen, not a black one.
  EXPECT_EQ(app.run("start Main\nback\nframes 30\nexpect screen Main\nexpect color Fade 0 0 0 0\n", &msg), 0)
      << msg;
  // Broken is now valid. The same app goes on running, and staying on Main shows that the earlier
  // failure is remembered.
  d.writeScreen("Broken", R"({"objects": {}})");
  EXPECT_EQ(app.run("frames 5\nexpect screen Main\n", &msg), 0) << msg;
  // The capture spans both runs, so the count of one below also rules out a second report after
  // the file was repaired.
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(occurrences(err, "screens/Broken.json: object 'X': unknown component class 'NoSuchClass'"), 1u) << err;
}

// The window app where no display answers: one line naming the display it tried and pointing
// to --headless, exit 1 at once, and the settings untouched (no first-launch values written).
// At once even while the fonts are still being looked up: here fontconfig never answers, its
// configuration a FIFO that nobody writes.
TEST(NoDisplay, TheWindowAppSaysWhichDisplayItTriedAndExitsOne) {
  struct Case {
    // Arguments for the env command. Its options come before assignments, so the -u parts stand
    // first in each text.
    const char* environment;
    const char* named;
    bool fontsNeverAnswer;
  } cases[] = {
      {"-u WAYLAND_DISPLAY DISPLAY=:99999", "DISPLAY=:99999", false},
      {"-u DISPLAY WAYLAND_DISPLAY=careertests-none-0", "WAYLAND_DISPLAY=careertests-none-0", false},
      {"-u DISPLAY -u WAYLAND_DISPLAY", "DISPLAY not set", false},
      {"-u DISPLAY -u WAYLAND_DISPLAY", "DISPLAY not set", true},
  };
  for (const Case& c : cases) {
    // Serves as XDG_CONFIG_HOME and is new for each case, so a careertests folder found in it at
    // the end can only come from this app.
    testing::TempData home;
    std::string fonts;
    if (c.fontsNeverAnswer) {
      const fs::path fifo = fs::path(home.dir()) / "fonts.conf";
      ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
      fonts = " FONTCONFIG_FILE='" + fifo.string() + "'";
    }
    // Not the tests' dummy driver: the app chooses its own, as it does for a user.
    const std::string cmd = "env -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR " + std::string(c.environment) + fonts +
                            " XDG_CONFIG_HOME='" + home.dir() + "' CT_DATA_DIR='" CT_SOURCE_DIR
                            "' timeout -s KILL 20 '" CT_BINARY "' 2>&1";
    // "At once" is the fastest of up to three runs: a machine busy with other tests can slow
    // one start, while an app that waits for something is slow every time.
    std::string out;
    int st = 0;
    double seconds = 1e9;
    // Ends at the first run below one second; a slow app is tried three times and its best time is
    // judged.
    for (int run = 0; run < 3 && seconds >= 1.0; ++run) {
      const auto start = std::chrono::steady_clock::now();
      FILE* p = ::popen(cmd.c_str(), "r");
      ASSERT_NE(p, nullptr);
      // Only the last run's output is kept, since the checks below count its lines.
      out.clear();
      char buf[4096];
      for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
      st = ::pclose(p);
      seconds = std::min(seconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      ASSERT_TRUE(WIFEXITED(st)) << c.environment << ": killed, ran on invisibly";
    }
    EXPECT_EQ(WEXITSTATUS(st), 1) << c.environment << "\n" << out;
    EXPECT_LT(seconds, 1.0) << c.environment;
    EXPECT_EQ(occurrences(out, "\n"), 1u) << c.environment << "\n" << out;
    // rfind from position 0 finds the text at the very start or not at all, so the line must begin
    // with the program's name.
    EXPECT_EQ(out.rfind("careertests: ", 0), 0u) << out;
    EXPECT_NE(out.find(c.named), std::string::npos) << out;
    EXPECT_NE(out.find("--headless"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(fs::path(home.dir()) / "careertests")) << c.environment;
  }
}

}  // namespace
}  // namespace ct
