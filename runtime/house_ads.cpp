/*
 * Runs each ad through a small state machine: load starts a countdown, tick or finishLoads ends it
 * as Loaded or Failed, and show puts a Loaded ad on screen. shown_ holds the handle on screen, 0
 * for none, so one ad shows at a time. Showing builds the page as plain objects that the caller
 * draws and hit-tests by the fixed rectangles. Events go out through fire, after the state they
 * report is in place. Calls with an unknown handle or in the wrong state are ignored.
 */
#include "runtime/house_ads.h"

#include <algorithm>
#include <limits>

namespace ct {

namespace {

constexpr Color kPage{0.97f, 0.97f, 0.98f, 1.0f};
constexpr Color kInk{0.10f, 0.10f, 0.14f, 1.0f};
constexpr Color kSecondInk{0.24f, 0.25f, 0.31f, 1.0f};
constexpr Color kChip{0.16f, 0.17f, 0.22f, 1.0f};
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kAction{0.16f, 0.4f, 0.78f, 1.0f};  // the app's button blue

}  // namespace

// The interstitial's page: opaque, the caption at the top left, the close button at the top
// right, then the app's icon, title and description and the button that installs it.
void HouseAdService::buildOverlay() {
  // The first ad shown asks for content 0, the next for 1. Without a source the page still has its
  // background and close button.
  const HouseAdContent content = source_ ? source_(shownCount_) : HouseAdContent{};
  ++shownCount_;
  overlay_.clear();
  overlayView_.clear();
  // Each object has its own heap allocation, so the returned reference stays valid while later
  // calls grow the vector. The order of calls is the drawing order, page first.
  auto add = [&](const char* id, Rect rect) -> Object& {
    overlay_.push_back(std::make_unique<Object>());
    Object& o = *overlay_.back();
    o.id = id;
    o.rect = rect;
    overlayView_.push_back(&o);
    return o;
  };
  auto label = [](Object& o, const std::string& text, float size, float minSize, Color color, bool bold) {
    o.label.emplace();
    o.label->text = text;
    o.label->size = o.label->maxSize = size;
    o.label->minSize = minSize;
    o.label->color = color;
    o.label->bold = bold;
  };
  auto shape = [](Object& o, Color color, float radius) {
    o.image.emplace();
    o.image->color = color;
    o.image->radius = radius;
  };
  shape(add("AdPage", {0.0f, 0.0f, kReferenceWidth, kReferenceHeight}), kPage, 0.0f);
  if (!content.caption.empty()) {
    Object& caption = add("AdCaption", {40.0f, 66.0f, 420.0f, 104.0f});
    shape(caption, kChip, 52.0f);
    label(caption, content.caption, 44.0f, 20.0f, kWhite, true);
  }
  Object& close = add("AdClose", kCloseButton);
  // Half the height as radius: 130 / 2 = 65 makes the square button a circle.
  shape(close, kChip, kCloseButton.h / 2.0f);
  label(add("AdCloseMark", kCloseButton), "\u00D7", 96.0f, 40.0f, kWhite, false);
  if (!content.icon.empty()) {
    Object& icon = add("AdIcon", kIcon);
    icon.image.emplace();
    icon.image->picture = content.icon;
  }
  label(add("AdTitle", {60.0f, 860.0f, 960.0f, 200.0f}), content.title, 84.0f, 36.0f, kInk, true);
  Object& description = add("AdDescription", {80.0f, 1090.0f, 920.0f, 440.0f});
  label(description, content.description, 58.0f, 26.0f, kSecondInk, false);
  description.label->vcenter = false;
  // Without an install caption the store page is dropped too, so the icon stops answering in
  // storeAt as well.
  store_ = content.install.empty() ? std::string() : content.store;
  if (!store_.empty()) {
    Object& install = add("AdInstall", kInstallButton);
    shape(install, kAction, kInstallButton.h / 2.0f);
    install.image->shadow = 6.0f;
    label(install, content.install, 64.0f, 28.0f, kWhite, true);
  }
}

std::string HouseAdService::storeAt(float x, float y) const {
  if (!shown_ || store_.empty()) return {};
  return kInstallButton.contains(x, y) || kIcon.contains(x, y) ? store_ : std::string();
}

void HouseAdService::initialise(std::function<void(int)> done) {
  if (done) done(0);
}

InterstitialAdService::Handle HouseAdService::create(const std::string&) {
  Handle h = next_++;
  // Handles count up from 1, which leaves 0 free to mean that no ad is shown.
  ads_[h] = Ad{};
  return h;
}

void HouseAdService::load(Handle ad, const Request&) {
  auto it = ads_.find(ad);
  // Only a fresh ad can load. One that failed, or was shown already, needs a new handle.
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
  shown_ = ad;
  // The page is built before Opening fires, so a handler already finds showing() true and the
  // overlay filled.
  buildOverlay();
  fire(ad, Event::Opening);
}

void HouseAdService::destroy(Handle ad) {
  auto it = ads_.find(ad);
  if (it == ads_.end()) return;  // never created, or asked twice: harmless
  // Destroying the ad on screen takes it down without firing Closed.
  if (shown_ == ad) {
    shown_ = 0;
    overlayView_.clear();
  }
  // The entry stays in the map, so destroyed() can still answer for this handle and ads_[h] in the
  // load loops finds it.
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
  // A token is used up even for an unknown handle; it then refers to nothing, and unsubscribing it
  // does nothing.
  int token = nextToken_++;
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
  // Handlers run in the order they subscribed, since the map is sorted by rising token. One
  // removed during the dispatch is still called this time.
  for (auto& [token, h] : it->second.handlers)
    if (h.first == event) calls.push_back(h.second);
  for (auto& h : calls) h();
}

bool HouseAdService::tick(double seconds) {
  // Finished loads are collected first and fired afterwards, so a load that a handler starts loses
  // no time before the next tick. With a delay of 0.05 and ticks of 0.02, left goes 0.03, 0.01,
  // -0.01 and the third tick ends it.
  std::vector<Handle> done;
  for (auto& [h, a] : ads_) {
    if (a.state != State::Loading) continue;
    a.left -= seconds;
    if (a.left <= 0.0) done.push_back(h);
  }
  for (Handle h : done) {
    Ad& a = ads_[h];
    if (a.state != State::Loading) continue;  // destroyed by a handler of an ad before it
    // A failure fires no event; isLoaded just stays false.
    a.state = fails_ ? State::Failed : State::Loaded;
    if (!fails_) fire(h, Event::Loaded);
  }
  return !done.empty();
}

double HouseAdService::nextDue() const {
  // Infinity lets a caller take the minimum with other deadlines without a special case for no
  // running load.
  double next = std::numeric_limits<double>::infinity();
  for (auto& [h, a] : ads_)
    if (a.state == State::Loading) next = std::min(next, a.left);
  return next;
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
  // Clear the screen state before firing: a Closed handler may show the next loaded ad at once,
  // which show refuses while shown_ is set. The closed ad stays in state Shown until it is
  // destroyed.
  shown_ = 0;
  overlayView_.clear();
  fire(h, Event::Closed);
}

}  // namespace ct
