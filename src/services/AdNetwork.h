#pragma once

#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace sk {

// Initialises the ad network once per run of the app. Its object survives scene loads; a copy that
// comes with a later load of the scene removes itself. Its object must be a root.
class AdNetwork : public Behaviour {
 public:
  static inline Ref<AdNetwork> instance;

  void Awake() override;
  void Start() override;

  static void Reflect(Reflector<AdNetwork>&) {}

 private:
  bool duplicate_ = false;
};

}  // namespace sk
