/*
 * Plays one-shot effects, using each effect's number as its index into the clip table. Awake
 * publishes the instance through which the static Play reaches PlaySound, so a Play before that is
 * silently dropped. CheckContent verifies the table's length and that no needed entry is empty,
 * but it cannot tell whether the clips are in the right order.
 */
#include "progression/SoundManager.h"

#include "platform/content/ContentCheck.h"
#include "platform/content/Reflector.h"
#include "platform/core/Log.h"

namespace sk {

void SoundManager::Awake() { instance = this; }

void SoundManager::PlaySound(SoundEffect effect) {
  if (Sound) return;
  const auto number = static_cast<std::size_t>(effect);
  // A short table costs the sound and logs an error: with 5 clips, Button (number 5) is skipped.
  if (number >= _clipArr.size()) {
    Log::Error("SoundManager: no clip for the " + std::string(SoundEffectName(effect)) + " effect (the table has " +
               std::to_string(_clipArr.size()) + ")");
    return;
  }
  AudioSource* player = _effectSound.Get();
  if (!player) return;
  player->clip = _clipArr[number];
  player->PlayOneShot(player->clip);
}

void SoundManager::Play(SoundEffect effect) {
  if (SoundManager* sounds = instance.Get()) sounds->PlaySound(effect);
}

bool SoundManager::CheckContent(ContentCheck& check) const {
  std::string effects;
  for (const auto& [name, effect] : EnumNames<SoundEffect>::kValues)
    effects += (effects.empty() ? "" : ", ") + std::string(name);
  // Must pass before the loop below, which indexes the table by effect number; extra clips are
  // accepted.
  if (!check.Expect(_clipArr.size() >= kSoundEffectCount, "_clipArr",
                    "a clip for each of the " + std::to_string(kSoundEffectCount) +
                        " sound effects, in this order: " + effects + "; got " + std::to_string(_clipArr.size())))
    return false;
  for (const auto& [name, effect] : EnumNames<SoundEffect>::kValues) {
    const auto number = static_cast<std::size_t>(effect);
    if (!check.Expect(!_clipArr[number].empty(), "_clipArr/" + std::to_string(number),
                      "the clip of the " + std::string(name) + " effect, got \"\""))
      return false;
  }
  return true;
}

void SoundManager::Reflect(Reflector<SoundManager>& r) {
  r.Field("Sound", &SoundManager::Sound)
      .Field("_effectSound", &SoundManager::_effectSound)
      .Field("_effectLoopSound", &SoundManager::_effectLoopSound)
      .Field("_clipArr", &SoundManager::_clipArr);
}

}  // namespace sk
