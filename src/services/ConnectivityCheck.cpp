/*
 * Polls the network state on a real-time timer and shows or hides a panel to match.
 */
#include "services/ConnectivityCheck.h"

#include "platform/content/Reflector.h"
#include "platform/core/World.h"
#include "platform/native/NetworkReachability.h"
#include "platform/native/RealTimeTimers.h"

namespace sk {

void ConnectivityCheck::Reflect(Reflector<ConnectivityCheck>& r) {
  r.Field("UINonetwork", &ConnectivityCheck::UINonetwork);
}

void ConnectivityCheck::Start() {
  world().Service<NetworkReachability>().Refresh();
  Ref<ConnectivityCheck> self(this);
  world().Service<RealTimeTimers>().Every(kPeriodSeconds, self, [self] {
    if (ConnectivityCheck* check = self.Get()) check->Tick();
  });
}

void ConnectivityCheck::Tick() {
  NetworkReachability& network = world().Service<NetworkReachability>();
  // State holds the answer to an earlier Refresh, the first one made in Start, so the panel trails
  // the network by about one period.
  SetShown(UINonetwork, network.State() == NetworkState::Offline);
  network.Refresh();
}

}  // namespace sk
