#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace sk {

// Holds the background music player; its object survives scene loads so that the music does
// not restart with every match. Its object must be a root.
class MusicHolder : public Behaviour {
 public:
  static inline Ref<MusicHolder> instance;
  Ref<AudioSource> BGM;  // the audio source on this object, taken at start

  void Awake() override;
  void Start() override;
  // The music player, also before this holder's Start took it (the game scene's first load).
  AudioSource* Player();

  static void Reflect(Reflector<MusicHolder>&) {}

 private:
  bool duplicate_ = false;
};

}  // namespace sk
