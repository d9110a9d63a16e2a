// What the app's window costs against a bare SDL program with a window of the same size, each
// in a fresh process of its own so that peak resident memory is that program's alone:
//   app   the real window path (front end, runtime, menu screen), this program started again
//         with --child=app: the time from its start to the menu's first frame, to open the
//         window, CPU per second while the menu sits idle, peak and resident memory on the
//         menu, a click on Start while the loop sleeps until the frame it changes is shown, CPU
//         per frame and frame rate while the menu fades out, the screen switch's load frame and
//         the longest of the next screen's first frames, memory after twenty tests;
//   careertests  the binary itself started as a user starts it (a first start, its own settings
//         file), timed from exec to its first frame (the splash screen, every part of it drawn)
//         by bench/first_present_probe, loaded into it;
//   bare  bench/bare_window, which links SDL2 and SDL_ttf and nothing else: a window that
//         clears and presents at 60 Hz (idle: CPU per second, peak RSS, time to open), and one
//         that also draws a line of text in a font whose file it is given (CPU per frame, frame
//         rate, resident memory, and with the probe the time to its first frame).
// The video driver is SDL's dummy unless --driver NAME says otherwise (x11 under Xvfb, say).
// Prints the figures and the ratios app / bare.
//
// The app child pushes SDL events, so this file (alone outside sdl/ with the bare program)
// uses SDL itself.
#include <SDL2/SDL.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "font_file.h"
#include "process_figures.h"
#include "text/fonts.h"
#include "text/fribidi_shaper.h"
#include "runtime/runtime.h"
#include "sdl/letterbox.h"
#include "sdl/sdl_front_end.h"
#include "data/settings_store.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kSettleSeconds = 4.0;   // the menu's fade-in and first ad load are over by then
constexpr double kMeasureSeconds = 5.0;  // idle and bare runs
constexpr int kWindowW = 450, kWindowH = 800;
constexpr int kRuns = 3;

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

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

// What the app's run starts from, on the plain menu in English.
struct AppSetup {
  ct::ClassRegistry registry;
  ct::RuntimeOptions o;
  ct::MemorySettingsStore settings;
  ct::FribidiArabicShaper shaper;
  ct::SdlFrontEndOptions fo;
  bool ok = false;
  explicit AppSetup(bool headless) {
    using namespace ct;
    registerAllTypes(registry);
    const auto found = dataDirectory();
    if (!found) return;
    std::vector<std::string> problems;
    o.dataDir = *found;
    o.config = loadAppConfig(*found, problems);
    o.echoLog = false;
    settings.set("Language", "English");
    settings.set("App", "3");  // past the stage panels: the plain menu
    o.settings = &settings;
    useStoredLanguageForHanText(o);
    o.shaper = &shaper;
    fo.headless = headless;
    fo.windowWidth = kWindowW;
    fo.windowHeight = kWindowH;
    fo.dataDir = *found;
    ok = true;
  }
};

// Twenty tests one after another, each drawn for half a second, then back on the menu for a
// while (the text of the tests is kept for ten seconds): resident memory after the tests and
// after that.
bool twentyTests(ct::Runtime& rt, double& testsNow, double& backNow, const std::function<void()>& idle) {
  for (int test = 1; test <= 20; ++test) {
    if (!rt.start("Test" + std::to_string(test))) return false;
    for (int i = 0; i < 30; ++i) rt.frame(static_cast<float>(ct::kFrameSeconds));
  }
  testsNow = rssMb();
  if (!rt.start("MenuScreen")) return false;
  for (int i = 0; i < 900; ++i) rt.frame(static_cast<float>(ct::kFrameSeconds));
  idle();
  backNow = rssMb();
  return true;
}

// Headless (a scenario's run, drawing every frame): resident memory on the menu, after twenty
// tests and back on the menu.
int headlessChild() {
  using namespace ct;
  AppSetup a(true);
  if (!a.ok) return 1;
  std::jthread ahead = readAhead(a.o.dataDir);
  SdlFrontEnd fe(a.fo);
  a.o.frontEnd = &fe;
  Runtime rt(a.registry, a.o);
  if (!rt.start("MenuScreen")) return 1;
  for (int i = 0; i < 240; ++i) rt.frame(static_cast<float>(kFrameSeconds));
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
  const double menuNow = rssMb();
  double testsNow = 0, backNow = 0;
  if (!twentyTests(rt, testsNow, backNow, [] {
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
      }))
    return 1;
  std::printf("h_menu_now=%.2f h_tests_now=%.2f h_back_now=%.2f\n", menuNow, testsNow, backNow);
  return 0;
}

