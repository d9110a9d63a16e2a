// The house-ad service: our own interstitials behind the phone-style ad interface. An ad
// loads after a configurable delay of frame time (or fails, by setting), is shown full screen
// above everything with a close button and an install button, and fires loaded / opening /
// closed on the main thread.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/object.h"
#include "core/services.h"

namespace ct {

// What a house ad presents, filled by the app when an ad shows: texts in logical order (the
// renderer shapes Arabic), the icon a picture path in the data folder ("" = none).
struct HouseAdContent {
  std::string caption;  // the mark that says this is an advertisement
  std::string title, description, icon;
  std::string install;  // the install button's caption ("" = no button)
  std::string store;    // the app's store page, opened by the install button and the icon
};
// The content of the `shown`-th ad shown (from 0), so successive ads can present other apps.
using HouseAdContentSource = std::function<HouseAdContent(int shown)>;

class HouseAdService : public InterstitialAdService {
 public:
  HouseAdService(double loadDelaySeconds, bool loadFails)
      : delay_(loadDelaySeconds), fails_(loadFails) {}

  void initialise(std::function<void(int)> done) override;
  Handle create(const std::string& adUnitId) override;
  void load(Handle ad, const Request&) override;
  bool isLoaded(Handle ad) const override;
  void show(Handle ad) override;
  void destroy(Handle ad) override;
  int subscribe(Handle ad, Event event, Handler handler) override;
  void unsubscribe(Handle ad, Event event, int token) override;

  // Advances the running loads by one frame; returns whether any ended.
  bool tick(double seconds);
  // Seconds until the next running load ends (infinity when none runs).
  double nextDue() const;
  // Ends every running load now, with success or failure (scenarios).
  void finishLoads(bool success);
  // The user closes the ad on screen.
  void close();
  bool showing() const { return shown_ != 0; }

  void setContentSource(HouseAdContentSource source) { source_ = std::move(source); }
  // The ad on screen as objects in reference pixels, drawn above everything in this order;
  // empty while none shows.
  const std::vector<const Object*>& overlay() const { return overlayView_; }
  // The close button's touch target (reference pixels).
  static constexpr Rect kCloseButton{910.0f, 50.0f, 130.0f, 130.0f};
  // The install button and the app's icon, which open its store page.
  static constexpr Rect kInstallButton{190.0f, 1600.0f, 700.0f, 170.0f};
  static constexpr Rect kIcon{290.0f, 300.0f, 500.0f, 500.0f};
  // The store page of the ad on screen, while it has one and its install button or icon is at
  // the point; else "".
  std::string storeAt(float x, float y) const;
  bool destroyed(Handle ad) const;
  int liveCount() const;  // created and not destroyed

 private:
  enum class State { Created, Loading, Loaded, Failed, Shown, Destroyed };
  struct Ad {
    State state = State::Created;
    double left = 0.0;
    std::map<int, std::pair<Event, Handler>> handlers;
  };
  void fire(Handle ad, Event event);
  void buildOverlay();
  double delay_;
  bool fails_;
  Handle next_ = 1;
  int nextToken_ = 1;
  Handle shown_ = 0;
  std::map<Handle, Ad> ads_;
  HouseAdContentSource source_;
  int shownCount_ = 0;
  std::string store_;  // of the ad on screen
  std::vector<std::unique_ptr<Object>> overlay_;
  std::vector<const Object*> overlayView_;
};

}  // namespace ct
