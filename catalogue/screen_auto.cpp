#include "catalogue/screen_auto.h"

#include <array>

#include "catalogue/screenshot_files.h"
#include "localization/language_key.h"

namespace ct {

namespace {

// The list: the core languages in an order of their own, then the added ones in canonical order.
constexpr std::array<LanguageKey, kCoreLanguageCount> kCoreOrder = {
    LanguageKey::English, LanguageKey::Russian, LanguageKey::Spanish, LanguageKey::Italian,
    LanguageKey::Korean,  LanguageKey::Japanese, LanguageKey::Hindi,  LanguageKey::German,
    LanguageKey::French,  LanguageKey::Portuguese, LanguageKey::Turkish,
};

}  // namespace

void ScreenAuto::start() {
  // A screen file need not list 32 placeholders: the list is ours, later entries stay its own.
  if (NameLan.size() < static_cast<size_t>(kPositions)) NameLan.resize(kPositions);
  for (int i = 0; i < kCoreLanguageCount; ++i) NameLan[i] = std::string(name(kCoreOrder[i]));
  for (int i = 0; i < kAddedLanguageCount; ++i) NameLan[kCoreLanguageCount + i] = std::string(kAddedLanguages[i]);
  shown_.seen(settings().get(kLanguageSetting));
}

void ScreenAuto::update() {
  // The labels before this component in screen order have refreshed with what was stored
  // until now; the value written below reaches them next frame.
  shown_.seen(settings().get(kLanguageSetting));
  if (services().input && services().input->secondaryDown) Q1();
  if (intNameLanguage >= 0 && intNameLanguage < kPositions)  // the check keeps it there
    settings().set(kLanguageSetting, NameLan[intNameLanguage]);
}

void ScreenAuto::Screen() { Q1(); }

void ScreenAuto::Q1() {
  waitSeconds(kStepSeconds, [this] { step(false); });
}

void ScreenAuto::step(bool waited) {
  // With two chains, one may move the position a frame before the other captures.
  if (!waited && !shown_.onScreen(*this)) {
    waitSeconds(0.0f, [this] { step(true); });
    return;
  }
  captureScreenshot(*this, screenshotFolder(*this, ScreenshotFolder), q1, ScreenshotName::LanguageFirst);
  ++intNameLanguage;
  if (intNameLanguage == kPositions) {
    ++q1;
    intNameLanguage = 0;
    log("Finish");
  } else {
    Q1();
  }
}

void ScreenAuto::bind(Binder<ScreenAuto>& b) {
  b.field("intNameLanguage", &ScreenAuto::intNameLanguage)
      .field("q1", &ScreenAuto::q1)
      .field("NameLan", &ScreenAuto::NameLan)
      .field("ScreenshotFolder", &ScreenAuto::ScreenshotFolder)
      .op("Screen", &ScreenAuto::Screen);
  b.check([](ScreenAuto& c, Checker& k) {
    if (c.intNameLanguage < 0 || c.intNameLanguage >= kPositions)
      k.fail("intNameLanguage is " + std::to_string(c.intNameLanguage) + "; it is a list position from 0 to 31");
  });
}

}  // namespace ct
