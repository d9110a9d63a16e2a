#include "localization/language_selection.h"

#include "core/object.h"

namespace ct {

namespace {

constexpr std::array<std::string_view, kLanguageCount> kFlagNames = [] {
  std::array<std::string_view, kLanguageCount> names{};
  for (int i = 0; i < kLanguageCount; ++i) names[i] = name(LanguageSelection::kFlagOrder[i]);
  return names;
}();

}  // namespace

bool& LanguageSelection::flag(LanguageKey k) {
  for (int i = 0; i < kLanguageCount; ++i)
    if (kFlagOrder[i] == k) return flags[i];
  return flags[0];  // unreachable: kFlagOrder holds every key
}

void LanguageSelection::LS() {
  // Tested in canonical order, so of two ticked flags the later key stays stored ("Hindi" wins
  // over "Turkish"); the panel keeps its own NameScene.
  for (int i = 0; i < kLanguageCount; ++i) {
    const auto key = static_cast<LanguageKey>(i);
    if (!flag(key)) continue;
    settings().set(kLanguageSetting, std::string(name(key)));
    if (auto* panel = Image_Load ? Image_Load->getComponent<ScreenExit>() : nullptr) panel->leave();
  }
}

void LanguageSelection::bind(Binder<LanguageSelection>& b) {
  b.family("", &LanguageSelection::flags, kFlagNames)
      .field("Image_Load", &LanguageSelection::Image_Load)
      .op("LS", &LanguageSelection::LS);
  b.check([](LanguageSelection& c, Checker& k) {
    if (!c.Image_Load) k.fail("Image_Load is unset: it names the object whose PanelShadow leaves the screen");
    else if (!c.Image_Load->getComponent<ScreenExit>())
      k.fail("Image_Load '" + c.Image_Load->id + "' carries no PanelShadow");
  });
}

}  // namespace ct
