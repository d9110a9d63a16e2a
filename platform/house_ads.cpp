/*
 * Simulates an ad provider in memory: load starts a countdown, and tick or finishLoads later turns
 * the ad into Loaded or Failed. Callers create a handle, subscribe to its events, load it and show
 * it once it is loaded. shown_ holds the one ad on display, 0 for none, until close or destroy
 * clears it. Handlers run synchronously inside these calls, so state is updated before an event is
 * fired.
 */
#include "platform/house_ads.h"

namespace ct {

void HouseAdService::initialise(std::function<void(int)> done) {
  if (done) done(0);
}

InterstitialAdService::Handle HouseAdService::create(const std::string&) {
  Handle h = next_++;
  ads_[h] = Ad{};
  return h;
}

void HouseAdService::load(Handle ad, const Request&) {
  auto it = ads_.find(ad);
  // Only a freshly created ad can load, so a second call does not restart the countdown and a
  // failed ad needs a new handle.
  if (it == ads_.end() || it->second.state != State::Created) return;
  it->second.state = State::Loading;
  it->second.left = delay_;
}

bool HouseAdService::isLoaded(Handle ad) const {
  auto it = ads_.find(ad);
  return it != ads_.end() && it->second.state == State::Loaded;
}

void HouseAdService::show(Handle ad) {
  auto it = ads_.find(ad);
  if (it == ads_.end() || it->second.state != State::Loaded || shown_) return;
  it->second.state = State::Shown;
  // Set before firing, so an Opening handler that calls close finds this ad, and one that shows
  // another is turned away.
  shown_ = ad;
  fire(ad, Event::Opening);
}

void HouseAdService::destroy(Handle ad) {
  auto it = ads_.find(ad);
  if (it == ads_.end()) return;  // never created, or asked twice: harmless
  if (shown_ == ad) shown_ = 0;
  // The entry stays in the map, which lets destroyed tell this handle from an unknown one.
  it->second.state = State::Destroyed;
}

bool HouseAdService::destroyed(Handle ad) const {
  auto it = ads_.find(ad);
  return it != ads_.end() && it->second.state == State::Destroyed;
}

int HouseAdService::liveCount() const {
  int n = 0;
  for (auto& [h, a] : ads_) n += a.state != State::Destroyed;
  return n;
}

int HouseAdService::subscribe(Handle ad, Event event, Handler handler) {
  auto it = ads_.find(ad);
  int token = nextToken_++;
  // For an unknown handle the handler is dropped, yet the caller still gets a token.
  if (it != ads_.end()) it->second.handlers[token] = {event, std::move(handler)};
  return token;
}

void HouseAdService::unsubscribe(Handle ad, Event, int token) {
  auto it = ads_.find(ad);
  if (it != ads_.end()) it->second.handlers.erase(token);
}

void HouseAdService::fire(Handle ad, Event event) {
  auto it = ads_.find(ad);
  if (it == ads_.end()) return;
  // Handlers may unsubscribe or create ads while we dispatch: call a copy.
  std::vector<Handler> calls;
  for (auto& [token, h] : it->second.handlers)
    if (h.first == event) calls.push_back(h.second);
  for (auto& h : calls) h();
}

void HouseAdService::tick(double seconds) {
  // Due ads are gathered first, because a handler may create ads and change ads_ under the loop.
  std::vector<Handle> done;
  for (auto& [h, a] : ads_) {
    if (a.state != State::Loading) continue;
    a.left -= seconds;
    if (a.left <= 0.0) done.push_back(h);
  }
  for (Handle h : done) {
    Ad& a = ads_[h];
    if (a.state != State::Loading) continue;  // destroyed by a handler of an ad before it
    a.state = fails_ ? State::Failed : State::Loaded;
    // A failed load fires no event; isLoaded just stays false.
    if (!fails_) fire(h, Event::Loaded);
  }
}

void HouseAdService::finishLoads(bool success) {
  std::vector<Handle> done;
  for (auto& [h, a] : ads_)
    if (a.state == State::Loading) done.push_back(h);
  for (Handle h : done) {
    Ad& a = ads_[h];
    if (a.state != State::Loading) continue;  // destroyed by a handler of an ad before it
    a.state = success ? State::Loaded : State::Failed;
    if (success) fire(h, Event::Loaded);
  }
}

void HouseAdService::close() {
  if (!shown_) return;
  Handle h = shown_;
  // Cleared before firing, so a Closed handler can show the next ad at once. The closed ad keeps
  // the state Shown and cannot be shown again.
  shown_ = 0;
  fire(h, Event::Closed);
}

}  // namespace ct
