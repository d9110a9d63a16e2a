// The end-of-test interstitial: requested when a test screen starts, shown by VoidQ when the
// test ends (if it has loaded by then), requested again after the user closes it.
#pragma once

#include <memory>
#include <string>

#include "core/class_registry.h"
#include "core/component.h"

namespace ct {

class MobAdsSimple : public Component {
 public:
  // The ad service's events carry no data we use; the handlers take and ignore it.
  struct AdEventArgs {};

  static void bind(Binder<MobAdsSimple>& b);
  void start() override;
  void destroy() override;

  void RequestInterstitialAd();
  // Called first by a key-match test's end: log line, then show the ad if it has loaded.
  void VoidQ();
  void ShowInterstitialAd();
  void DestroyInterstitialAd();

  void HandleOnAdLoaded(InterstitialAdService::Handle sender, const AdEventArgs& args);
  void HandleOnAdOpening(InterstitialAdService::Handle sender, const AdEventArgs& args);
  void HandleOnAdClosed(InterstitialAdService::Handle sender, const AdEventArgs& args);

  InterstitialAdService::Handle current() const { return adInterstitial; }

 private:
  InterstitialAdService::Request AdRequestBuild();
  void unsubscribeHandlers();

  InterstitialAdService::Handle adInterstitial = 0;
  std::string idInterstitial;
  // Subscription tokens of the loaded, opening and closed handlers on adInterstitial.
  int loadedToken_ = 0, openingToken_ = 0, closedToken_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ct
