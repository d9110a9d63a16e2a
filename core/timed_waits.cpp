#include "core/timed_waits.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace ct {

void TimedWaits::start(float seconds, std::function<void()> then) {
  waits_.push_back({now_ + static_cast<double>(seconds), frame_, std::move(then)});
}

bool TimedWaits::resumeDue(double now, uint64_t frame) {
  now_ = now;
  frame_ = frame;
  // A resumed routine may start its next wait; that one is never due in this same frame.
  auto isDue = [&](const Wait& w) { return w.startFrame < frame && w.due <= now + 1e-9; };
  // Most frames resume nothing: no partition then (it would take a buffer every frame).
  if (std::none_of(waits_.begin(), waits_.end(), isDue)) return false;
  std::vector<Wait> due;
  auto keep = std::stable_partition(waits_.begin(), waits_.end(), [&](const Wait& w) { return !isDue(w); });
  std::move(keep, waits_.end(), std::back_inserter(due));
  waits_.erase(keep, waits_.end());
  for (auto& w : due) w.then();
  return true;
}

double TimedWaits::nextDue() const {
  double next = std::numeric_limits<double>::infinity();
  for (const Wait& w : waits_) next = std::min(next, w.due);
  return next;
}

}  // namespace ct
