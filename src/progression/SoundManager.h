#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/content/Reflector.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

#include <string>
#include <vector>

namespace sk {

// Plays the game's numbered sound effects; one per game scene.
class SoundManager : public Behaviour {
 public:
  static inline Ref<SoundManager> instance;
  bool Sound = false;  // true = effects muted
  Ref<AudioSource> _effectSound;
  Ref<AudioSource> _effectLoopSound;  // the revive countdown's tick; not muted by Sound
  std::vector<std::string> _clipArr;  // the effect table, by effect number

  void Awake() override;
  void PlaySound(int _clipnum);

  static void Reflect(Reflector<SoundManager>& r);
};

}  // namespace sk
