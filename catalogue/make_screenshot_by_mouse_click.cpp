#include "catalogue/make_screenshot_by_mouse_click.h"

#include "catalogue/screenshot_files.h"
#include "localization/language_key.h"

namespace ct {

namespace {

// The languages of a run, in the order of their operations.
constexpr std::array<LanguageKey, MakeScreenshotByMouseClick::kSteps> kRun = {
    LanguageKey::English, LanguageKey::French,     LanguageKey::German,  LanguageKey::Hindi,
    LanguageKey::Italian, LanguageKey::Japanese,   LanguageKey::Korean,  LanguageKey::Portuguese,
    LanguageKey::Russian, LanguageKey::Spanish,    LanguageKey::Turkish,
};

}  // namespace

void MakeScreenshotByMouseClick::start() {
  settings().set(kLanguageSetting, std::string(name(LanguageKey::English)));
  shown_.seen(settings().get(kLanguageSetting));
}

void MakeScreenshotByMouseClick::update() {
  shown_.seen(settings().get(kLanguageSetting));
  if (services().input && services().input->secondaryDown) EN();
}

void MakeScreenshotByMouseClick::shoot(int step, bool waited) {
  // A language stored after the labels' step of this frame (by the other of two runs side by
  // side, say) is not on screen yet: the capture waits a frame for it.
  if (!waited && !shown_.onScreen(*this)) {
    waitSeconds(0.0f, [this, step] { shoot(step, true); });
    return;
  }
  // Named after whatever is stored now, which within a run is the language the previous
  // routine stored 2 seconds ago.
  captureScreenshot(*this, screenshotFolder(*this, ScreenshotFolder), counters[step], ScreenshotName::CounterFirst);
  ++counters[step];
  routine(step);
}

void MakeScreenshotByMouseClick::routine(int step) {
  if (step + 1 < kSteps) {
    settings().set(kLanguageSetting, std::string(name(kRun[step + 1])));
    waitSeconds(kStepSeconds, [this, step] { shoot(step + 1); });
  } else {
    waitSeconds(kStepSeconds, [this] {
      settings().set(kLanguageSetting, std::string(name(LanguageKey::English)));
      log("Finish");
    });
  }
}

void MakeScreenshotByMouseClick::bind(Binder<MakeScreenshotByMouseClick>& b) {
  b.field("mainCamera", &MakeScreenshotByMouseClick::mainCamera)
      .field("ScreenshotFolder", &MakeScreenshotByMouseClick::ScreenshotFolder)
      .op("EN", &MakeScreenshotByMouseClick::EN)
      .op("FR", &MakeScreenshotByMouseClick::FR)
      .op("GE", &MakeScreenshotByMouseClick::GE)
      .op("HI", &MakeScreenshotByMouseClick::HI)
      .op("IT", &MakeScreenshotByMouseClick::IT)
      .op("JP", &MakeScreenshotByMouseClick::JP)
      .op("KR", &MakeScreenshotByMouseClick::KR)
      .op("PO", &MakeScreenshotByMouseClick::PO)
      .op("RU", &MakeScreenshotByMouseClick::RU)
      .op("SP", &MakeScreenshotByMouseClick::SP)
      .op("TU", &MakeScreenshotByMouseClick::TU);
  b.check([](MakeScreenshotByMouseClick& c, Checker& k) {
    if (c.mainCamera && !c.mainCamera->camera) k.fail("mainCamera '" + c.mainCamera->id + "' has no camera");
  });
}

}  // namespace ct
