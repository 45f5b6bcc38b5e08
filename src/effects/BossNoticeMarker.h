#pragma once

#include "platform/core/Behaviour.h"

namespace sk {

// Carried by the boss announcement; no fields, no behaviour.
class BossNoticeMarker : public Behaviour {};

}  // namespace sk
