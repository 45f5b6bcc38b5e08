/*
 * Compares a music request with the last accepted one to decide whether the tune starts, stops or
 * is only adjusted.
 */
#include "platform/audio/MusicState.h"

namespace sk {

MusicState::Change MusicState::Apply(std::uint64_t source, const std::string& newClip, bool play, bool mute,
                                     float newVolume) {
  if (source != owner) {
    // While source 1 plays "a", source 2 asking for "a" changes nothing; asking for "b" makes it
    // the owner and restarts.
    if (!play || newClip.empty() || (playing && newClip == clip)) return Change::None;
    owner = source;
  }
  // Both flags need the old clip and playing, so they are computed before the assignments.
  const bool restart = play && !newClip.empty() && (!playing || newClip != clip);
  const bool stop = playing && (!play || newClip.empty());
  clip = newClip;
  playing = play && !newClip.empty();
  muted = mute;
  volume = newVolume;
  if (restart) {
    ++starts;
    return Change::Start;
  }
  return stop ? Change::Stop : Change::Adjust;
}

}  // namespace sk
