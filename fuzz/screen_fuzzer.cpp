// A screen file and a template it may extend: the input is the screen, and after a line "--"
// the template screens/templates/fuzz.json. Loading builds, configures and checks the screen.
#include <memory>
#include <string_view>

#include "app/app.h"
#include "fuzz_support.h"
#include "runtime/runtime.h"
#include "data/settings_store.h"

namespace {

struct World {
  ct::ClassRegistry registry;
  ct::MemorySettingsStore settings;
  std::unique_ptr<ct::Runtime> rt;
  std::filesystem::path dir;
  World() {
    namespace fs = std::filesystem;
    dir = ct::fuzz::dataFolder("data");
    fs::copy(fs::path(CT_SOURCE_DIR) / "screens", dir / "screens", fs::copy_options::recursive);
    ct::registerAllTypes(registry);
    ct::RuntimeOptions o;
    o.dataDir = dir.string();
    o.settings = &settings;
    o.echoLog = false;
    o.drawEveryFrame = false;
    rt = std::make_unique<ct::Runtime>(registry, o);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World w;
  std::string_view in(reinterpret_cast<const char*>(data), size);
  const size_t cut = in.find("\n--\n");
  const std::string_view screen = in.substr(0, cut);
  const std::string_view tmpl = cut == std::string_view::npos ? std::string_view() : in.substr(cut + 4);
  ct::fuzz::writeFile(w.dir / "screens/Fuzz.json", reinterpret_cast<const uint8_t*>(screen.data()), screen.size());
  ct::fuzz::writeFile(w.dir / "screens/templates/fuzz.json", reinterpret_cast<const uint8_t*>(tmpl.data()), tmpl.size());
  ct::LoadResult r = w.rt->loader().load("Fuzz");
  return 0;
}
