#pragma once

#include <cstdint>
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
};

// Keeps every one-shot it is given, with the frame it came in, for tests and headless logs.
class RecordingAudioBackend final : public AudioBackend {
 public:
  struct Played {
    std::string clip;
    float volume;
  };
  void PlayOneShot(const std::string& clip, float volume) override { played_.push_back({clip, volume}); }
  void SetLoop(std::uint64_t, const std::string&, bool, bool, float) override {}
  const std::vector<Played>& played() const { return played_; }
  void Clear() { played_.clear(); }

 private:
  std::vector<Played> played_;
};

}  // namespace sk
