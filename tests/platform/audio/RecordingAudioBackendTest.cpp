#include <gtest/gtest.h>

#include <string>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"

namespace sk {
namespace {

// A headless run (or a window without a sound device) plays into the recording for as long as
// it runs: what it keeps must not grow with the number of matches.
TEST(RecordingAudioBackend, KeepsTheNewestOneShotsAndCountsThemAll) {
  RecordingAudioBackend recording;
  const std::size_t total = 5 * RecordingAudioBackend::kKeptOneShots + 7;
  for (std::size_t i = 0; i < total; ++i) recording.PlayOneShot("sfx/" + std::to_string(i), 0.5f);

  const auto& played = recording.played();
  EXPECT_GE(played.size(), RecordingAudioBackend::kKeptOneShots);
  EXPECT_LE(played.size(), 2 * RecordingAudioBackend::kKeptOneShots);
  EXPECT_EQ(recording.oneShotsPlayed(), total);
  // The newest ones, in the order they were played.
  for (std::size_t i = 0; i < played.size(); ++i)
    ASSERT_EQ(played[i].clip, "sfx/" + std::to_string(total - played.size() + i)) << i;

  recording.Clear();
  EXPECT_TRUE(recording.played().empty());
  EXPECT_EQ(recording.oneShotsPlayed(), 0u);
}

TEST(RecordingAudioBackend, ForgetsTheLoopsOfSourcesThatAreGone) {
  World world;
  RecordingAudioBackend& recording = *world.Service<Audio>().recording();
  // Every scene load brings its own looping sources; the old ones go with the load.
  for (int load = 0; load < 50; ++load) {
    GameObject& holder = world.CreateGameObject("Tick");
    auto& tick = holder.AddComponent<AudioSource>();
    tick.loop = true;
    tick.clip = "sfx/tick";
    tick.Play();
    ASSERT_TRUE(recording.loops().at(tick.Id().Key()).playing);
    world.Destroy(holder);
    world.Frame(0.02f);
  }
  EXPECT_TRUE(recording.loops().empty());

  GameObject& holder = world.CreateGameObject("Tick");
  auto& tick = holder.AddComponent<AudioSource>();
  tick.loop = true;
  tick.clip = "sfx/tick";
  tick.Play();
  tick.SetMute(true);
  EXPECT_TRUE(recording.loops().at(tick.Id().Key()).muted) << "a muted loop still runs";
  tick.Stop();
  EXPECT_EQ(recording.loops().count(tick.Id().Key()), 0u);
}

}  // namespace
}  // namespace sk
