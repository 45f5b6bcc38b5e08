/*
 * Turns the settings of a source into requests to the world's audio backend. A source with neither
 * loop nor music plays one-shots; otherwise playing_ records the wish to play, and PushVoice sends
 * the full voice state after each change.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/Audio.h"
#include "platform/content/Reflector.h"
#include "platform/core/World.h"

namespace sk {

void AudioSource::PlayOneShot(const std::string& oneShot) {
  if (mute || !IsActiveAndEnabled() || oneShot.empty()) return;
  world().Service<Audio>().backend().PlayOneShot(oneShot, volume);
}

// A one-shot leaves playing_ untouched, so isPlaying does not report it.
void AudioSource::Play() {
  if (!loop && !music) {
    PlayOneShot(clip);
    return;
  }
  playing_ = true;
  PushVoice();
}

void AudioSource::Stop() {
  playing_ = false;
  PushVoice();
}

void AudioSource::SetMute(bool muted) {
  mute = muted;
  PushVoice();
}

// music is tested first, so a source with both flags set uses the music voice and no loop voice.
void AudioSource::PushVoice() {
  AudioBackend& backend = world().Service<Audio>().backend();
  const bool sounding = playing_ && IsActiveAndEnabled();
  if (music)
    backend.SetMusic(Id().Key(), clip, sounding, mute, volume);
  else if (loop)
    backend.SetLoop(Id().Key(), clip, sounding, mute, volume);
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

// Sends false outright instead of going through PushVoice, so the stop does not depend on what
// IsActiveAndEnabled answers during this callback. playing_ keeps its value.
void AudioSource::OnDisable() {
  if (!playing_) return;
  AudioBackend& backend = world().Service<Audio>().backend();
  if (music)
    backend.SetMusic(Id().Key(), clip, false, mute, volume);
  else if (loop)
    backend.SetLoop(Id().Key(), clip, false, mute, volume);
}

void AudioSource::Reflect(Reflector<AudioSource>& r) {
  r.Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("loop", &AudioSource::loop)
      .Field("mute", &AudioSource::mute)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("music", &AudioSource::music);
}

}  // namespace sk
