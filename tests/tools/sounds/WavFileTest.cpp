/*
 * Checks that WriteWav and ReadWav agree on the same bytes and that ReadWav turns down damaged or
 * unsupported files with a message. The round trip covers the extreme sample values, and the
 * failures are made by cutting or patching a good file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../../TempDir.h"
#include "tools/sounds/WavFile.h"

namespace sk {
namespace {

class WavFileTest : public ::testing::Test {
 protected:
  std::filesystem::path Write(const std::string& bytes) {
    const auto path = dir_ / "raw.wav";
    // The temporary stream closes at the end of this statement, so the bytes are on disk before a
    // test reads them. Each call replaces the previous raw.wav.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  test::TempDir dir_{"wav"};
};

TEST_F(WavFileTest, WrittenSamplesReadBackUnchanged) {
  WavData wav;
  wav.sampleRate = 44100;
  wav.channels = 2;
  wav.samples = {0, 1, -1, 32767, -32768, 1234, -4321};
  wav.samples.push_back(7);  // even count for two channels
  const auto path = dir_ / "nested" / "clip.wav";
  ASSERT_EQ(WriteWav(path, wav), "");
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));
  // A 44-byte header and two bytes for each of the 8 samples make 60.
  EXPECT_EQ(std::filesystem::file_size(path), 44u + 2u * wav.samples.size());

  const WavResult read = ReadWav(path);
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.data.sampleRate, 44100);
  EXPECT_EQ(read.data.channels, 2);
  EXPECT_EQ(read.data.samples, wav.samples);
}

TEST_F(WavFileTest, DamagedOrForeignFilesAreRefusedWithTheReason) {
  WavData wav;
  wav.sampleRate = 22050;
  wav.samples = {1, 2, 3, 4};
  ASSERT_EQ(WriteWav(dir_ / "good.wav", wav), "");
  std::ifstream in(dir_ / "good.wav", std::ios::binary);
  const std::string good{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

  std::string eightBit = good;
  // In the 44-byte header, the bits per sample start at byte 34 and the format tag at byte 20,
  // both little-endian, so patching the low byte is enough. Tag 3 is IEEE float.
  eightBit[34] = 8;
  std::string float32 = good;
  float32[20] = 3;
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  // The good file has 52 bytes. Dropping 3 leaves 5 of the 8 data bytes its header promises, and
  // keeping 36 stops just before the data chunk.
  const Case cases[] = {
      {"empty", "", "not a RIFF/WAVE"},
      {"text", "hello, this is not a sound file", "not a RIFF/WAVE"},
      {"truncated data", good.substr(0, good.size() - 3), "past the end"},
      {"header only", good.substr(0, 36), "no data chunk"},
      {"8-bit", eightBit, "16-bit PCM"},
      {"float", float32, "16-bit PCM"},
  };
  for (const Case& c : cases) {
    const WavResult read = ReadWav(Write(c.bytes));
    EXPECT_FALSE(read.ok) << c.what;
    EXPECT_NE(read.error.find(c.reason), std::string::npos) << c.what << ": " << read.error;
    EXPECT_NE(read.error.find("raw.wav"), std::string::npos) << "names the file";
  }
  EXPECT_FALSE(ReadWav(dir_ / "missing.wav").ok);
}

}  // namespace
}  // namespace sk
