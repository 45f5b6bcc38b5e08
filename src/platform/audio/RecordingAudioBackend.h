#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/MusicState.h"
#include "platform/core/RecentHistory.h"

namespace sk {

// Keeps the newest one-shots it is given (at least kKeptOneShots of them), the loop voices that
// sound and the music, for tests and headless logs. Bounded, since a headless run or a window
// without a sound device plays into it for as long as the game runs.
class RecordingAudioBackend final : public AudioBackend {
 public:
  struct Played {
    std::string clip;
    float volume;
  };
  struct Loop {
    std::string clip;
    bool playing = false;
    bool muted = false;
    float volume = 1.0f;
  };
  static constexpr std::size_t kKeptOneShots = 4096;

  void PlayOneShot(const std::string& clip, float volume) override { played_.Add({clip, volume}); }
  // A stopped loop is forgotten, as a device forgets it: sources come and go with every load.
  void SetLoop(std::uint64_t source, const std::string& clip, bool playing, bool muted, float volume) override;
  void SetMusic(std::uint64_t source, const std::string& clip, bool playing, bool muted, float volume) override {
    music_.Apply(source, clip, playing, muted, volume);
  }
  // The newest one-shots, oldest first.
  const std::vector<Played>& played() const { return played_.Items(); }
  // Every one-shot since the start or the last Clear, also those no longer kept.
  std::size_t oneShotsPlayed() const { return played_.Total(); }
  const std::map<std::uint64_t, Loop>& loops() const { return loops_; }
  const MusicState& music() const { return music_; }
  void Clear() { played_.Clear(); }

 private:
  RecentHistory<Played> played_{kKeptOneShots};
  std::map<std::uint64_t, Loop> loops_;
  MusicState music_;
};

}  // namespace sk
