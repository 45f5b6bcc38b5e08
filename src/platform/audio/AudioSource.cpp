#include "platform/audio/AudioSource.h"

#include "platform/audio/Audio.h"
#include "platform/core/World.h"

namespace sk {

void AudioSource::PlayOneShot(const std::string& oneShot) {
  if (mute || !IsActiveAndEnabled() || oneShot.empty()) return;
  world().Service<Audio>().backend().PlayOneShot(oneShot, volume);
}

void AudioSource::Play() {
  if (!loop) {
    PlayOneShot(clip);
    return;
  }
  playing_ = true;
  PushLoop();
}

void AudioSource::Stop() {
  playing_ = false;
  PushLoop();
}

void AudioSource::SetMute(bool muted) {
  mute = muted;
  PushLoop();
}

void AudioSource::PushLoop() {
  if (!loop) return;
  world().Service<Audio>().backend().SetLoop(Id().Key(), clip, playing_ && IsActiveAndEnabled(), mute, volume);
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  if (loop && playing_) world().Service<Audio>().backend().SetLoop(Id().Key(), clip, false, mute, volume);
}

void AudioSource::Reflect(Reflector<AudioSource>& r) {
  r.Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("loop", &AudioSource::loop)
      .Field("mute", &AudioSource::mute)
      .Field("playOnAwake", &AudioSource::playOnAwake);
}

}  // namespace sk
