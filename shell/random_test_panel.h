// After a finished test (stage "2"), shows one of four promotion panels, drawn at random each
// time its screen starts; MyGame takes three of the six draws.
#pragma once

#include <cstdint>

#include "core/class_registry.h"
#include "core/component.h"

namespace ct {

class RandomTestPanel : public Component {
 public:
  Object* OtherGames = nullptr;
  Object* RateApp = nullptr;
  Object* TwitterList = nullptr;
  Object* MyGame = nullptr;
  int32_t RandomInt = 0;  // the draw of this screen start, 0 to 5

  static void bind(Binder<RandomTestPanel>& b);
  void start() override;
};

}  // namespace ct
