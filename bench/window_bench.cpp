// What the app's window costs against bare SDL programs with a window of the same size, each in
// a fresh process of its own (this program started again with --child=NAME) so that peak
// resident memory is that program's alone:
//   app        the real window path (front end, runtime, menu screen): CPU per second while the
//              menu sits idle, CPU per frame while the menu fades out after Start, peak RSS on
//              the menu;
//   bare-idle  a window that clears and presents at 60 Hz: CPU per second, peak RSS;
//   bare-text  a window that clears, draws one line of text and presents at 60 Hz: CPU per
//              frame.
// The video driver is SDL's dummy unless --driver NAME says otherwise (x11 under Xvfb, say).
// Prints the figures and the ratios app / bare.
//
// The bare programs are the yardstick, so this file (alone outside sdl/) uses SDL itself.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "app/app.h"
#include "font_file.h"
#include "text/fribidi_shaper.h"
#include "runtime/runtime.h"
#include "sdl/sdl_front_end.h"
#include "data/settings_store.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kSettleSeconds = 4.0;   // the menu's fade-in and first ad load are over by then
constexpr double kMeasureSeconds = 5.0;  // idle and bare runs
constexpr int kWindowW = 450, kWindowH = 800;
constexpr int kRuns = 3;

double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Peak resident memory of this process so far, MB.
double peakRssMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return -1;
}

// --- the app ---

// Turns the window loop for `seconds`. A window with nothing to do sleeps until an event comes,
// so an event that is no input (a user event, from another thread) ends its sleep on time.
void turnFor(ct::Runtime& rt, ct::FrontEnd& fe, double seconds) {
  const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  std::thread waker([end] {
    std::this_thread::sleep_until(end);
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
  });
  while (Clock::now() < end) rt.windowTurn(fe);
  waker.join();
}

int appChild() {
  using namespace ct;
  ClassRegistry registry;
  registerAllTypes(registry);
  const auto found = dataDirectory();
  if (!found) return 1;
  const std::string dir = *found;
  std::vector<std::string> problems;
  RuntimeOptions o;
  o.dataDir = dir;
  o.config = loadAppConfig(dir, problems);
  o.echoLog = false;
  MemorySettingsStore settings;
  settings.set("Language", "English");
  settings.set("App", "3");  // past the stage panels: the plain menu
  o.settings = &settings;
  useStoredLanguageForHanText(o);
  FribidiArabicShaper shaper;
  o.shaper = &shaper;
  SdlFrontEndOptions fo;
  fo.headless = false;
  fo.windowWidth = kWindowW;
  fo.windowHeight = kWindowH;
  fo.dataDir = dir;
  SdlFrontEnd fe(fo);
  o.frontEnd = &fe;
  Runtime rt(registry, o);
  if (!rt.start("MenuScreen")) return 1;

  turnFor(rt, fe, kSettleSeconds);
  const uint64_t drawnBefore = fe.framesRendered();
  double cpu0 = cpuSeconds();
  auto t0 = Clock::now();
  turnFor(rt, fe, kMeasureSeconds);
  const double idleCpu = (cpuSeconds() - cpu0) / since(t0);
  const uint64_t idleDrawn = fe.framesRendered() - drawnBefore;
  const double menuRss = peakRssMb();

  Object* start = rt.screen()->find("StartButton");
  if (!start) return 1;
  const Screen* menu = rt.screen();
  rt.queueDirected(start, Runtime::Directed::Tap);
  // The fade ends with the next screen's load at the end of a frame: that frame is a load, not
  // an animated frame, and is left out.
  int frames = 0;
  double fadeCpu = 0.0;
  t0 = Clock::now();
  while (since(t0) < 10.0) {
    cpu0 = cpuSeconds();
    rt.windowTurn(fe);
    if (rt.screen() != menu) break;
    fadeCpu += cpuSeconds() - cpu0;
    ++frames;
  }
  const double fadeWall = since(t0);
  std::printf("idle_cpu=%.5f idle_drawn=%llu rss=%.2f fade_frames=%d fade_frame_cpu=%.7f fade_wall=%.4f\n", idleCpu,
              static_cast<unsigned long long>(idleDrawn), menuRss, frames, fadeCpu / frames, fadeWall);
  return rt.screen() == menu ? 1 : 0;
}

// --- the bare programs ---

struct BareWindow {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  uint64_t lastTick = 0;
  BareWindow() {
    SDL_Init(SDL_INIT_VIDEO);
    window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWindowW, kWindowH,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    lastTick = SDL_GetPerformanceCounter();
  }
  ~BareWindow() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
  // The plain way to cap at 60 frames a second: sleep off what is left of the frame.
  void pace() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - lastTick) / freq;
    if (spent < 1.0 / 60.0) SDL_Delay(static_cast<Uint32>((1.0 / 60.0 - spent) * 1000.0));
    lastTick = SDL_GetPerformanceCounter();
  }
};

