#pragma once

// What a fixture gives SoundManager for its clip list: one clip per effect, named after the
// effect ("sfx/swallow"), so that a test reads by name what played.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/audio/RecordingAudioBackend.h"
#include "progression/SoundEffect.h"

namespace sk::test {

inline std::string EffectClip(SoundEffect effect) { return "sfx/" + std::string(SoundEffectName(effect)); }

inline std::vector<std::string> EffectClips() {
  std::vector<std::string> clips;
  for (const auto& [name, effect] : EnumNames<SoundEffect>::kValues) clips.push_back(EffectClip(effect));
  return clips;
}

inline int TimesPlayed(const RecordingAudioBackend& speaker, SoundEffect effect) {
  const std::string clip = EffectClip(effect);
  const auto& played = speaker.played();
  return static_cast<int>(std::count_if(played.begin(), played.end(), [&](const auto& p) { return p.clip == clip; }));
}

}  // namespace sk::test
