/*
 * Builds a throwaway data folder and a runtime on top of it, then runs scenario text against that
 * runtime. The folder links to the project's shared folders and holds its own screens. Its path
 * goes to the app as dataDir, so screens are written before the steps that open them.
 */
#include "support/test_support.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/app.h"
#include "catalogue/house_ad_content.h"
#include "runtime/scenario.h"

namespace ct::testing {

namespace fs = std::filesystem;

TempData::TempData() {
  char tmpl[] = "/tmp/careertests-test-XXXXXX";
  // mkdtemp fills in the X's in place, so the template must be a writable array.
  dir_ = ::mkdtemp(tmpl);
  fs::create_directories(fs::path(dir_) / "screens");
  for (const char* shared : {"content", "assets"})
    fs::create_directory_symlink(fs::path(CT_SOURCE_DIR) / shared, fs::path(dir_) / shared);
  std::ofstream(fs::path(dir_) / "screens/app.json") << "{\"firstScreen\": \"Main\"}\n";
  std::error_code ec;
  // With ec a failure here is ignored, whereas the links above throw.
  fs::create_directory_symlink(fs::path(CT_SOURCE_DIR) / "screens/templates", fs::path(dir_) / "screens/templates", ec);
}

TempData::~TempData() {
  std::error_code ec;
  // remove_all deletes symlinks without following them, so the project's folders survive.
  fs::remove_all(dir_, ec);
}

void TempData::writeScreen(const std::string& name, const std::string& json) { writeFile("screens/" + name + ".json", json); }

void TempData::writeFile(const std::string& relPath, const std::string& text) {
  fs::path p = fs::path(dir_) / relPath;
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

TestApp::TestApp(const std::string& dataDir, AppConfig config) {
  registerAllTypes(registry);
  RuntimeOptions opt;
  opt.dataDir = dataDir;
  std::vector<std::string> problems;
  // Only firstScreen is compared: a config that keeps its default is replaced whole by the
  // folder's.
  opt.config = config.firstScreen == AppConfig{}.firstScreen ? loadAppConfig(dataDir, problems) : config;
  opt.settings = &settings;
  opt.shaper = &shaper;
  useStoredLanguageForHanText(opt);
  heights = std::make_unique<LabelHeights>(opt.hanFace);
  // A raw pointer: heights is declared before rt and so outlives it.
  opt.textHeights = heights.get();
  opt.echoLog = false;
  opt.drawEveryFrame = false;
  opt.houseAdContent = houseAdContent;
  rt = std::make_unique<Runtime>(registry, opt);
}

int TestApp::run(const std::string& scenario, std::string* messages) {
  std::ostringstream out, err;
  ScenarioRunner runner(*rt, out, err);
  int rc = runner.runText(scenario, "inline.scn");
  // All of out comes before err, whatever order they were written in.
  if (messages) *messages = out.str() + err.str();
  return rc;
}

}  // namespace ct::testing
