/*
 * Keeps one ad network object alive across scene loads; a copy found in Awake is flagged so that
 * its Start skips the initialisation.
 */
#include "services/AdNetwork.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/native/AdNetworkSdk.h"
#include "platform/scenes/KeepFirstInstance.h"

namespace sk {

void AdNetwork::Awake() {
  duplicate_ = !KeepFirstInstance(instance, *this);
  if (!duplicate_) world().DontDestroyOnLoad(gameObject());
}

void AdNetwork::Start() {
  if (duplicate_) return;
  world().Service<AdNetworkService>().sdk().Initialize([] {});
}

}  // namespace sk
