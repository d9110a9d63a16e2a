#include "shell/start_ad.h"

namespace ct {

void StartAd::start() {
  // The status is of no interest: requests do not wait for the initialisation.
  services().ads->initialise([](int) {});
}

void StartAd::bind(Binder<StartAd>&) {}

}  // namespace ct
