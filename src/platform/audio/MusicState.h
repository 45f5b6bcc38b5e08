#pragma once

#include <cstdint>
#include <string>

namespace sk {

// The rules of the music voice shared by every backend: who owns it and whether a request
// starts, stops or only adjusts it.
struct MusicState {
  enum class Change { None, Start, Stop, Adjust };
  std::uint64_t owner = 0;
  std::string clip;
  bool playing = false;
  bool muted = false;
  float volume = 1.0f;
  int starts = 0;  // how often the tune was (re)started

  Change Apply(std::uint64_t source, const std::string& newClip, bool play, bool mute, float newVolume);
};

}  // namespace sk
