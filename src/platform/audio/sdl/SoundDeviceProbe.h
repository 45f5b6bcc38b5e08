#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace sk {

// Where a sound output could come from, read from the machine before SDL is asked: SDL's ALSA
// driver, left to fail on a machine without a card, has ALSA print its own error lines to the
// terminal.
struct SoundProbe {
  std::optional<std::string> sdlDriver;    // SDL_AUDIODRIVER, when set: the user chose
  std::optional<std::string> pulseServer;  // PULSE_SERVER, when set
  std::filesystem::path runtimeDir;        // XDG_RUNTIME_DIR, empty when unset
  std::filesystem::path deviceDir = "/dev/snd";
};

// The probe of this process's environment.
SoundProbe ProbeOfThisMachine();

// Empty when a sound output may be there (a driver named by the user, a PulseAudio or
// PipeWire server, an ALSA playback device); else why there is none, in a few words.
std::string WhyNoSoundDevice(const SoundProbe& probe);

}  // namespace sk
