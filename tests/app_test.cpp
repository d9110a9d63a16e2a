// The command line: every form the parser reads or refuses, and a few through the real binary.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/command_line.h"

namespace ct {

// gtest finds PrintTo through the namespace of its argument, so this stands in ct itself and not
// in the unnamed namespace below. A failed comparison then prints the fields by name.
void PrintTo(const CommandLine& c, std::ostream* os) {
  *os << "{action " << static_cast<int>(c.action) << ", screen '" << c.screen << "', settings '" << c.settings
      << "', script '" << c.script << "', headless " << c.headless << "}";
}

namespace {

namespace fs = std::filesystem;

TEST(CommandLineParser, ReadsEachFormAndRefusesWithOneLine) {
  struct Case {
    std::vector<std::string> args;
    CommandLine expected;
    std::string error;  // the whole line; empty when the arguments are read
  };
  // Every field but the action has a default, so a row of the table spells out only what its
  // arguments change.
  const auto line = [](Action action, std::string screen = "", std::string settings = "", std::string script = "",
                       bool headless = false) { return CommandLine{action, screen, settings, script, headless}; };
  const auto run = [&](std::string screen, std::string settings = "", std::string script = "", bool headless = false) {
    return line(Action::Run, screen, settings, script, headless);
  };
  const CommandLine check = line(Action::Check), help = line(Action::Help);
  // The rows fix the parsing rules. Only the first '=' splits, so "--screen=a=b" gives "a=b". An
  // option that needs a value takes the next argument whatever it looks like, so "--screen
  // --headless" names a screen. A later value replaces an earlier one. Help and version end the
  // reading where they stand: "--check --help extra" is help, but "--bogus --help" is refused,
  // because the unknown option comes first.
  const Case cases[] = {
      {{}, run(""), ""},
      {{"--screen", "MenuScreen"}, run("MenuScreen"), ""},
      {{"--screen=MenuScreen"}, run("MenuScreen"), ""},
      {{"--screen=a=b"}, run("a=b"), ""},
      {{"--screen="}, run(""), ""},
      {{"--screen", "--headless"}, run("--headless"), ""},
      {{"--screen", "A", "--screen=B"}, run("B"), ""},
      {{"--settings", "s.json", "--headless", "--script", "x.scn"}, run("", "s.json", "x.scn", true), ""},
      {{"--settings=s.json", "--script=x.scn", "--headless"}, run("", "s.json", "x.scn", true), ""},
      {{"--check"}, check, ""},
      {{"--check", "--check"}, check, ""},
      {{"--list-screens"}, line(Action::ListScreens), ""},
      {{"--script", "x.scn", "--check"}, line(Action::Check, "", "", "x.scn"), ""},
      {{"-h"}, help, ""},
      {{"--check", "--help", "extra"}, help, ""},
      {{"--version", "--bogus"}, line(Action::Version), ""},
      {{"--bogus"}, {}, "careertests: unknown option '--bogus' (see --help)"},
      {{"--bogus=1"}, {}, "careertests: unknown option '--bogus' (see --help)"},
      {{"-x"}, {}, "careertests: unknown option '-x' (see --help)"},
      {{"--"}, {}, "careertests: unknown option '--' (see --help)"},
      {{"--bogus", "--help"}, {}, "careertests: unknown option '--bogus' (see --help)"},
      {{"--screen"}, {}, "careertests: --screen needs a value (see --help)"},
      {{"--headless", "--script"}, {}, "careertests: --script needs a value (see --help)"},
      {{"--check=yes"}, {}, "careertests: --check takes no value (see --help)"},
      {{"--headless=1", "--script=x.scn"}, {}, "careertests: --headless takes no value (see --help)"},
      {{"--help="}, {}, "careertests: --help takes no value (see --help)"},
      {{"--check", "extra"}, {}, "careertests: extra argument 'extra' (see --help)"},
      {{"-"}, {}, "careertests: extra argument '-' (see --help)"},
      {{"--list-screens", "--check"}, {}, "careertests: --list-screens and --check cannot be used together (see --help)"},
      {{"--script", "x.scn"}, {}, "careertests: --script runs headless; add --headless"},
      {{"--headless", "--script="}, {}, "careertests: --headless needs --script FILE"},
  };
  for (const Case& c : cases) {
    std::string args;
    for (auto& a : c.args) args += " '" + a + "'";
    const auto parsed = parseCommandLine(c.args);
    if (c.error.empty()) {
      // ASSERT leaves the test here, because std::get on the wrong alternative below would throw.
      // The message part runs only on failure, when the result does hold a UsageError.
      ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed)) << args << ": " << std::get<UsageError>(parsed).message;
      EXPECT_EQ(std::get<CommandLine>(parsed), c.expected) << args;
    } else {
      ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << args;
      EXPECT_EQ(std::get<UsageError>(parsed).message, c.error) << args;
      EXPECT_EQ(std::get<UsageError>(parsed).status, 2) << args;
    }
  }
}

