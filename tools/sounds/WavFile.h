#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sk {

// 16-bit PCM WAV files, the only kind the game ships.
struct WavData {
  int sampleRate = 0;
  int channels = 1;
  std::vector<std::int16_t> samples;  // interleaved when channels > 1
};

struct [[nodiscard]] WavResult {
  bool ok = false;
  std::string error;  // names the file and what was wrong when !ok
  WavData data;
};

// Writes atomically enough for a generator: to a temporary beside `path`, then renamed.
// Returns an empty string on success, else the reason.
[[nodiscard]] std::string WriteWav(const std::filesystem::path& path, const WavData& wav);
WavResult ReadWav(const std::filesystem::path& path);

}  // namespace sk
