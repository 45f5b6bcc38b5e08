#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/MusicState.h"
#include "platform/audio/sdl/SoundDeviceProbe.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace sk {

// Sound through SDL2_mixer. Clips are WAV files under <contentRoot>/audio/<clip>.wav, loaded on
// first use and kept until the backend goes. One-shots take free mixer channels and overlap;
// each looping source holds one of a few reserved channels; the music plays through Mix_Music
// and always loops. Only one may be open at a time (SDL_mixer is global). Main thread only.
class SdlMixerBackend final : public AudioBackend {
 public:
  struct Options {
    std::filesystem::path contentRoot;
    int frequency = 44100;
    int mixChannels = 32;  // one-shots beyond the free ones are dropped
    int loopChannels = 4;  // reserved for looping sources
    int chunkSize = 1024;
    std::optional<SoundProbe> probe = std::nullopt;  // what is there to play on; unset: this machine as it is
  };
  struct [[nodiscard]] OpenResult {
    std::unique_ptr<SdlMixerBackend> backend;  // null on failure
    std::string error;                         // one line for the log when backend is null
  };

  // Expected to fail on a machine without a sound device: keep the recording backend then.
  static OpenResult Open(const Options& options);
  ~SdlMixerBackend() override;
  SdlMixerBackend(const SdlMixerBackend&) = delete;
  SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

  void PlayOneShot(const std::string& clip, float volume) override;
  void SetLoop(std::uint64_t source, const std::string& clip, bool playing, bool muted, float volume) override;
  void SetMusic(std::uint64_t source, const std::string& clip, bool playing, bool muted, float volume) override;

  // What the mixer is doing, for tests and diagnostics.
  int SoundingOneShots() const;
  bool LoopRunning(std::uint64_t source) const;
  int LoopVolume(std::uint64_t source) const;  // 0..128; -1 when the source has no loop
  bool MusicRunning() const;
  int MusicVolume() const;  // 0..128
  const MusicState& music() const { return music_; }

 private:
  struct ChunkFree {
    void operator()(Mix_Chunk* chunk) const;
  };
  struct MusicFree {
    void operator()(_Mix_Music* music) const;
  };
  struct Loop {
    int channel = -1;
    std::string clip;
  };

  explicit SdlMixerBackend(const Options& options);
  // Null (logged once per clip) when the name is unsafe or the file does not load.
  Mix_Chunk* Chunk(const std::string& clip);
  std::filesystem::path ClipPath(const std::string& clip) const;
  void StopLoop(std::uint64_t source);

  Options options_;
  std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkFree>> chunks_;  // null entries: known bad
  std::map<std::uint64_t, Loop> loops_;
  std::unique_ptr<_Mix_Music, MusicFree> musicTrack_;
  MusicState music_;
};

}  // namespace sk