int appChild(double t0Ns) {
  using namespace ct;
  AppSetup a(false);
  if (!a.ok) return 1;
  RuntimeOptions& o = a.o;
  std::jthread ahead = readAhead(o.dataDir);  // as the app does
  const auto open0 = Clock::now();
  SdlFrontEnd fe(a.fo);
  const double openMs = since(open0) * 1e3;
  o.frontEnd = &fe;
  Runtime rt(a.registry, o);
  if (!rt.start("MenuScreen")) return 1;
  while (fe.framesRendered() == 0) rt.windowTurn(fe);
  const double firstMs = msSinceStart(t0Ns);

  turnFor(rt, fe, kSettleSeconds);
  const uint64_t drawnBefore = fe.framesRendered();
  double cpu0 = cpuSeconds();
  auto t0 = Clock::now();
  turnFor(rt, fe, kMeasureSeconds);
  const double idleCpu = (cpuSeconds() - cpu0) / since(t0);
  const uint64_t idleDrawn = fe.framesRendered() - drawnBefore;
  const double menuRss = peakRssMb(), menuNow = rssMb();

  // A click on Start while the loop sleeps, from another thread as the window system would
  // bring it, timed until the frame that it changes has been shown.
  Object* start = rt.screen()->find("StartButton");
  if (!start) return 1;
  const Screen* menu = rt.screen();
  const Rect r = start->screenRect();
  const SDL_Rect box = letterbox(kWindowW, kWindowH);
  const double scale = static_cast<double>(box.w) / kRefW;
  const int wx = box.x + static_cast<int>((r.x + r.w / 2) * scale), wy = box.y + static_cast<int>((r.y + r.h / 2) * scale);
  std::atomic<int64_t> pushedAt{0};
  std::thread clicker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    pushedAt = Clock::now().time_since_epoch().count();
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = wx;
      e.button.y = wy;
      SDL_PushEvent(&e);
    }
  });
  const uint64_t shownBefore = fe.framesRendered();
  while (fe.framesRendered() == shownBefore) rt.windowTurn(fe);
  const double clickMs = std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch() -
                                                                   Clock::duration(pushedAt.load())).count();
  clicker.join();

  // The fade ends with the next screen's load at the end of a frame: that frame is a load, not
  // an animated frame, and is left out.
  int frames = 0;
  double fadeCpu = 0.0, loadMs = 0.0, fadeWall = 0.0;
  t0 = Clock::now();
  while (since(t0) < 10.0) {
    cpu0 = cpuSeconds();
    const auto turn0 = Clock::now();
    rt.windowTurn(fe);
    if (rt.screen() != menu) {
      loadMs = since(turn0) * 1e3;
      fadeWall = std::chrono::duration<double>(turn0 - t0).count();
      break;
    }
    fadeCpu += cpuSeconds() - cpu0;
    ++frames;
  }
  if (rt.screen() == menu) return 1;
  // The next screen's first frames: the longest of them, and their rate.
  constexpr int kAfter = 30;
  double afterMs = 0.0;
  t0 = Clock::now();
  for (int i = 0; i < kAfter; ++i) {
    const auto turn0 = Clock::now();
    rt.windowTurn(fe);
    afterMs = std::max(afterMs, since(turn0) * 1e3);
  }
  const double afterFps = kAfter / since(t0);
  double testsNow = 0, backNow = 0;
  if (!twentyTests(rt, testsNow, backNow, [&] { turnFor(rt, fe, 0.5); })) return 1;
  std::printf("first_ms=%.3f open_ms=%.3f idle_cpu=%.5f idle_drawn=%llu rss=%.2f click_ms=%.3f fade_frames=%d fade_frame_cpu=%.7f "
              "fade_wall=%.4f fade_fps=%.2f load_ms=%.3f after_max_ms=%.3f after_fps=%.2f menu_now=%.2f tests_now=%.2f back_now=%.2f\n",
              firstMs, openMs, idleCpu, static_cast<unsigned long long>(idleDrawn), menuRss, clickMs, frames, fadeCpu / frames,
              fadeWall, frames / fadeWall, loadMs, afterMs, afterFps, menuNow, testsNow, backNow);
  return 0;
}

// --- the parent ---

std::string gSelf;

// Runs a program and reads the key=value figures it prints. The program is told the
// parent's clock at the start (--t0=NS). With `probe` (the path of bench's first-present probe)
// the program is not told but timed from outside to its first frame, the probe writing the
// figure into the pipe, the program's own output going to the terminal.
std::map<std::string, double> runChild(const std::string& program, std::vector<std::string> args,
                                       const std::string& probe = "") {
  std::map<std::string, double> out;
  int fds[2];
  if (pipe(fds) != 0) return out;
  const std::string t0 = std::to_string(static_cast<long long>(monotonicNs()));
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    if (probe.empty()) {
      dup2(fds[1], STDOUT_FILENO);
      args.push_back("--t0=" + t0);
    } else {
      setenv("LD_PRELOAD", probe.c_str(), 1);
      setenv("CT_PROBE_T0_NS", t0.c_str(), 1);
      setenv("CT_PROBE_FD", std::to_string(fds[1]).c_str(), 1);
    }
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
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
    std::fprintf(stderr, "window_bench: %s failed\n", program.c_str());
    return {};
  }
  std::istringstream words(text);
  for (std::string w; words >> w;)
    if (auto eq = w.find('='); eq != std::string::npos) out[w.substr(0, eq)] = std::atof(w.c_str() + eq + 1);
  return out;
}

