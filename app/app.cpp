#include "app/app.h"


#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <set>

#include "app/data_location.h"
#include "catalogue/house_ad_content.h"
#include "catalogue/register_types.h"
#include "core/private_files.h"
#include "engine/register_types.h"
#include "localization/han_face.h"
#include "localization/register_types.h"
#include "data/data_folder.h"
#include "text/fribidi_shaper.h"
#include "data/json_file.h"
#include "runtime/runtime.h"
#include "runtime/scenario.h"
#include "data/screen_loader.h"
#include "sdl/sdl_front_end.h"
#include "sdl/sdl_services.h"
#include "data/settings_store.h"
#include "shell/register_types.h"

namespace ct {

namespace fs = std::filesystem;

void registerAllTypes(ClassRegistry& registry) {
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

const char* kHelp =
    "careertests: career-aptitude tests in 32 languages\n"
    "\n"
    "  careertests                         open the app's window on its first screen\n"
    "  careertests --screen NAME           start on another screen\n"
    "  careertests --settings FILE         settings file to use (default $XDG_CONFIG_HOME/careertests/settings.json)\n"
    "  careertests --headless --script F   run a scenario without a window; exit 0 if all expectations hold\n"
    "  careertests --check                 validate every screen and content file\n"
    "  careertests --list-screens          list the screens\n"
    "  careertests --help | --version\n";

}  // namespace

int runMain(int argc, char** argv) {
  std::string screen, settingsPath, script;
  bool headless = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        std::cerr << "careertests: " << a << " needs a value\n";
        std::exit(2);
      }
      out = argv[++i];
    };
    if (a == "--help" || a == "-h") {
      std::cout << kHelp;
      return 0;
    } else if (a == "--version") {
      std::cout << "careertests " << CT_VERSION << "\n";
      return 0;
    } else if (a == "--screen") {
      value(screen);
    } else if (a == "--settings") {
      value(settingsPath);
    } else if (a == "--script") {
      value(script);
    } else if (a == "--headless") {
      headless = true;
    } else if (a == "--check" || a == "--list-screens") {
      ClassRegistry registry;
      registerAllTypes(registry);
      const auto dir = dataDirectory();
      if (!dir) return 2;
      if (a == "--list-screens") {
        for (auto& n : ScreenLoader(registry, *dir, nullptr).screenNames()) std::cout << n << "\n";
        return 0;
      }
      auto problems = checkConfiguration(registry, *dir);
      for (auto& p : problems) std::cerr << inDataFolder(*dir, p) << "\n";
      if (problems.empty()) std::cout << "configuration OK (" << *dir << ")\n";
      return problems.empty() ? 0 : 1;
    } else {
      std::cerr << "careertests: unknown option '" << a << "' (see --help)\n";
      return 2;
    }
  }
  if (!script.empty() && !headless) {
    std::cerr << "careertests: --script runs headless; add --headless\n";
    return 2;
  }
  if (headless && script.empty()) {
    std::cerr << "careertests: --headless needs --script FILE\n";
    return 2;
  }

  ClassRegistry registry;
  registerAllTypes(registry);
  const auto found = dataDirectory();
  if (!found) return 2;
  const std::string dir = *found;
  std::vector<std::string> problems;
  RuntimeOptions opt;
  opt.dataDir = dir;
  opt.config = loadAppConfig(dir, problems);
  for (auto& p : problems) std::cerr << inDataFolder(dir, p) << "\n";
  if (!problems.empty()) return 2;
  if (!screen.empty()) opt.config.firstScreen = screen;

  // Scenario runs start from an empty store in a private folder unless one is named.
  std::unique_ptr<PrivateFolder> scratch;
  if (settingsPath.empty() && headless) {
    std::string problem;
    scratch = std::make_unique<PrivateFolder>("careertests-", problem);
    if (!problem.empty()) std::cerr << "careertests: " << problem << "\n";
    if (scratch->path().empty()) return 2;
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
  opt.houseAdContent = houseAdContent;
  SdlFrontEndOptions feOptions;
  feOptions.dataDir = dir;
  feOptions.windowWidth = opt.config.windowWidth;
  feOptions.windowHeight = opt.config.windowHeight;
  feOptions.title = "Career Tests";

  int rc = 0;
  if (headless) {
    // Headless runs draw only when a scenario captures a frame; SDL starts on first need.
    opt.drawEveryFrame = false;
    feOptions.headless = true;
    opt.frontEndFactory = [feOptions] { return std::make_unique<SdlFrontEnd>(feOptions); };
    Runtime rt(registry, opt);
    ScenarioRunner runner(rt, std::cout, std::cerr);
    rc = runner.run(script);
  } else {
    feOptions.headless = false;
    std::unique_ptr<SdlFrontEnd> fe;
    try {
      fe = std::make_unique<SdlFrontEnd>(feOptions);
    } catch (const std::exception& e) {
      std::cerr << "careertests: cannot open a window (" << e.what()
                << "); run a scenario headless instead: careertests --headless --script FILE\n";
      return 2;
    }
    SdlUrlOpener url;
    SdlDeviceLanguage device;
    opt.frontEnd = fe.get();
    opt.url = &url;
    opt.deviceLanguage = &device;
    Runtime rt(registry, opt);
    if (!rt.start(opt.config.firstScreen)) return 2;
    while (!rt.quitting()) rt.windowTurn(*fe);
  }
  return rc;
}

}  // namespace ct