// Clears (and draws one line of text) at 60 Hz for the measuring time.
int bareChild(bool withText) {
  const std::string file = withText ? bareFontFile() : std::string();
  BareWindow w;
  if (!w.renderer || (withText && TTF_Init() != 0)) return 1;
  TTF_Font* font = withText ? TTF_OpenFont(file.c_str(), 24) : nullptr;
  SDL_Surface* line = font ? TTF_RenderUTF8_Blended(font, "Which profession suits you best?", {255, 255, 255, 255}) : nullptr;
  SDL_Texture* text = line ? SDL_CreateTextureFromSurface(w.renderer, line) : nullptr;
  if (withText && !text) return 1;
  const SDL_Rect dst{20, kWindowH / 2, line ? line->w : 0, line ? line->h : 0};
  int frames = 0;
  const double cpu0 = cpuSeconds();
  const auto t0 = Clock::now();
  while (since(t0) < kMeasureSeconds) {
    w.pace();
    SDL_SetRenderDrawColor(w.renderer, 59, 120, 217, 255);
    SDL_RenderClear(w.renderer);
    if (text) SDL_RenderCopy(w.renderer, text, nullptr, &dst);
    SDL_RenderPresent(w.renderer);
    ++frames;
  }
  const double cpu = cpuSeconds() - cpu0;
  std::printf("idle_cpu=%.5f frame_cpu=%.7f frames=%d rss=%.2f\n", cpu / since(t0), cpu / frames, frames, peakRssMb());
  if (text) SDL_DestroyTexture(text);
  if (line) SDL_FreeSurface(line);
  if (font) TTF_CloseFont(font);
  if (withText) TTF_Quit();
  return 0;
}

// --- the parent ---

std::string gSelf;

// Runs this program as a child and reads the key=value figures it prints.
std::map<std::string, double> runChild(const std::string& which) {
  std::map<std::string, double> out;
  int fds[2];
  if (pipe(fds) != 0) return out;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], STDOUT_FILENO);
    const std::string arg = "--child=" + which;
    execl(gSelf.c_str(), gSelf.c_str(), arg.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string text;
  char buf[512];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "window_bench: the %s child failed\n", which.c_str());
    return {};
  }
  std::istringstream words(text);
  for (std::string w; words >> w;)
    if (auto eq = w.find('='); eq != std::string::npos) out[w.substr(0, eq)] = std::atof(w.c_str() + eq + 1);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strncmp(argv[1], "--child=", 8) == 0) {
    const std::string which = argv[1] + 8;
    if (which == "app") return appChild();
    if (which == "bare-idle") return bareChild(false);
    if (which == "bare-text") return bareChild(true);
    return 2;
  }
  std::string driver = "dummy";
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--driver") == 0) driver = argv[i + 1];
  setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
  char self[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  gSelf = n > 0 ? std::string(self, static_cast<size_t>(n)) : argv[0];

  // Each program runs a few times, taking turns, and each figure is its best run: other work on
  // the machine only ever adds.
  std::map<std::string, double> app, idle, text;
  auto best = [](std::map<std::string, double>& into, const std::map<std::string, double>& run) {
    for (auto& [k, v] : run) into[k] = into.count(k) ? std::min(into[k], v) : v;
  };
  for (int i = 0; i < kRuns; ++i) {
    auto a = runChild("app"), b = runChild("bare-idle"), c = runChild("bare-text");
    if (a.empty() || b.empty() || c.empty()) return 1;
    best(app, a);
    best(idle, b);
    best(text, c);
  }

  const double fadeFrame = app["fade_frame_cpu"];
  std::printf("video driver: %s, window %dx%d, best of %d runs\n\n", driver.c_str(), kWindowW, kWindowH, kRuns);
  std::printf("%-44s %12s %12s %8s\n", "", "app", "bare", "ratio");
  std::printf("%-44s %11.2f%% %11.2f%% %8.2f\n", "idle menu, CPU of one core", app["idle_cpu"] * 100,
              idle["idle_cpu"] * 100, app["idle_cpu"] / idle["idle_cpu"]);
  std::printf("%-44s %10.3fms %10.3fms %8.2f\n", "changing frame (menu fade-out / one line)", fadeFrame * 1e3,
              text["frame_cpu"] * 1e3, fadeFrame / text["frame_cpu"]);
  std::printf("%-44s %10.1fMB %10.1fMB %8.2f\n", "peak resident memory on the menu", app["rss"], idle["rss"],
              app["rss"] / idle["rss"]);
  std::printf("\napp: %.0f frames drawn while idle for %.0f s; fade-out %d frames in %.3f s (%.1f fps)\n",
              app["idle_drawn"], kMeasureSeconds, static_cast<int>(app["fade_frames"]), app["fade_wall"],
              app["fade_frames"] / app["fade_wall"]);
  std::printf("bare-text: %.1f MB peak\n", text["rss"]);
  return 0;
}
