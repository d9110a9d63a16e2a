// LanguageSelection: the component of a language button. LS stores the button's language under
// "Language" and starts the screen's transition (the PanelShadow on Image_Load) to the screen
// that panel names.
#pragma once

#include <array>
#include <utility>

#include "localization/language_key.h"
#include "core/class_registry.h"
#include "core/component.h"

namespace ct {

class LanguageSelection : public Component {
 public:
  // The flags as declared: the canonical order, except that Hindi comes before Turkish.
  static constexpr std::array<LanguageKey, kLanguageCount> kFlagOrder = [] {
    std::array<LanguageKey, kLanguageCount> order{};
    for (int i = 0; i < kLanguageCount; ++i) order[i] = static_cast<LanguageKey>(i);
    std::swap(order[index(LanguageKey::Turkish)], order[index(LanguageKey::Hindi)]);
    return order;
  }();

  static void bind(Binder<LanguageSelection>& b);

  void LS();

  bool& flag(LanguageKey k);

  std::array<bool, kLanguageCount> flags{};  // in kFlagOrder, each named as its key
  Object* Image_Load = nullptr;
};

}  // namespace ct
