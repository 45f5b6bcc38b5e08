#include "services/AdNetwork.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/native/AdNetworkSdk.h"

namespace sk {

void AdNetwork::Awake() {
  if (AdNetwork* live = instance.Get(); live && live != this) {
    duplicate_ = true;
    world().Destroy(gameObject());
    return;
  }
  instance = this;
  world().DontDestroyOnLoad(gameObject());
}

void AdNetwork::Start() {
  if (duplicate_) return;
  world().Service<AdNetworkService>().sdk().Initialize([] {});
}

}  // namespace sk
