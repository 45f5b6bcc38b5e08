/*
 * Checks the sound bank, the synthesiser under it and the committed audio files. The parameterised
 * tests run once for each clip the bank lists and look at its level, length and ending, then
 * compare a fresh render with the shipped file. Another test walks the content's JSON to find clip
 * names that have no recipe. The Synth tests use small buffers whose sample positions can be
 * worked out by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "tools/sounds/SoundBank.h"
#include "tools/sounds/Synth.h"

namespace sk {
namespace {

// Has to equal the rate GenerateSounds writes with, because shipped files are compared sample by
// sample with a render at this rate.
constexpr int kRate = 22050;

class SoundBankClipTest : public ::testing::TestWithParam<SoundClipInfo> {};

TEST_P(SoundBankClipTest, RendersADeterministicAudibleUnclippedBufferOfItsLength) {
  const SoundClipInfo& info = GetParam();
  const auto wav = RenderSoundClip(info.clip, kRate);
  ASSERT_TRUE(wav);
  EXPECT_EQ(wav->sampleRate, kRate);
  EXPECT_EQ(wav->channels, 1);
  // For example 0.3 s at 22050 Hz gives 6615 samples.
  EXPECT_EQ(wav->samples.size(), static_cast<std::size_t>(std::lround(info.seconds * kRate)));

  int peak = 0;
  double energy = 0.0;
  for (std::int16_t s : wav->samples) {
    peak = std::max(peak, std::abs(static_cast<int>(s)));
    energy += static_cast<double>(s) * s;
  }
  // Dividing by 32768 brings the root mean square into the range 0 to 1, independent of the clip's
  // length.
  const double rms = std::sqrt(energy / static_cast<double>(wav->samples.size())) / 32768.0;
  // Renders are scaled to a peak of 0.89 for one-shots and 0.8 for loops, about 29163 and 26214,
  // so both bounds leave some room.
  EXPECT_LT(peak, 32000) << "clipped";
  EXPECT_GT(peak, 16000) << "normalised to a useful level";
  // The revive tick is a click in a second of silence; everything else sounds throughout.
  EXPECT_GT(rms, info.clip == "sfx/tick" ? 0.002 : 0.03);

  // A second render must match exactly, noise included; the comparison with shipped files depends
  // on it.
  EXPECT_EQ(RenderSoundClip(info.clip, kRate)->samples, wav->samples);
}

TEST_P(SoundBankClipTest, OneShotsFadeOutInsteadOfEndingOnAClick) {
  const SoundClipInfo& info = GetParam();
  if (info.loops) GTEST_SKIP() << "loops wrap their tails to the start";
  const auto wav = RenderSoundClip(info.clip, kRate);
  ASSERT_TRUE(wav);
  // The last 220 samples, about 10 ms, must stay below 1200 of 32768, under 4 % of full scale.
  const auto tail = wav->samples.end() - kRate / 100;
  for (auto it = tail; it != wav->samples.end(); ++it) EXPECT_LT(std::abs(static_cast<int>(*it)), 1200);
}

TEST_P(SoundBankClipTest, TheShippedFileIsWhatTheRecipeRenders) {
  const SoundClipInfo& info = GetParam();
  const WavResult shipped =
      ReadWav(std::string(SINKHOLE_SOURCE_CONTENT_DIR "/audio/") + std::string(info.clip) + ".wav");
  ASSERT_TRUE(shipped.ok) << shipped.error << " (rebuild with the `sounds` target)";
  EXPECT_EQ(shipped.data.sampleRate, kRate);
  // Compared inside EXPECT_TRUE so that a failure shows the message with the clip's name instead
  // of sample values.
  EXPECT_TRUE(shipped.data.samples == RenderSoundClip(info.clip, kRate)->samples)
      << info.clip << " is stale: rebuild with the `sounds` target";
}

INSTANTIATE_TEST_SUITE_P(EveryClip, SoundBankClipTest, ::testing::ValuesIn(SoundBankClips()), [](const auto& param) {
  std::string name(param.param.clip);
  // GoogleTest accepts only letters, digits and underscores in these names, so "sfx/hit_a" becomes
  // "sfx_hit_a".
  std::replace(name.begin(), name.end(), '/', '_');
  return name;
});

// Every "clip" and "_clipArr" entry anywhere in the shipped content.
void CollectClips(const nlohmann::json& value, std::set<std::string>& out) {
  // Recurses through objects and arrays and ignores other values, so a clip is found at any depth.
  // The set drops repeated names.
  if (value.is_object()) {
    for (const auto& [key, field] : value.items()) {
      if (key == "clip" && field.is_string()) out.insert(field.get<std::string>());
      if (key == "_clipArr" && field.is_array())
        for (const auto& clip : field) out.insert(clip.get<std::string>());
      CollectClips(field, out);
    }
  } else if (value.is_array()) {
    for (const auto& element : value) CollectClips(element, out);
  }
}

TEST(SoundBankTest, HoldsEveryClipTheContentNamesAndALoopingTuneOfHalfAMinuteOrLess) {
  std::set<std::string> named;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(SINKHOLE_SOURCE_CONTENT_DIR))
    if (entry.path().extension() == ".json") CollectClips(nlohmann::json::parse(std::ifstream(entry.path())), named);
  // Guards the loop below, which would pass without checking anything if the walk had found no
  // clips.
  EXPECT_TRUE(named.count("sfx/swallow") && named.count("sfx/tick") && named.count("music/theme"))
      << "the content's clips were not all found";
  std::set<std::string_view> made;
  for (const auto& info : SoundBankClips()) made.insert(info.clip);
  for (const std::string& clip : named) EXPECT_TRUE(made.count(clip)) << clip << " has no recipe";

  // Both calls return the same static vector, so begin and end belong to one range.
  const auto music = std::find_if(SoundBankClips().begin(), SoundBankClips().end(),
                                  [](const auto& info) { return info.clip == "music/theme"; });
  ASSERT_NE(music, SoundBankClips().end());
  EXPECT_TRUE(music->loops);
  // Twelve bars of four beats at 128 beats a minute last 22.5 s.
  EXPECT_GE(music->seconds, 20.0f);
  EXPECT_LE(music->seconds, 40.0f);
  EXPECT_FALSE(RenderSoundClip("sfx/nothing", kRate));
}

TEST(SynthTest, AWrappingBufferCarriesAVoicePastTheEndToTheStart) {
  // At 1000 samples a second the voice covers 900 to 1109: 200 held and 10 of release. Wrapped,
  // 1000 to 1109 land on 0 to 109, so sample 50 sounds; without wrapping the voice is cut at 1000.
  Synth::Voice late;
  late.start = 0.9f;
  late.duration = 0.2f;
  late.envelope = {0.001f, 0.01f, 1.0f, 0.01f};
  Synth wrapped(1000, 1.0f, true);
  Synth plain(1000, 1.0f, false);
  wrapped.Add(late);
  plain.Add(late);
  EXPECT_NE(wrapped.samples()[50], 0.0f);
  EXPECT_EQ(plain.samples()[50], 0.0f);

  Synth::Voice early = late;
  // Starts at sample -100 and ends at 109, so sample 50 sounds and sample 500 stays untouched.
  early.start = -0.1f;
  plain.Add(early);  // must not write before the buffer
  EXPECT_NE(plain.samples()[50], 0.0f);
  EXPECT_EQ(plain.samples()[500], 0.0f);
}

TEST(SynthTest, AChordSharesItsGainAmongItsNotes) {
  Synth::Voice v;
  v.duration = 0.5f;
  v.gain = 0.6f;
  Synth chord(8000, 0.5f);
  chord.AddChord(v, {Synth::NoteHz(60), Synth::NoteHz(64), Synth::NoteHz(67)});
  float peak = 0.0f;
  for (float s : chord.samples()) peak = std::max(peak, std::abs(s));
  // Each of the three notes gets 0.2, so even with their peaks aligned the sum is 0.6; the small
  // margin is for float rounding.
  EXPECT_LE(peak, 0.6f + 1e-4f);
  EXPECT_GT(peak, 0.3f);
}

TEST(SynthTest, ASilentMixStaysSilentInsteadOfDividingByZero) {
  const Synth silent(8000, 0.1f);
  const auto pcm = silent.ToPcm16();
  EXPECT_EQ(pcm.size(), 800u);
  EXPECT_TRUE(std::all_of(pcm.begin(), pcm.end(), [](std::int16_t s) { return s == 0; }));
}

}  // namespace
}  // namespace sk
