// A label's text and a picture drawn headless the way a screen draws them: the input is the
// text, and after a line "--svg" or "--png" the bytes of the picture, named so.
// The screen file is read by the app's reader, so a text it refuses is never drawn.
#include <memory>
#include <string>
#include <string_view>

#include "app/app.h"
#include "core/json_value.h"
#include "fuzz_support.h"
#include "runtime/runtime.h"
#include "data/settings_store.h"
#include "sdl/sdl_front_end.h"

namespace {

struct World {
  ct::ClassRegistry registry;
  ct::MemorySettingsStore settings;
  std::unique_ptr<ct::SdlFrontEnd> fe;
  std::unique_ptr<ct::Runtime> rt;
  std::filesystem::path dir;
  World() {
    dir = ct::fuzz::dataFolder("draw");
    std::filesystem::create_directories(dir / "pics");
    ct::fuzz::writeFile(dir / "screens/app.json", "{\"firstScreen\": \"Fuzz0\"}");
    ct::registerAllTypes(registry);
    ct::SdlFrontEndOptions fo;
    fo.dataDir = dir.string();
    fe = std::make_unique<ct::SdlFrontEnd>(fo);
    ct::RuntimeOptions o;
    o.dataDir = dir.string();
    o.settings = &settings;
    o.echoLog = false;
    o.frontEnd = fe.get();
    rt = std::make_unique<ct::Runtime>(registry, o);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World w;
  static int n = 0;
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const size_t cut = in.find("\n--");
  const std::string text(in.substr(0, cut));
  const std::string_view rest = cut == std::string_view::npos ? std::string_view() : in.substr(cut + 3);
  const bool svg = rest.substr(0, 4) != "png\n";
  const std::string_view bytes = rest.size() >= 4 ? rest.substr(4) : std::string_view();
  // A screen that failed to load is not tried again in a run, and a picture is decoded once:
  // each input has names of its own.
  const std::string name = "Fuzz" + std::to_string(n++);
  const std::string picture = "pics/" + name + (svg ? ".svg" : ".png");
  ct::fuzz::writeFile(w.dir / picture, bytes);
  ct::Json label = {{"text", text}, {"bestFit", true}, {"minSize", 10}, {"maxSize", 80}};
  const ct::Json screen = {{"objects",
                            {{"Cam", {{"camera", {{"background", {1, 1, 1, 1}}}}}},
                             {"L", {{"rect", {40, 40, 1000, 1200}}, {"label", label}}},
                             {"P", {{"rect", {40, 1300, 400, 400}}, {"image", {{"picture", picture}}}}}}}};
  ct::fuzz::writeFile(w.dir / ("screens/" + name + ".json"),
                screen.dump(-1, ' ', false, ct::Json::error_handler_t::replace));
  if (w.rt->start(name)) {
    w.rt->frame(1.0f / 60);
    w.rt->draw();
  }
  std::error_code ec;
  std::filesystem::remove(w.dir / ("screens/" + name + ".json"), ec);
  std::filesystem::remove(w.dir / picture, ec);
  return 0;
}
