#pragma once

#include "app/BeforeMatchSteps.h"

namespace sk::app {

// Buys the cheapest PRO skin the gems cover, if any is still locked: opens the shop, shows its
// PRO tab, taps the card to buy it and again to wear it, says so ("shop: bought PRO skin 2
// (skin/ember) for 50 gems, 4 left; wearing it") and closes the shop. With nothing to buy it
// leaves the shop shut. A fresh step for every match.
BeforeMatchStep BuyTheCheapestProSkin();

}  // namespace sk::app
