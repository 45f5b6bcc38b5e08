#include "progression/SoundManager.h"

#include "platform/core/Log.h"

namespace sk {

void SoundManager::Awake() { instance = this; }

void SoundManager::PlaySound(int _clipnum) {
  if (Sound) return;
  if (_clipnum < 0 || _clipnum >= static_cast<int>(_clipArr.size())) {
    Log::Error("SoundManager: no effect " + std::to_string(_clipnum) + " (the table has " +
               std::to_string(_clipArr.size()) + ")");
    return;
  }
  AudioSource* player = _effectSound.Get();
  if (!player) return;
  player->clip = _clipArr[static_cast<std::size_t>(_clipnum)];
  player->PlayOneShot(player->clip);
}

void SoundManager::Reflect(Reflector<SoundManager>& r) {
  r.Field("Sound", &SoundManager::Sound)
      .Field("_effectSound", &SoundManager::_effectSound)
      .Field("_effectLoopSound", &SoundManager::_effectLoopSound)
      .Field("_clipArr", &SoundManager::_clipArr);
}

}  // namespace sk
