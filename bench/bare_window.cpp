// The yardstick of bench/window_bench: a bare SDL program that links SDL2 and SDL_ttf and
// nothing else, with a window of the app's size.
//   bare_window idle   clears and presents at 60 Hz
//   bare_window text [FONTFILE]
//                      clears, draws one line of text and presents at 60 Hz
// Prints key=value figures: the time from start (--t0=NS, the parent's monotonic clock) to the
// first present, the time to open the window and its renderer, CPU per second and
// per frame, frames drawn, peak resident memory.
#include <SDL.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "font_file.h"
#include "process_figures.h"

namespace {

constexpr double kMeasureSeconds = 5.0;
constexpr int kWindowW = 450, kWindowH = 800;

}  // namespace

int main(int argc, char** argv) {
  const double t0Ns = startNs(argc, argv);
  const bool withText = argc >= 2 && std::strcmp(argv[1], "text") == 0;
  // The font's file is named after the mode, or asked of fontconfig.
  const bool named = argc >= 3 && std::strncmp(argv[2], "--", 2) != 0;
  const std::string file = !withText ? std::string() : named ? std::string(argv[2]) : bareFontFile();
  using Clock = std::chrono::steady_clock;
  const auto open0 = Clock::now();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWindowW, kWindowH,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) return 1;
  const double openMs = std::chrono::duration<double, std::milli>(Clock::now() - open0).count();
  if (withText && TTF_Init() != 0) return 1;
  TTF_Font* font = withText ? TTF_OpenFont(file.c_str(), 24) : nullptr;
  SDL_Surface* line = font ? TTF_RenderUTF8_Blended(font, "Which profession suits you best?", {255, 255, 255, 255}) : nullptr;
  SDL_Texture* text = line ? SDL_CreateTextureFromSurface(renderer, line) : nullptr;
  if (withText && !text) return 1;
  const SDL_Rect dst{20, kWindowH / 2, line ? line->w : 0, line ? line->h : 0};
  int frames = 0;
  double firstMs = 0.0;
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  uint64_t lastTick = SDL_GetPerformanceCounter();
  const double cpu0 = cpuSeconds();
  const auto t0 = Clock::now();
  auto since = [&] { return std::chrono::duration<double>(Clock::now() - t0).count(); };
  while (since() < kMeasureSeconds) {
    // The plain way to cap at 60 frames a second: sleep off what is left of the frame (the first
    // is shown at once).
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - lastTick) / freq;
    if (frames > 0 && spent < 1.0 / 60.0) SDL_Delay(static_cast<Uint32>((1.0 / 60.0 - spent) * 1000.0));
    lastTick = SDL_GetPerformanceCounter();
    SDL_SetRenderDrawColor(renderer, 59, 120, 217, 255);
    SDL_RenderClear(renderer);
    if (text) SDL_RenderCopy(renderer, text, nullptr, &dst);
    SDL_RenderPresent(renderer);
    if (frames++ == 0) firstMs = msSinceStart(t0Ns);
  }
  const double cpu = cpuSeconds() - cpu0, wall = since();
  std::printf("first_ms=%.3f open_ms=%.3f idle_cpu=%.5f frame_cpu=%.7f frames=%d fps=%.2f rss=%.2f rss_now=%.2f\n", firstMs, openMs, cpu / wall,
              cpu / frames, frames, frames / wall, peakRssMb(), rssMb());
  if (text) SDL_DestroyTexture(text);
  if (line) SDL_FreeSurface(line);
  if (font) TTF_CloseFont(font);
  if (withText) TTF_Quit();
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
