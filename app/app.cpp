#include "app/app.h"


#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <thread>

#include "app/command_line.h"
#include "app/data_location.h"
#include "catalogue/house_ad_content.h"
#include "catalogue/register_types.h"
#include "core/private_files.h"
#include "engine/register_types.h"
#include "localization/han_face.h"
#include "localization/register_types.h"
#include "localization/string_catalog.h"
#include "localization/ui_text_table.h"
#include "data/data_folder.h"
#include "text/fonts.h"
#include "text/fribidi_shaper.h"
#include "data/json_file.h"
#include "runtime/register_types.h"
#include "runtime/runtime.h"
#include "runtime/scenario.h"
#include "data/screen_loader.h"
#include "sdl/label_heights.h"
#include "sdl/sdl_front_end.h"
#include "sdl/sdl_services.h"
#include "data/settings_store.h"
#include "shell/register_types.h"

namespace ct {

namespace fs = std::filesystem;

void registerAllTypes(ClassRegistry& registry) {
  register_runtime_types(registry);
  register_localization_types(registry);
  register_shell_types(registry);
  register_engine_types(registry);
  register_catalogue_types(registry);
}

void useStoredLanguageForHanText(RuntimeOptions& options) {
  options.hanFace = [settings = options.settings] {
    return settings ? hanFaceFor(settings->get(kLanguageSetting)) : HanFace::SC;
  };
}

std::optional<std::string> dataDirectory() {
  auto env = [](const char* name) { return std::getenv(name); };
  const auto candidates = dataFolderCandidates(env, executablePath());
  if (auto dir = findDataFolder(candidates)) return dir;
  if (const char* named = env("CT_DATA_DIR"); named && *named) {
    std::cerr << "careertests: CT_DATA_DIR " << named << " holds no " << kDataMarker << "\n";
    return std::nullopt;
  }
  std::string tried;
  for (auto& c : candidates) tried += (tried.empty() ? "" : ", ") + c;
  std::cerr << "careertests: no data folder (one that holds " << kDataMarker << ") in " << tried
            << "; name one with CT_DATA_DIR\n";
  return std::nullopt;
}

AppConfig loadAppConfig(const std::string& dataDir, std::vector<std::string>& problems) {
  AppConfig c;
  const std::string file = "screens/app.json";
  Json doc;
  try {
    doc = readJsonFile((fs::path(dataDir) / file).string(), file);
    if (!doc.is_object()) JsonAt(doc, file).fail("expected an object of setting: value");
  } catch (const JsonFileError& e) {
    problems.push_back(e.what());
    return c;
  }
  const JsonAt app(doc, file);
  // Each key on its own, so that every problem of the file is named at once.
  app.eachMember([&](const std::string& key, const JsonAt& v) {
    try {
      if (key == "firstScreen") c.firstScreen = v.string();
      else if (key == "adUnitId") c.adUnitId = v.string();
      else if (key == "adLoadDelay") c.adLoadDelay = v.number();
      else if (key == "adLoadFails") c.adLoadFails = v.boolean();
      else if (key == "privacyPolicyUrl") c.privacyPolicyUrl = v.string();
      else if (key == "screenshotFolder") c.screenshotFolder = v.string();
      // A window of no pixels cannot open; SDL's largest texture bounds it above.
      else if (key == "windowWidth") c.windowWidth = v.integer(1, 16384);
      else if (key == "windowHeight") c.windowHeight = v.integer(1, 16384);
      else if (key != "comment") app.fail("unknown key '" + key + "'");
    } catch (const JsonFileError& e) {
      problems.push_back(e.what());
    }
  });
  return c;
}

std::vector<std::string> checkConfiguration(const ClassRegistry& registry, const std::string& dataDir) {
  std::vector<std::string> problems;
  RuntimeOptions opt;
  opt.dataDir = dataDir;
  opt.config = loadAppConfig(dataDir, problems);
  // The screens are checked against the app's settings: without sound ones, only their lines.
  if (!problems.empty()) return problems;
  MemorySettingsStore settings;
  opt.settings = &settings;
  opt.echoLog = false;
  Runtime rt(registry, opt);
  if (!rt.loader().exists(opt.config.firstScreen))
    problems.push_back("screens/app.json: firstScreen names no screen: '" + opt.config.firstScreen + "'");
  std::set<std::string> pictures;
  for (const std::string& name : rt.loader().screenNames()) {
    LoadResult r = rt.loader().load(name);
    problems.insert(problems.end(), r.errors.begin(), r.errors.end());
    pictures.insert(r.pictures.begin(), r.pictures.end());
  }
  // A picture that is there but cannot be decoded would fail only when drawn.
  for (const std::string& p : pictures)
    if (std::string why = pictureDecodeProblem((fs::path(dataDir) / p).string()); !why.empty())
      problems.push_back(p + ": cannot be decoded as a picture (" + why + ")");
  for (auto& check : registry.contentChecks()) check(dataDir, problems);
  // A template's mistake, or a content file's, comes up in every screen that uses it: once.
  std::set<std::string> seen;
  std::erase_if(problems, [&](const std::string& p) { return !seen.insert(p).second; });
  return problems;
}

namespace {

// Gives `use` the registry of every class and the data folder; 2 when there is no data folder.
int withDataFolder(const std::function<int(const ClassRegistry&, const std::string&)>& use) {
  ClassRegistry registry;
  registerAllTypes(registry);
  const auto dir = dataDirectory();
  return dir ? use(registry, *dir) : 2;
}

int listScreens(const ClassRegistry& registry, const std::string& dir) {
  for (auto& n : ScreenLoader(registry, dir, nullptr).screenNames()) std::cout << n << "\n";
  return 0;
}

int check(const ClassRegistry& registry, const std::string& dir) {
  auto problems = checkConfiguration(registry, dir);
  for (auto& p : problems) std::cerr << inDataFolder(dir, p) << "\n";
  if (const std::string fonts = missingFontsNotice(); !fonts.empty()) std::cerr << fonts << "\n";
  if (problems.empty()) std::cout << "configuration OK (" << dir << ")\n";
  return problems.empty() ? 0 : 1;
}

int runScenario(const ClassRegistry& registry, RuntimeOptions opt, SdlFrontEndOptions feOptions,
                const std::string& script) {
  // Headless runs draw only when a scenario captures a frame; SDL starts on first need.
  opt.drawEveryFrame = false;
  feOptions.headless = true;
  opt.frontEndFactory = [feOptions] { return std::make_unique<SdlFrontEnd>(feOptions); };
  Runtime rt(registry, opt);
  ScenarioRunner runner(rt, std::cout, std::cerr);
  return runner.run(script);
}

int runWindow(const ClassRegistry& registry, RuntimeOptions opt, SdlFrontEnd& fe) {
  SdlUrlOpener url;
  SdlDeviceLanguage device;
  opt.frontEnd = &fe;
  opt.url = &url;
  opt.deviceLanguage = &device;
  Runtime rt(registry, opt);
  if (!rt.start(opt.config.firstScreen)) return 2;
  while (!rt.quitting()) rt.windowTurn(fe);
  return 0;
}

// Without a window nothing read ahead is of use: the process ends without waiting for it (the
// fonts' lookup can be inside fontconfig, which takes a second on a busy machine and for ever
// where its configuration never comes). Nothing has been written by then; no destructor runs,
// so none can meet a thread still reading.
[[noreturn]] void leaveAtOnce(int status) {
  std::cout.flush();
  std::cerr.flush();
  std::_Exit(status);
}

int run(const CommandLine& cmd, const ClassRegistry& registry, const std::string& dir) {
  std::vector<std::string> problems;
  RuntimeOptions opt;
  opt.dataDir = dir;
  opt.config = loadAppConfig(dir, problems);
  for (auto& p : problems) std::cerr << inDataFolder(dir, p) << "\n";
  if (!problems.empty()) return 2;
  if (!cmd.screen.empty()) opt.config.firstScreen = cmd.screen;
  // While the window opens and the settings are read.
  std::jthread ahead = readAhead(dir);

  SdlFrontEndOptions feOptions;
  feOptions.dataDir = dir;
  feOptions.windowWidth = opt.config.windowWidth;
  feOptions.windowHeight = opt.config.windowHeight;
  feOptions.title = "Career Tests";
  // The window opens before the settings are read: without a display the app says so and
  // leaves the settings file as it was.
  std::unique_ptr<SdlFrontEnd> fe;
  if (!cmd.headless) {
    feOptions.headless = false;
    try {
      fe = std::make_unique<SdlFrontEnd>(feOptions);
    } catch (const NoDisplayError& e) {
      std::cerr << "careertests: " << e.what() << "; without one run a scenario: careertests --headless --script FILE\n";
      leaveAtOnce(1);
    } catch (const std::exception& e) {
      std::cerr << "careertests: cannot open a window (" << e.what()
                << "); run a scenario headless instead: careertests --headless --script FILE\n";
      leaveAtOnce(2);
    }
  }

  // Scenario runs start from an empty store in a folder of their own (never a guessable name
  // that a link could wait at) unless one is named; it goes when the run ends.
  std::string settingsPath = cmd.settings;
  std::unique_ptr<PrivateFolder> scratch;
  if (settingsPath.empty() && cmd.headless) {
    scratch = std::make_unique<PrivateFolder>("careertests-");
    if (scratch->path().empty()) {
      std::cerr << "careertests: no temporary folder for the run's settings (TMPDIR: " << scratch->error()
                << "); name a settings file with --settings\n";
      return 2;
    }
    settingsPath = scratch->path() + "/settings.json";
  }
  if (settingsPath.empty()) settingsPath = FileSettingsStore::defaultPath();
  std::unique_ptr<FileSettingsStore> settings;
  try {
    settings = std::make_unique<FileSettingsStore>(settingsPath);
  } catch (const SettingsFileError& e) {
    std::cerr << e.what() << "\n";
    return 2;
  }
  opt.settings = settings.get();
  useStoredLanguageForHanText(opt);

  FribidiArabicShaper shaper;
  opt.shaper = &shaper;
  LabelHeights heights(opt.hanFace);
  opt.textHeights = &heights;
  opt.houseAdContent = houseAdContent;

  return cmd.headless ? runScenario(registry, opt, feOptions, cmd.script) : runWindow(registry, opt, *fe);
}

}  // namespace

std::jthread readAhead(const std::string& dataDir) {
  lookUpFontsInBackground();
  return std::jthread([dataDir] {
    try {
      StringCatalog::shared(dataDir);
      UiTextTable::shared(dataDir);
    } catch (...) {
      // Kept with the table: the screen that asks for it reports it.
    }
  });
}

int runMain(int argc, char** argv) {
  const auto parsed = parseCommandLine(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
  if (const auto* error = std::get_if<UsageError>(&parsed)) {
    std::cerr << error->message << "\n";
    return error->status;
  }
  const CommandLine& cmd = std::get<CommandLine>(parsed);
  switch (cmd.action) {
    case Action::Help: std::cout << helpText(); return 0;
    case Action::Version: std::cout << versionText(); return 0;
    case Action::ListScreens: return withDataFolder(listScreens);
    case Action::Check: return withDataFolder(check);
    case Action::Run: break;
  }
  return withDataFolder([&](const ClassRegistry& registry, const std::string& dir) { return run(cmd, registry, dir); });
}

}  // namespace ct
