// Loaded into a program with LD_PRELOAD by bench/window_bench: at the program's first
// SDL_RenderPresent it writes "first_ms=T" to the descriptor CT_PROBE_FD names, T being the
// milliseconds since CT_PROBE_T0_NS (the parent's monotonic clock just before it started the
// program), and ends the program. So the real binary is timed as a user starts it, from exec
// through loading its libraries to its first frame on the screen.
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

extern "C" void SDL_RenderPresent(void* renderer) {
  auto present = reinterpret_cast<void (*)(void*)>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
  if (present) present(renderer);
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  const char* t0 = std::getenv("CT_PROBE_T0_NS");
  const char* fd = std::getenv("CT_PROBE_FD");
  if (!t0 || !fd) return;
  const double ms = (static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec) - std::atof(t0)) / 1e6;
  char line[64];
  const int n = std::snprintf(line, sizeof line, "first_ms=%.3f\n", ms);
  if (n > 0 && write(std::atoi(fd), line, static_cast<size_t>(n)) < 0) _exit(3);
  _exit(0);
}
