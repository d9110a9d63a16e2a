// A scenario run headless over the shipped screens. Steps that only take long (many frames, many
// seconds) are bounded by the runner's own checks, not here: inputs asking for more than a short
// run are skipped so that the fuzzer looks for faults, not for slow runs.
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "app/app.h"
#include "fuzz_support.h"
#include "runtime/runtime.h"
#include "runtime/scenario.h"
#include "data/settings_store.h"

namespace {

bool shortRun(const std::string& text) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string step, arg;
    words >> step >> arg;
    const double n = std::strtod(arg.c_str(), nullptr);
    if (step == "frames" && !(n <= 600)) return false;
    if (step == "seconds" && !(n <= 10)) return false;
    if (step == "frametime" && !(n >= 1e-3 || n <= 0)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ct::ClassRegistry registry = [] {
    ct::ClassRegistry r;
    ct::registerAllTypes(r);
    ct::fuzz::scratch();
    return r;
  }();
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!shortRun(text)) return -1;
  ct::MemorySettingsStore settings;
  ct::RuntimeOptions o;
  o.dataDir = CT_SOURCE_DIR;
  o.settings = &settings;
  o.echoLog = false;
  o.drawEveryFrame = false;  // and no front end: capture steps write nothing
  std::vector<std::string> problems;
  o.config = ct::loadAppConfig(o.dataDir, problems);
  ct::Runtime rt(registry, o);
  std::ostringstream out, err;
  ct::ScenarioRunner runner(rt, out, err);
  (void)runner.runText(text, "fuzz.scn");
  return 0;
}
