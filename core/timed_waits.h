// Timed routines: a component waits some seconds of frame time and then goes on, on the main
// thread, in a later frame. Several may run side by side; they end with their screen (clear()).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace ct {

class TimedWaits {
 public:
  void start(float seconds, std::function<void()> then);
  // Called once per frame after the components' update: resumes every wait that is due and was
  // started in an earlier frame. `now` is the frame time that has passed since the run began.
  // Returns whether any resumed.
  bool resumeDue(double now, uint64_t frame);
  // The frame time at which the next wait is due (infinity when none runs).
  double nextDue() const;
  void beginFrame(double now, uint64_t frame) {
    now_ = now;
    frame_ = frame;
  }
  void clear() { waits_.clear(); }

 private:
  struct Wait {
    double due;
    uint64_t startFrame;
    std::function<void()> then;
  };
  std::vector<Wait> waits_;
  double now_ = 0.0;
  uint64_t frame_ = 0;
};

}  // namespace ct
