#include "platform/timed_waits.h"

#include <algorithm>

namespace ct {

void TimedWaits::start(Component* owner, float seconds, std::function<void()> then) {
  waits_.push_back({owner, now_ + static_cast<double>(seconds), frame_, std::move(then)});
}

void TimedWaits::resumeDue(double now, uint64_t frame) {
  now_ = now;
  frame_ = frame;
  // A resumed routine may start its next wait; that one is never due in this same frame.
  std::vector<Wait> due;
  auto keep = std::stable_partition(waits_.begin(), waits_.end(), [&](const Wait& w) {
    return !(w.startFrame < frame && w.due <= now + 1e-9);
  });
  std::move(keep, waits_.end(), std::back_inserter(due));
  waits_.erase(keep, waits_.end());
  for (auto& w : due) w.then();
}

void TimedWaits::cancel(Component* owner) {
  std::erase_if(waits_, [owner](const Wait& w) { return w.owner == owner; });
}

}  // namespace ct
