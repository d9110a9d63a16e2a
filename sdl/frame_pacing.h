// The window's clock: frames at 60 Hz at most, and sleeps until input comes.
#pragma once

#include <cstdint>

namespace ct {

class FramePacer {
 public:
  FramePacer();
  // Sleeps off what is left of the frame; returns the seconds since the last frame.
  float waitFrame();
  // Sleeps until an event is queued, `seconds` at most (blocking on the driver's event source
  // where it has one, else looking once a frame's time); returns the seconds slept, which the
  // next waitFrame() does not count again. After an event the next waitFrame() returns at once.
  double waitForEvent(double seconds, bool blocking);

 private:
  uint64_t lastTick_ = 0;
};

}  // namespace ct
