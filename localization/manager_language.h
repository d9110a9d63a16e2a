// ManagerLanguage: the language carousel of the language screen. 32 positions, each an image
// object and a name object; it starts on the device language's position and pages one position
// forward or back, wrapping between 31 and 0. It only shows and hides; it stores nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/class_registry.h"
#include "core/component.h"

namespace ct {

class ManagerLanguage : public Component {
 public:
  static constexpr int32_t kPositions = 32;

  static void bind(Binder<ManagerLanguage>& b);
  void start() override;

  void NextLanguage();
  void BackLanguage();

  // The start position of a device language (the platform's enumeration value); none for a
  // language the carousel has no start for.
  static std::optional<int32_t> startPosition(int deviceLanguage);

  int32_t intLanguage = 0;
  std::vector<Object*> NameLanguage;
  std::vector<Object*> ImageLanguage;

 private:
  void moveTo(int32_t next);
};

}  // namespace ct
