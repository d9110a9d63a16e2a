// The settings file at start: any bytes are read, kept aside or refused, and the next write works.
#include "fuzz_support.h"
#include "data/settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  const fs::path dir = ct::fuzz::scratch() / "settings";
  fs::create_directories(dir);
  const fs::path file = dir / "settings.json";
  ct::fuzz::writeFile(file, data, size);
  {
    ct::FileSettingsStore store(file.string());
    (void)store.get("Language");
    store.set("Language", "German");
  }
  ct::FileSettingsStore again(file.string());
  if (again.get("Language") != "German") __builtin_trap();  // a write was lost
  std::error_code ec;
  for (auto& e : fs::directory_iterator(dir, ec)) fs::remove_all(e.path(), ec);
  return 0;
}
