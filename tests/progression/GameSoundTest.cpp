/*
 * Checks sound effects and background music against a recording audio backend instead of a real
 * speaker. Tests build the holders in code, trigger sounds and then read what the recorder kept:
 * one-shot effects in played(), looping sources in loops() under the source's id, and the tune in
 * music(). Both managers are reached through static instances, which outlive a single test's
 * world.
 */
#include <gtest/gtest.h>

#include <string>

#include "EffectClips.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "progression/MusicHolder.h"
#include "progression/SoundManager.h"

namespace sk {
namespace {

class GameSoundTest : public ::testing::Test {
 protected:
  // The instances are static, so they are cleared before a test and, through TearDown, after it;
  // otherwise the next test could start with a holder from an earlier world.
  void SetUp() override {
    SoundManager::instance = nullptr;
    MusicHolder::instance = nullptr;
  }
  void TearDown() override { SetUp(); }

  // The game scene's sound holder as content builds it: an effect player, the looping tick.
  SoundManager& MakeSoundManager() {
    // The batch stays open until the function returns, so clips and references are all set within
    // its scope.
    World::ActivationBatch batch(world_);
    GameObject& holder = world_.CreateGameObject("SoundManager");
    auto& effects = holder.AddComponent<AudioSource>();
    auto& tick = holder.AddComponent<AudioSource>();
    tick.loop = true;
    tick.clip = "sfx/tick";
    auto& sounds = holder.AddComponent<SoundManager>();
    sounds._effectSound = effects;
    sounds._effectLoopSound = tick;
    sounds._clipArr = test::EffectClips();
    return sounds;
  }

  // What a load of the scene holding the music creates.
  GameObject& MakeMusicHolder() {
    World::ActivationBatch batch(world_);
    GameObject& holder = world_.CreateGameObject("BGMUSIC");
    auto& player = holder.AddComponent<AudioSource>();
    player.clip = "music/theme";
    player.music = true;
    player.loop = true;
    player.playOnAwake = true;
    holder.AddComponent<MusicHolder>();
    return holder;
  }

  // Dereferences the recorder, so the world's audio service has to be running on the recording
  // backend.
  RecordingAudioBackend& recording() { return *world_.Service<Audio>().recording(); }

  World world_;
};

TEST_F(GameSoundTest, MutedEffectsPlayNothingWhileTheReviveTickStillSounds) {
  SoundManager& sounds = MakeSoundManager();
  // True means muted here: the two effects below leave played() empty. The tick is started on its
  // own source, so this flag does not stop it.
  sounds.Sound = true;
  sounds.PlaySound(SoundEffect::Swallow);
  sounds.PlaySound(SoundEffect::Button);
  AudioSource& tick = *sounds._effectLoopSound.Get();
  tick.Play();
  tick.SetMute(false);
  EXPECT_TRUE(recording().played().empty());
  const auto& loop = recording().loops().at(tick.Id().Key());
  EXPECT_EQ(loop.clip, "sfx/tick");
  EXPECT_TRUE(loop.playing);
  EXPECT_FALSE(loop.muted);

  tick.SetMute(true);
  EXPECT_TRUE(recording().loops().at(tick.Id().Key()).playing) << "muting keeps the tick running";
}

TEST_F(GameSoundTest, TwoEffectsInOneFrameBothSound) {
  SoundManager& sounds = MakeSoundManager();
  world_.RunPendingStarts();
  sounds.PlaySound(SoundEffect::HitA);
  sounds.PlaySound(SoundEffect::Swallow);
  // The repeat is deliberate: equal clips in one frame are not merged, and the list keeps call
  // order.
  sounds.PlaySound(SoundEffect::Swallow);
  ASSERT_EQ(recording().played().size(), 3u);
  EXPECT_EQ(recording().played()[0].clip, "sfx/hit_a");
  EXPECT_EQ(recording().played()[1].clip, "sfx/swallow");
  EXPECT_EQ(recording().played()[2].clip, "sfx/swallow");
}

TEST_F(GameSoundTest, TheMusicHolderSurvivesSceneLoadsAndTheTuneIsNotRestarted) {
  GameObject& first = MakeMusicHolder();
  world_.RunPendingStarts();
  MusicHolder* music = MusicHolder::instance.Get();
  ASSERT_NE(music, nullptr);
  ASSERT_TRUE(music->BGM);
  EXPECT_EQ(recording().music().clip, "music/theme");
  EXPECT_TRUE(recording().music().playing);

  // A Ref can be asked later whether its object still exists, which a plain reference cannot.
  const Ref<GameObject> holder = first;
  // Each round unloads the scene, adds a second holder as the scene would, and runs a frame so the
  // duplicate can remove itself. After three rounds there must be one holder and one start of the
  // tune.
  for (int load = 0; load < 3; ++load) {
    world_.UnloadSceneObjects();
    MakeMusicHolder();  // the scene brings its own holder again
    world_.RunPendingStarts();
    world_.Frame(0.02f);
  }
  EXPECT_TRUE(holder) << "the first holder survives";
  EXPECT_EQ(MusicHolder::instance.Get(), music);
  EXPECT_EQ(world_.FindObjectsOfType<MusicHolder>().size(), 1u) << "reloaded holders remove themselves";
  EXPECT_EQ(recording().music().starts, 1);
  EXPECT_TRUE(recording().music().playing) << "a removed duplicate does not stop the tune";

  music->BGM->SetMute(true);
  EXPECT_TRUE(recording().music().muted);
  EXPECT_TRUE(recording().music().playing);
}

}  // namespace
}  // namespace sk
