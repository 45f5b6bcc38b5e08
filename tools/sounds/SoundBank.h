#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "tools/sounds/WavFile.h"

namespace sk {

// The game's own sounds, made by the synthesiser: every clip name the content uses and the
// recipe that renders it. tools/GenerateSounds writes them to content/audio/<clip>.wav.
struct SoundClipInfo {
  std::string_view clip;  // "sfx/swallow", "music/theme"
  float seconds;          // rendered length
  bool loops;             // made to repeat without a seam
};

const std::vector<SoundClipInfo>& SoundBankClips();
// Deterministic; nullopt for a name the bank does not know.
std::optional<WavData> RenderSoundClip(std::string_view clip, int sampleRate);

}  // namespace sk
