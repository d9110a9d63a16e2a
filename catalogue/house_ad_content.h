// What the house ad presents: the interface's "Advertisement" caption (string catalog and
// interface text table) and one of the maker's other apps (icon, title, download invitation,
// an install button to its store page), in the stored language.
#pragma once

#include "runtime/house_ads.h"
#include "core/services.h"

namespace ct {

// The page of the `shown`-th ad (from 0): the apps take turns. Texts an app has only in the
// core languages are English for the added ones, as on the menu's promotion panel.
HouseAdContent houseAdContent(const Services& services, int shown);

}  // namespace ct
