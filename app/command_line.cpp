/*
 * Matches the arguments one at a time against a table of options and returns either a filled
 * CommandLine or the first error met. A table row tells, through a member pointer or an action,
 * what its option changes, so a plain value or flag needs no branch of its own. Rules that join
 * two options wait until the loop is done, because options may come in any order. Nothing is
 * printed or run here: the texts go back to the caller.
 */
#include "app/command_line.h"

#include <algorithm>

namespace ct {

namespace {

// An option takes a value into a field, sets a flag, or names what the run does.
struct Option {
  const char* name;
  // The parser tests value first, then flag, and falls back to action, so a row sets just one of
  // the three.
  std::string CommandLine::*value = nullptr;
  bool CommandLine::*flag = nullptr;
  Action action = Action::Run;
};

// A new row also needs its line in helpText, which is written by hand and not built from this
// table.
const Option kOptions[] = {
    {.name = "--screen", .value = &CommandLine::screen},
    {.name = "--settings", .value = &CommandLine::settings},
    {.name = "--script", .value = &CommandLine::script},
    {.name = "--headless", .flag = &CommandLine::headless},
    {.name = "--check", .action = Action::Check},
    {.name = "--list-screens", .action = Action::ListScreens},
    {.name = "-h", .action = Action::Help},
    {.name = "--help", .action = Action::Help},
    {.name = "--version", .action = Action::Version},
};

// Only the message is given, so the status stays at UsageError's default of 2.
UsageError usage(const std::string& what) { return {"careertests: " + what + " (see --help)"}; }

}  // namespace

std::variant<CommandLine, UsageError> parseCommandLine(const std::vector<std::string>& args) {
  CommandLine c;
  std::string actionName;  // the option that chose c.action
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!arg.starts_with("-") || arg == "-") return usage("extra argument '" + arg + "'");
    // Only long options split at '='. For "--screen=Demo" eq is 8 and the name is "--screen";
    // without '=' eq is npos and substr keeps the whole argument, so "-h=1" is looked up as it
    // stands and is unknown.
    const size_t eq = arg.starts_with("--") ? arg.find('=') : std::string::npos;
    const std::string name = arg.substr(0, eq);
    const Option* o = std::find_if(std::begin(kOptions), std::end(kOptions), [&](const Option& k) { return name == k.name; });
    if (o == std::end(kOptions)) return usage("unknown option '" + name + "'");
    if (o->value) {
      // The first '=' splits, so "--settings=a=b" stores "a=b". An empty value is accepted here
      // and then counts as not given.
      if (eq != std::string::npos) c.*o->value = arg.substr(eq + 1);
      else if (i + 1 < args.size()) c.*o->value = args[++i];
      else return usage(name + " needs a value");
      continue;
    }
    if (eq != std::string::npos) return usage(name + " takes no value");
    if (o->flag) {
      c.*o->flag = true;
    } else if (o->action == Action::Help || o->action == Action::Version) {
      // Returns past the checks below the loop, so "--headless --help" shows the help although
      // --headless alone is refused. An error in an earlier argument has already ended the
      // reading.
      c.action = o->action;
      return c;
    } else if (c.action != Action::Run && c.action != o->action) {
      // "--check --list-screens" stops here, while "--check --check" passes because the action is
      // the same.
      return usage(actionName + " and " + name + " cannot be used together");
    } else {
      c.action = o->action;
      actionName = name;
    }
  }
  // Both pairing checks apply to Action::Run alone, as the other actions ignore these fields:
  // "--check --script F" is accepted.
  if (c.action == Action::Run && !c.script.empty() && !c.headless)
    return UsageError{"careertests: --script runs headless; add --headless"};
  if (c.action == Action::Run && c.headless && c.script.empty())
    return UsageError{"careertests: --headless needs --script FILE"};
  return c;
}

// The string is built on the first call, and each caller gets a reference to that same one.
const std::string& helpText() {
  // Says the same as app/careertests.1.
  static const std::string text =
      "Usage: careertests [OPTION]...\n"
      "Career-aptitude tests in 32 languages. Without options, open the app's window\n"
      "on the first screen that screens/app.json names.\n"
      "\n"
      "  --screen=NAME     start on the screen NAME\n"
      "  --settings=FILE   keep the settings in FILE (default: see XDG_CONFIG_HOME;\n"
      "                      with --headless, a temporary file, removed at the end)\n"
      "  --headless        run without a window; needs --script\n"
      "  --script=FILE     run the scenario FILE (only with --headless)\n"
      "  --check           validate every screen and content file, one line a problem\n"
      "  --list-screens    list the screens, one name a line\n"
      "  -h, --help        display this help and exit\n"
      "  --version         output version information and exit\n"
      "\n"
      "A value may also be the next argument (--screen NAME); of a repeated option\n"
      "the last counts. --check and --list-screens ignore --screen, --settings,\n"
      "--headless and --script.\n"
      "\n"
      "The data folder (screens/, content/, assets/) is $CT_DATA_DIR, or else the\n"
      "first that holds screens/app.json of: the binary's folder, ../share/careertests\n"
      "beside it, the source tree of a build's binary, careertests/ under\n"
      "$XDG_DATA_HOME and under each of $XDG_DATA_DIRS.\n"
      "\n"
      "Environment:\n"
      "  CT_DATA_DIR       the data folder to use\n"
      "  XDG_DATA_HOME     user data folders (default ~/.local/share)\n"
      "  XDG_DATA_DIRS     system data folders (default /usr/local/share:/usr/share)\n"
      "  XDG_CONFIG_HOME   holds careertests/settings.json (default ~/.config)\n"
      "  HOME              the base of the defaults above\n"
      "  TMPDIR            holds a headless run's temporary settings (default /tmp)\n"
      "  LANGUAGE, LC_ALL, LC_MESSAGES, LANG\n"
      "                    the language the language screen starts on (window only)\n"
      "  SDL_VIDEODRIVER   SDL's video driver for the window (dummy: no display)\n"
      "\n"
      "Exit status:\n"
      "  0  success: the window was closed, every expectation of the scenario held,\n"
      "       or --check found no problem\n"
      "  1  an expectation of the scenario failed, or --check found problems\n"
      "  2  a wrong command line, no data folder or temporary folder, errors in\n"
      "       screens/app.json or in the scenario file, no window could be opened,\n"
      "       or the first screen cannot load\n";
  return text;
}

// Starting from a std::string makes + join text; two plain literals cannot be added.
std::string versionText() { return std::string("careertests ") + CT_VERSION + "\n"; }

}  // namespace ct
