/*
 * Keeps one entry per sounding loop source, replaced by each new request and erased when it stops.
 */
#include "platform/audio/RecordingAudioBackend.h"

namespace sk {

void RecordingAudioBackend::SetLoop(std::uint64_t source, const std::string& clip, bool playing, bool muted,
                                    float volume) {
  if (playing)
    loops_[source] = {clip, playing, muted, volume};
  else
    loops_.erase(source);
}

}  // namespace sk
