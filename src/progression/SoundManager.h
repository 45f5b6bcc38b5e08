#pragma once

#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "progression/SoundEffect.h"

namespace sk {

class ContentCheck;

// Plays the game's sound effects; one per game scene.
class SoundManager : public Behaviour {
 public:
  static inline Ref<SoundManager> instance;
  bool Sound = false;  // true = effects muted
  Ref<AudioSource> _effectSound;
  Ref<AudioSource> _effectLoopSound;  // the revive countdown's tick; not muted by Sound
  std::vector<std::string> _clipArr;  // the effect table: the clip of each SoundEffect, in its order

  void Awake() override;
  void PlaySound(SoundEffect effect);
  // On the scene's sound manager; nothing when the scene has none.
  static void Play(SoundEffect effect);

  // A clip for every effect.
  bool CheckContent(ContentCheck& check) const;
  static void Reflect(Reflector<SoundManager>& r);
};

}  // namespace sk
