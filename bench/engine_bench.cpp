// Frame cost of the test screens and of loading one: the per-frame display in English and in
// Arabic (shaped every frame), the content fill when the screen starts, a demo-screen frame.
#include <benchmark/benchmark.h>

#include "app/app.h"
#include "data/json_file.h"
#include "text/fribidi_shaper.h"
#include "runtime/runtime.h"
#include "data/settings_store.h"

namespace ct {
namespace {

struct Bench {
  ClassRegistry registry;
  MemorySettingsStore settings;
  FribidiArabicShaper shaper;
  std::unique_ptr<Runtime> rt;
  explicit Bench(const std::string& language) {
    registerAllTypes(registry);
    RuntimeOptions o;
    o.dataDir = dataDirectory().value();
    std::vector<std::string> problems;
    o.config = loadAppConfig(o.dataDir, problems);
    o.settings = &settings;
    o.shaper = &shaper;
    o.echoLog = false;
    o.drawEveryFrame = false;
    settings.set("Language", language);
    rt = std::make_unique<Runtime>(registry, o);
  }
};

void BM_TestFrame(benchmark::State& state, const char* language) {
  Bench b(language);
  b.rt->start("Test1");
  for (auto _ : state) b.rt->frame(1.0f / 60.0f);
}
BENCHMARK_CAPTURE(BM_TestFrame, English, "English");
BENCHMARK_CAPTURE(BM_TestFrame, Arabian, "Arabian");

// Loading the screen: build, configure, check, awake, start (with its content fill).
void BM_TestScreenLoad(benchmark::State& state) {
  Bench b("English");
  for (auto _ : state) {
    b.rt->start("Test1");
    b.rt->frame(1.0f / 60.0f);
  }
}
BENCHMARK(BM_TestScreenLoad)->Unit(benchmark::kMillisecond);

// Reading a data file: parsed, checked (keys, texts, depth) and indexed.
void BM_ReadDataFile(benchmark::State& state, const char* file) {
  const std::string dir = dataDirectory().value();
  for (auto _ : state) benchmark::DoNotOptimize(readDataFile(dir, file));
}
BENCHMARK_CAPTURE(BM_ReadDataFile, test_titles, "content/strings/test_titles.json")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReadDataFile, profession_types, "content/strings/profession_types.json")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReadDataFile, test1, "content/test1.json")->Unit(benchmark::kMicrosecond);

void BM_DemoFrame(benchmark::State& state) {
  Bench b("English");
  b.rt->start("Demo");
  for (auto _ : state) b.rt->frame(1.0f / 60.0f);
}
BENCHMARK(BM_DemoFrame);

}  // namespace
}  // namespace ct