// The real app started as a user starts it, with settings of its own in a fresh folder (a first
// start), timed to its first frame.
std::map<std::string, double> firstAppFrame(const std::string& app, const std::string& probe) {
  char folder[] = "/tmp/window_bench-XXXXXX";
  if (!mkdtemp(folder)) return {};
  const std::string settings = std::string(folder) + "/settings.json";
  auto figures = runChild(app, {"--settings", settings}, probe);
  std::remove(settings.c_str());
  std::remove((settings + ".lock").c_str());
  rmdir(folder);
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strncmp(argv[1], "--child=", 8) == 0) {
    const std::string which = argv[1] + 8;
    return which == "app" ? appChild(startNs(argc, argv)) : which == "headless" ? headlessChild() : 2;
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
  const std::string here = gSelf.substr(0, gSelf.rfind('/') + 1);
  const std::string bare = here + "bare_window", probe = here + "libfirst_present_probe.so",
                    binary = here + "../careertests";
  // The bare program knows its font's file, as a program with one font does.
  const std::string font = bareFontFile();
  std::map<std::string, double> app, idle, text, appFirst, bareFirst;
  auto best = [](std::map<std::string, double>& into, const std::map<std::string, double>& run) {
    for (auto& [k, v] : run) {
      const bool more = k.find("fps") != std::string::npos;  // a rate is best high, all else low
      into[k] = !into.count(k) ? v : more ? std::max(into[k], v) : std::min(into[k], v);
    }
  };
  for (int i = 0; i < kRuns; ++i) {
    auto a = runChild(gSelf, {"--child=app"}), b = runChild(bare, {"idle"}), c = runChild(bare, {"text", font});
    auto d = firstAppFrame(binary, probe), e = runChild(bare, {"text", font}, probe);
    auto h = runChild(gSelf, {"--child=headless"});
    if (a.empty() || b.empty() || c.empty() || d.empty() || e.empty() || h.empty()) return 1;
    best(app, h);
    best(app, a);
    best(idle, b);
    best(text, c);
    best(appFirst, d);
    best(bareFirst, e);
  }

  std::printf("video driver: %s, window %dx%d, best of %d runs\n", driver.c_str(), kWindowW, kWindowH, kRuns);
  std::printf("bare: bench/bare_window, which links SDL2 and SDL_ttf alone (idle: clear and present at 60 Hz;\n"
              "text: the same with one line of text)\n\n");
  std::printf("%-44s %12s %12s %8s\n", "", "app", "bare", "ratio");
  auto row = [](const char* what, const char* unit, double scale, double a, double b) {
    std::printf("%-44s %10.3f%-2s %10.3f%-2s %8.2f\n", what, a * scale, unit, b * scale, unit, a / b);
  };
  row("idle menu, CPU of one core", "%", 100, app["idle_cpu"], idle["idle_cpu"]);
  row("changing frame (menu fade-out / one line)", "ms", 1e3, app["fade_frame_cpu"], text["frame_cpu"]);
  row("peak resident memory on the menu / idle", "MB", 1, app["rss"], idle["rss"]);
  row("resident memory, menu asleep / one line", "MB", 1, app["menu_now"], text["rss_now"]);
  row("opening the window and its renderer", "ms", 1, app["open_ms"], idle["open_ms"]);
  row("start to the first frame (careertests / one line)", "ms", 1, appFirst["first_ms"], bareFirst["first_ms"]);
  row("start to the menu's first frame / one line", "ms", 1, app["first_ms"], text["first_ms"]);
  row("frames a second (fade-out / text loop)", "", 1, app["fade_fps"], text["fps"]);
  std::printf("\napp: %.0f frames drawn while idle for %.0f s; fade-out %d frames in %.3f s\n", app["idle_drawn"],
              kMeasureSeconds, static_cast<int>(app["fade_frames"]), app["fade_wall"]);
  std::printf("app: a click while asleep shown after %.1f ms; the screen switch's load frame %.1f ms, then frames of at\n"
              "     most %.1f ms at %.1f a second\n",
              app["click_ms"], app["load_ms"], app["after_max_ms"], app["after_fps"]);
  std::printf("app: resident memory on the menu %.1f MB; after twenty tests %.1f MB (%.2f times), back on the menu\n"
              "     15 s later %.1f MB (%.2f times)\n",
              app["menu_now"], app["tests_now"], app["tests_now"] / app["menu_now"], app["back_now"],
              app["back_now"] / app["menu_now"]);
  std::printf("headless: resident memory on the menu %.1f MB; after twenty tests %.1f MB (%.2f times), back on the\n"
              "     menu 15 s later %.1f MB (%.2f times)\n",
              app["h_menu_now"], app["h_tests_now"], app["h_tests_now"] / app["h_menu_now"], app["h_back_now"],
              app["h_back_now"] / app["h_menu_now"]);
  std::printf("bare, text: %.1f MB peak\n", text["rss"]);
  return 0;
}