// What one run of the binary left behind. A status of -1 means the shell could not be started.
struct BinaryRun {
  int status;
  std::string out, err;  // first line of each
  std::string wholeErr;
};

// Without a newline find gives npos and substr returns the whole text, so an empty output gives an
// empty line.
std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// `env` is a list of NAME=VALUE for the binary alone.
BinaryRun runBinary(const std::string& env, const std::string& args) {
  // The process id keeps test processes that run at the same time from writing to each other's
  // file.
  const fs::path errFile = fs::temp_directory_path() / ("careertests-app-test-" + std::to_string(::getpid()));
  // popen hands back standard output only, so the error stream goes to a file. The assignments in
  // front apply to this one command, and timeout kills a binary that hangs for 60 seconds.
  const std::string cmd = env + " SDL_VIDEODRIVER=dummy timeout -s KILL 60 '" CT_BINARY "' " + args + " 2>'" +
                          errFile.string() + "'";
  BinaryRun r{-1, "", "", ""};
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  std::string out;
  char buf[4096];
  // Reads to the end of the output before pclose, so the binary cannot block on a full pipe while
  // it is being waited for.
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  const int st = ::pclose(p);
  // A death by signal is mapped the way a shell does it: signal 9 gives 128 + 9 = 137, which no
  // row expects.
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  std::stringstream err;
  // An empty file inserts nothing and only sets the stream's fail bit; str() below still returns
  // an empty text.
  err << std::ifstream(errFile).rdbuf();
  fs::remove(errFile);
  r.out = firstLine(out);
  r.wholeErr = err.str();
  r.err = firstLine(r.wholeErr);
  return r;
}

TEST(CommandLineBinary, ExitStatusAndFirstLine) {
  struct Case {
    std::string args;
    int status;
    std::string out, err;
    std::string env = "";
  };
  const std::string demo = CT_SOURCE_DIR "/tests/scenarios/demo.scn";
  const Case cases[] = {
      {"--help", 0, "Usage: careertests [OPTION]...", ""},
      {"--version", 0, "careertests " CT_VERSION, ""},
      {"--list-screens", 0, "Demo", ""},
      {"--headless --script=" + demo, 0, "", ""},
      {"--headless --script=" + demo + " extra", 2, "", "careertests: extra argument 'extra' (see --help)"},
      {"--check extra", 2, "", "careertests: extra argument 'extra' (see --help)"},
      {"--list-screens=all", 2, "", "careertests: --list-screens takes no value (see --help)"},
      {"--bogus", 2, "", "careertests: unknown option '--bogus' (see --help)"},
      {"--settings", 2, "", "careertests: --settings needs a value (see --help)"},
      {"--headless --script " + demo, 2, "",
       "careertests: no temporary folder for the run's settings (TMPDIR: No such file or directory); name a "
       "settings file with --settings",
       "TMPDIR=/nonexistent"},
  };
  // Both first lines are compared in each row, so a successful run must also leave the first error
  // line empty, and a refused one must print nothing on standard output.
  for (const Case& c : cases) {
    const BinaryRun r = runBinary(c.env, c.args);
    EXPECT_EQ(r.status, c.status) << c.env << " " << c.args;
    EXPECT_EQ(r.out, c.out) << c.env << " " << c.args;
    EXPECT_EQ(r.err, c.err) << c.env << " " << c.args;
  }
}

// The fonts are looked up on a thread of their own while the run goes on; the line that names
// the missing ones still comes once and whole, however soon the run ends.
TEST(CommandLineBinary, MissingFontsAreNamedOnceInAHeadlessRun) {
  const BinaryRun r = runBinary("FONTCONFIG_FILE='" CT_SOURCE_DIR "/tests/fixtures/no_fonts.conf'",
                                "--headless --script '" CT_SOURCE_DIR "/tests/scenarios/demo.scn'");
  EXPECT_EQ(r.status, 0);
  // The whole error stream is compared, not its first line, so a repeated, cut or additional line
  // fails the test.
  EXPECT_EQ(r.wholeErr,
            "fonts: not installed: Noto Sans, Noto Sans Arabic, Noto Sans Devanagari, Noto Sans Thai, Noto Sans CJK JP, "
            "Noto Sans CJK KR, Noto Sans CJK SC, DejaVu Sans; their text is drawn in the next font of the chain or not at "
            "all (Debian: fonts-noto-core fonts-noto-cjk fonts-dejavu-core)\n");
}

}  // namespace
}  // namespace ct
