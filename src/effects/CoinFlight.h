#pragma once

#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace sk {

class Transform;

// Reward coins: when enabled, every child pops up, flies to the money (isGold) or gem counter of
// the HUD and shrinks away there, all together; then the coin sound plays.
class CoinFlight : public Behaviour {
 public:
  bool isGold = true;

  static void Reflect(Reflector<CoinFlight>& r);

  void OnEnable() override;

 private:
  float delay = 0.0f;  // authored, not used by the flight
  Ref<Transform> target;
};

}  // namespace sk
