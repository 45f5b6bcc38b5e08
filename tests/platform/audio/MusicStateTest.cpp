/*
 * Walks one MusicState through a scripted series of requests from several sources and checks which
 * change each request yields. The source whose clip last started owns the music, and the steps
 * show what the others can and cannot do to it.
 */
#include <gtest/gtest.h>

#include "platform/audio/MusicState.h"

namespace sk {
namespace {

using Change = MusicState::Change;

TEST(MusicStateTest, OnlyTheOwnerStopsOrMutesAndTheSameTuneIsNotRestartedByAnother) {
  struct Step {
    std::uint64_t source;
    const char* clip;
    bool play;
    bool mute;
    Change expected;
    const char* why;
  };
  // The order matters, since each row starts from the state left by the rows above it. Source 1
  // owns the tune until source 3 starts a different clip, after which a stop from source 1 yields
  // None.
  const Step steps[] = {
      {1, "music/theme", true, false, Change::Start, "first play starts"},
      {1, "music/theme", true, false, Change::Adjust, "playing again does not restart"},
      {2, "music/theme", true, false, Change::None, "a reloaded holder leaves the tune alone"},
      {2, "music/theme", false, false, Change::None, "a non-owner cannot stop it"},
      {2, "music/theme", true, true, Change::None, "nor mute it"},
      {1, "music/theme", true, true, Change::Adjust, "the owner mutes without stopping"},
      {1, "music/boss", true, true, Change::Start, "a new clip restarts"},
      {3, "music/theme", true, false, Change::Start, "another source with another clip takes over"},
      {1, "music/boss", false, false, Change::None, "the old owner lost it"},
      {3, "music/theme", false, false, Change::Stop, "the owner stops"},
      {3, "music/theme", false, false, Change::Adjust, "stopping twice does nothing new"},
      {3, "", true, false, Change::Adjust, "an empty clip never starts"},
  };
  MusicState music;
  for (const Step& s : steps) EXPECT_EQ(music.Apply(s.source, s.clip, s.play, s.mute, 1.0f), s.expected) << s.why;
  // Only the three rows expecting Start add to the count.
  EXPECT_EQ(music.starts, 3);
  EXPECT_FALSE(music.playing);
}

}  // namespace
}  // namespace sk
