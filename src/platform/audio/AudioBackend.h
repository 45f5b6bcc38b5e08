#pragma once

#include "platform/audio/MusicState.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sk {

// Where sounds go: a device (the desktop front end's SDL2_mixer backend) or a recording
// (headless runs and tests). Main thread only.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // A one-shot that overlaps whatever already sounds.
  virtual void PlayOneShot(const std::string& clip, float volume) = 0;
  // A looping voice keyed by its source; muting keeps it running silently.
  virtual void SetLoop(std::uint64_t source, const std::string& clip, bool playing, bool muted, float volume) = 0;
  // The single music voice, owned by the source that started it. A play request from another
  // source takes over only for a different clip (the same tune carries on through scene loads);
  // stop, mute and volume from a source that does not own the music are ignored.
  virtual void SetMusic(std::uint64_t source, const std::string& clip, bool playing, bool muted, float volume) = 0;
};

// Keeps every one-shot it is given, the loop voices and the music, for tests and headless logs.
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
  void PlayOneShot(const std::string& clip, float volume) override { played_.push_back({clip, volume}); }
  void SetLoop(std::uint64_t source, const std::string& clip, bool playing, bool muted, float volume) override {
    loops_[source] = {clip, playing, muted, volume};
  }
  void SetMusic(std::uint64_t source, const std::string& clip, bool playing, bool muted, float volume) override {
    music_.Apply(source, clip, playing, muted, volume);
  }
  const std::vector<Played>& played() const { return played_; }
  const std::map<std::uint64_t, Loop>& loops() const { return loops_; }
  const MusicState& music() const { return music_; }
  void Clear() { played_.clear(); }

 private:
  std::vector<Played> played_;
  std::map<std::uint64_t, Loop> loops_;
  MusicState music_;
};

}  // namespace sk
