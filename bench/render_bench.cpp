// What drawing costs: a steady frame of 40 unchanged labels against a bare SDL loop that only
// clears and presents the same 1080x1920 software surface, and the start to the first drawn
// frame against a bare SDL program that opens one font and draws one line.
//
// The bare programs are the yardstick, so this file (alone outside sdl/) uses SDL itself.
// Cold starts run in fresh processes (this program started again with --cold-child=...), so
// neither side finds fonts, fontconfig or ICU already loaded.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "font_file.h"
#include "core/screen.h"
#include "sdl/pictures.h"
#include "sdl/sdl_front_end.h"
#include "sdl/text_renderer.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const kTexts[] = {
    "QUESTION 7 OF 20",  "Do you enjoy solving hard problems?", "Yes", "No", "Don't know",
    "Programmer Test",   "Вам нравится решать сложные задачи?", "Type of profession", "Next", "Back",
};

// 40 labels in two columns over panels, as a busy screen of the app has them.
std::unique_ptr<ct::Screen> fortyLabels() {
  auto screen = std::make_unique<ct::Screen>();
  auto cam = std::make_unique<ct::Object>();
  cam->id = "Camera";
  cam->camera = ct::Camera{};
  cam->camera->background = {0.2f, 0.7f, 0.6f, 1.0f};
  screen->addObject(std::move(cam));
  for (int i = 0; i < 40; ++i) {
    auto o = std::make_unique<ct::Object>();
    o->id = "Label" + std::to_string(i);
    o->rect = {20.0f + 530.0f * static_cast<float>(i % 2), 20.0f + 94.0f * static_cast<float>(i / 2), 510.0f, 84.0f};
    o->label = ct::TextLabel{};
    o->label->text = kTexts[i % 10];
    o->label->color = {1, 1, 1, 1};
    screen->addObject(std::move(o));
  }
  return screen;
}

void SteadyFrame(benchmark::State& state, bool skipUnchanged) {
  ct::SdlFrontEnd fe;
  fe.setSkipUnchangedFrames(skipUnchanged);
  auto screen = fortyLabels();
  fe.draw(*screen, {});
  const uint64_t rasterised = fe.text().rasterisedLines();
  for (auto _ : state) fe.draw(*screen, {});
  if (fe.text().rasterisedLines() != rasterised) state.SkipWithError("a steady frame rasterised text");
  state.counters["rendered"] = static_cast<double>(fe.framesRendered());
}

void BM_SteadyFrame40Labels(benchmark::State& state) { SteadyFrame(state, true); }
void BM_SteadyFrame40LabelsFullRedraw(benchmark::State& state) { SteadyFrame(state, false); }

void BM_BareSdlClearPresent(benchmark::State& state) {
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
  SDL_InitSubSystem(SDL_INIT_VIDEO);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  for (auto _ : state) {
    SDL_SetRenderDrawColor(r, 51, 178, 153, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
  }
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

BENCHMARK(BM_SteadyFrame40Labels);
BENCHMARK(BM_SteadyFrame40LabelsFullRedraw);
BENCHMARK(BM_BareSdlClearPresent);

// Making a button's shape and its shadow at reference size (the menu has a dozen), built from
// their corners and edges.
void BM_ButtonShapeAndShadow(benchmark::State& state) {
  std::vector<uint32_t> shape(1000 * 200), shadow(1060 * 260);
  const float k = 1.0f / (8.0f * std::sqrt(2.0f));
  for (auto _ : state) {
    ct::fillShapeMask(shape.data(), 1000, 1000, 200, 0, 40, 1.0f, [](float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); });
    ct::fillShapeMask(shadow.data(), 1060, 1060, 260, 24, 40, 1.0f, [k](float d) { return 0.5f * std::erfc(d * k); });
    benchmark::DoNotOptimize(shape.data());
    benchmark::DoNotOptimize(shadow.data());
  }
}
BENCHMARK(BM_ButtonShapeAndShadow)->Unit(benchmark::kMicrosecond);

// --- cold start ---

std::string gSelf;
std::string gFontFile;  // for the bare program, which knows its one font's file

// In a fresh process: nanoseconds from main() to the first frame drawn.
long long coldOurs() {
  const auto t0 = Clock::now();
  ct::SdlFrontEnd fe;
  ct::Screen screen;
  auto o = std::make_unique<ct::Object>();
  o->id = "Title";
  o->rect = {40, 800, 1000, 200};
  o->label = ct::TextLabel{};
  o->label->text = "Which profession suits you best?";
  screen.addObject(std::move(o));
  fe.draw(screen, {});
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count();
}

long long coldBare(const char* fontFile) {
  const auto t0 = Clock::now();
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
  SDL_Init(SDL_INIT_VIDEO);
  TTF_Init();
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  TTF_Font* font = TTF_OpenFont(fontFile, 48);
  SDL_Surface* line = font ? TTF_RenderUTF8_Blended(font, "Which profession suits you best?", {0, 0, 0, 255}) : nullptr;
  SDL_Texture* t = line ? SDL_CreateTextureFromSurface(r, line) : nullptr;
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  if (t) {
    SDL_Rect dst{40, 800, line->w, line->h};
    SDL_RenderCopy(r, t, nullptr, &dst);
  }
  SDL_RenderPresent(r);
  return font && t ? std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count() : -1;
}

// Starts this program as a cold child and reads the time it reports.
double runChild(const char* which) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], STDOUT_FILENO);
    const std::string arg = std::string("--cold-child=") + which;
    execl(gSelf.c_str(), gSelf.c_str(), arg.c_str(), gFontFile.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  char buf[64] = {};
  const ssize_t n = read(fds[0], buf, sizeof buf - 1);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (n <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::atof(buf) * 1e-9;
}

void ColdStart(benchmark::State& state, const char* which) {
  for (auto _ : state) {
    const double seconds = runChild(which);
    if (seconds < 0) {
      state.SkipWithError("the cold child failed");
      break;
    }
    state.SetIterationTime(seconds);
  }
}

void BM_ColdStartToFirstFrame(benchmark::State& state) { ColdStart(state, "ours"); }
void BM_ColdStartBareSdlOneLine(benchmark::State& state) { ColdStart(state, "bare"); }

BENCHMARK(BM_ColdStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ColdStartBareSdlOneLine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strncmp(argv[1], "--cold-child=", 13) == 0) {
    const bool ours = std::strcmp(argv[1] + 13, "ours") == 0;
    const long long ns = ours ? coldOurs() : coldBare(argc >= 3 ? argv[2] : "");
    std::printf("%lld\n", ns);
    return ns < 0 ? 1 : 0;
  }
  char self[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  gSelf = n > 0 ? std::string(self, static_cast<size_t>(n)) : argv[0];
  gFontFile = bareFontFile();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
