#include "sdl/frame_pacing.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "core/front_end.h"

namespace ct {

// The first frame is due at once: the window shows its first screen as soon as it is drawn.
FramePacer::FramePacer()
    : lastTick_(SDL_GetPerformanceCounter() -
                static_cast<uint64_t>(kFrameSeconds * static_cast<double>(SDL_GetPerformanceFrequency()))) {}

float FramePacer::waitFrame() {
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  const uint64_t frame = static_cast<uint64_t>(kFrameSeconds * freq), due = lastTick_ + frame;
  uint64_t now = SDL_GetPerformanceCounter();
  if (now < due) {
    // To the microsecond: whole milliseconds would give 62 frames a second.
    std::this_thread::sleep_for(std::chrono::duration<double>(static_cast<double>(due - now) / freq));
    now = SDL_GetPerformanceCounter();
  }
  const double seconds = static_cast<double>(now - lastTick_) / freq;
  // Paced by deadline: a sleep that ran over a little is made up in the next frame, so frames
  // come at 60 a second; after a long frame the next one is due a frame from now.
  lastTick_ = now >= due && now - due < frame / 4 ? due : now;
  // A stall (a dragged window, a debugger) counts as a third of a second at most, so fades
  // and waits do not jump.
  return static_cast<float>(std::min(seconds, 1.0 / 3.0));
}

double FramePacer::waitForEvent(double seconds, bool blocking) {
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  const uint64_t start = SDL_GetPerformanceCounter();
  auto slept = [&] { return static_cast<double>(SDL_GetPerformanceCounter() - start) / freq; };
  const double limit = std::min(seconds, 3600.0);
  auto ms = [](double t) { return static_cast<int>(std::ceil(t * 1000.0)); };
  if (blocking) {
    SDL_WaitEventTimeout(nullptr, ms(limit));  // the event stays queued for pollEvents
  } else {
    // Nothing to block on: the queue is looked at once a frame's time.
    SDL_PumpEvents();
    for (double t = 0.0; !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) && (t = slept()) < limit; SDL_PumpEvents())
      SDL_Delay(static_cast<Uint32>(ms(std::min(kFrameSeconds, limit - t))));
  }
  // Time beyond what was asked (the machine suspended, say) is left to waitFrame, which counts
  // it as a stall.
  const double counted = std::min(slept(), seconds);
  lastTick_ += static_cast<uint64_t>(counted * freq);
  // Woken by an event: its frame comes at once, as if a frame's time had passed, not one frame
  // later (a click shows within the frame it arrives in).
  const uint64_t frame = static_cast<uint64_t>(kFrameSeconds * freq), now = SDL_GetPerformanceCounter();
  if (counted < seconds && SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) && now - lastTick_ < frame)
    lastTick_ = now - frame;
  return counted;
}

}  // namespace ct
