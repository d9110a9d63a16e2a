#include "shell/mob_ads_simple.h"

namespace ct {

void MobAdsSimple::start() {
  idInterstitial = services().config->adUnitId;
  RequestInterstitialAd();
}

InterstitialAdService::Request MobAdsSimple::AdRequestBuild() { return services().ads->buildRequest(); }

void MobAdsSimple::RequestInterstitialAd() {
  InterstitialAdService& ads = *services().ads;
  // The interstitial held before is only let go of, not destroyed.
  adInterstitial = ads.create(idInterstitial);
  ads.load(adInterstitial, AdRequestBuild());
  // The service may still fire for an interstitial we no longer hold after this component is
  // gone (one a button re-requested over); the handlers check that we are still alive.
  std::weak_ptr<bool> alive = alive_;
  const InterstitialAdService::Handle ad = adInterstitial;
  loadedToken_ = ads.subscribe(ad, InterstitialAdService::Event::Loaded, [this, alive, ad] {
    if (!alive.expired()) HandleOnAdLoaded(ad, AdEventArgs{});
  });
  openingToken_ = ads.subscribe(ad, InterstitialAdService::Event::Opening, [this, alive, ad] {
    if (!alive.expired()) HandleOnAdOpening(ad, AdEventArgs{});
  });
  closedToken_ = ads.subscribe(ad, InterstitialAdService::Event::Closed, [this, alive, ad] {
    if (!alive.expired()) HandleOnAdClosed(ad, AdEventArgs{});
  });
}

void MobAdsSimple::VoidQ() {
  log("Показ рекламы");
  ShowInterstitialAd();
}

void MobAdsSimple::ShowInterstitialAd() {
  InterstitialAdService& ads = *services().ads;
  if (ads.isLoaded(adInterstitial)) ads.show(adInterstitial);
}

void MobAdsSimple::HandleOnAdLoaded(InterstitialAdService::Handle, const AdEventArgs&) {}

void MobAdsSimple::HandleOnAdOpening(InterstitialAdService::Handle, const AdEventArgs&) {}

void MobAdsSimple::HandleOnAdClosed(InterstitialAdService::Handle, const AdEventArgs&) {
  // The closed interstitial is left undestroyed; a fresh one loads straight away.
  unsubscribeHandlers();
  RequestInterstitialAd();
}

void MobAdsSimple::DestroyInterstitialAd() { services().ads->destroy(adInterstitial); }

void MobAdsSimple::destroy() {
  services().ads->destroy(adInterstitial);
  unsubscribeHandlers();
}

void MobAdsSimple::unsubscribeHandlers() {
  InterstitialAdService& ads = *services().ads;
  ads.unsubscribe(adInterstitial, InterstitialAdService::Event::Loaded, loadedToken_);
  ads.unsubscribe(adInterstitial, InterstitialAdService::Event::Opening, openingToken_);
  ads.unsubscribe(adInterstitial, InterstitialAdService::Event::Closed, closedToken_);
}

void MobAdsSimple::bind(Binder<MobAdsSimple>& b) {
  b.op("RequestInterstitialAd", &MobAdsSimple::RequestInterstitialAd)
      .op("VoidQ", &MobAdsSimple::VoidQ)
      .op("ShowInterstitialAd", &MobAdsSimple::ShowInterstitialAd)
      .op("DestroyInterstitialAd", &MobAdsSimple::DestroyInterstitialAd);
}

}  // namespace ct
