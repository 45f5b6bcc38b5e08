// Renders every clip of the sound bank to <out>/<clip>.wav (default: the source content/audio).
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/sounds/SoundBank.h"

int main(int argc, char** argv) {
  const std::filesystem::path out = argc > 1 ? argv[1] : SINKHOLE_SOURCE_CONTENT_DIR "/audio";
  // Mono 22 kHz keeps the committed files small; the mixer converts on load.
  constexpr int kSampleRate = 22050;
  int failures = 0;
  for (const sk::SoundClipInfo& info : sk::SoundBankClips()) {
    const auto wav = sk::RenderSoundClip(info.clip, kSampleRate);
    const std::filesystem::path path = out / (std::string(info.clip) + ".wav");
    const std::string error = wav ? sk::WriteWav(path, *wav) : "not in the sound bank";
    if (!error.empty()) {
      std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
      ++failures;
      continue;
    }
    std::printf("%s  %.2f s\n", path.c_str(), static_cast<double>(info.seconds));
  }
  return failures == 0 ? 0 : 1;
}
