/*
 * Guesses from environment variables, server sockets and the ALSA device folder whether sound
 * output is possible, without opening a device. ProbeOfThisMachine gathers the inputs and
 * WhyNoSoundDevice judges them, so a hand-filled probe can stand in for the machine.
 */
#include "platform/audio/sdl/SoundDeviceProbe.h"

#include <cstdlib>
#include <system_error>

namespace sk {
namespace {

std::optional<std::string> Env(const char* name) {
  const char* value = std::getenv(name);
  // A variable that is set but empty counts as unset.
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

bool Exists(const std::filesystem::path& path) {
  std::error_code ignored;
  // With an error_code the check does not throw; a path that cannot be examined counts as absent.
  return !path.empty() && std::filesystem::exists(path, ignored);
}

// ALSA names its playback devices pcmC<card>D<device>p.
bool HasAlsaPlayback(const std::filesystem::path& dir) {
  std::error_code error;
  std::filesystem::directory_iterator it(dir, error);
  if (error) return false;
  for (const auto& entry : it) {
    const std::string name = entry.path().filename().string();
    // "pcmC0D0p" matches, while the capture device "pcmC0D0c" and "controlC0" do not.
    if (name.starts_with("pcmC") && name.ends_with("p")) return true;
  }
  return false;
}

}  // namespace

SoundProbe ProbeOfThisMachine() {
  SoundProbe probe;
  probe.sdlDriver = Env("SDL_AUDIODRIVER");
  probe.pulseServer = Env("PULSE_SERVER");
  if (const std::optional<std::string> dir = Env("XDG_RUNTIME_DIR")) probe.runtimeDir = *dir;
  return probe;
}

std::string WhyNoSoundDevice(const SoundProbe& probe) {
  // An explicit driver or server is taken at its word, without checking that it works.
  if (probe.sdlDriver || probe.pulseServer) return {};
  if (Exists(probe.runtimeDir / "pulse" / "native") || Exists(probe.runtimeDir / "pipewire-0")) return {};
  if (HasAlsaPlayback(probe.deviceDir)) return {};
  return "no sound card (" + probe.deviceDir.string() + " has no playback device) and no PulseAudio or PipeWire server";
}

}  // namespace sk
