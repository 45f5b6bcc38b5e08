#pragma once

#include <cstdint>
#include <string>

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

}  // namespace sk
