/*
 * Converts between 16-bit PCM samples in memory and RIFF/WAVE files on disk. The writer builds the
 * whole file image in a string before it touches the disk. The reader loads the whole file, then
 * walks its chunks, skipping unknown ones, and stops at the first data chunk, which must follow
 * the format chunk. Both handle integers byte by byte, low byte first, so the host's byte order
 * does not matter.
 */
#include "tools/sounds/WavFile.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace sk {

namespace {

void Put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xffu));
}
void Put16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xffu));
  out.push_back(static_cast<char>(v >> 8));
}
// Each byte is widened before its shift; as a promoted int, a top byte of 0x80 or more would shift
// into the sign bit.
std::uint32_t Get32(const unsigned char* p) {
  return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}
std::uint16_t Get16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

std::string WriteWav(const std::filesystem::path& path, const WavData& wav) {
  if (wav.sampleRate <= 0 || wav.channels <= 0) return path.string() + ": bad sample rate or channel count";
  const auto dataBytes = static_cast<std::uint32_t>(wav.samples.size() * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // Counts everything after this field: 4 for WAVE, 24 for the format chunk and 8 for the data
  // header, plus samples. Two samples give 40, in a 48-byte file.
  Put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, static_cast<std::uint16_t>(wav.channels));
  Put32(out, static_cast<std::uint32_t>(wav.sampleRate));
  Put32(out, static_cast<std::uint32_t>(wav.sampleRate * wav.channels * 2));
  Put16(out, static_cast<std::uint16_t>(wav.channels * 2));
  Put16(out, 16);
  out += "data";
  Put32(out, dataBytes);
  for (std::int16_t s : wav.samples) Put16(out, static_cast<std::uint16_t>(s));

  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  const std::filesystem::path temp = path.string() + ".tmp";
  {
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    if (!file) return temp.string() + ": cannot open for writing";
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!file.flush()) return temp.string() + ": write failed";
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) return path.string() + ": " + ec.message();
  return {};
}

WavResult ReadWav(const std::filesystem::path& path) {
  WavResult result;
  // Leaves ok false, but data may already hold the format read so far.
  auto fail = [&](const std::string& why) {
    result.error = path.string() + ": " + why;
    return result;
  };
  std::ifstream file(path, std::ios::binary);
  if (!file) return fail("cannot open");
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return fail("not a RIFF/WAVE file");

  bool haveFormat = false;
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const unsigned char* chunk = bytes.data() + at;
    const std::uint32_t size = Get32(chunk + 4);
    // The loop condition keeps this subtraction from going below zero, and no sum with an
    // untrusted size can wrap.
    if (size > bytes.size() - at - 8) return fail("chunk runs past the end of the file");
    const unsigned char* body = chunk + 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16) return fail("format chunk too short");
      if (Get16(body) != 1 || Get16(body + 14) != 16) return fail("only 16-bit PCM is supported");
      result.data.channels = Get16(body + 2);
      result.data.sampleRate = static_cast<int>(Get32(body + 4));
      if (result.data.channels == 0 || result.data.sampleRate <= 0) return fail("bad channel count or sample rate");
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return fail("data before the format chunk");
      // An odd trailing byte is dropped: size 5 yields two samples.
      result.data.samples.resize(size / 2);
      for (std::size_t i = 0; i < result.data.samples.size(); ++i)
        result.data.samples[i] = static_cast<std::int16_t>(Get16(body + 2 * i));
      result.ok = true;
      return result;
    }
    // A chunk of size 5 advances 14 bytes: header, body and one pad byte.
    at += 8 + size + (size & 1u);  // chunks are padded to even sizes
  }
  return fail(haveFormat ? "no data chunk" : "no format chunk");
}

}  // namespace sk
