#pragma once

#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace sk {

// Owns the scene's no-network panel. Once a second of real time (pausing the game does not stop
// it) it shows the panel while the operating system reports no network route and hides it
// otherwise, also while the answer is not in yet; then it asks again for the next tick.
class ConnectivityCheck : public Behaviour {
 public:
  static constexpr double kPeriodSeconds = 1.0;

  Ref<GameObject> UINonetwork;

  void Start() override;

  static void Reflect(Reflector<ConnectivityCheck>& r);

 private:
  void Tick();
};

}  // namespace sk
