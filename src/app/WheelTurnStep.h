#pragma once

#include "app/BeforeMatchSteps.h"

namespace sk::app {

// Opens the wheel pop-up, takes the free turn if one is due today, waits for the reward, reports
// it ("wheel: free turn on 2026-01-02 won 200 money") and closes the pop-up again. Paid turns
// are left alone. A fresh step for every match.
BeforeMatchStep TakeTheFreeWheelTurn();

}  // namespace sk::app
