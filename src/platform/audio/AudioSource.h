#pragma once

#include <string>

#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"

namespace sk {

// A player of clips on an object: one-shots that overlap, one looping clip, or (with `music`)
// the single music voice, which outlives scene loads when its object does.
class AudioSource : public Behaviour {
 public:
  std::string clip;
  float volume = 1.0f;
  bool loop = false;
  bool mute = false;
  bool playOnAwake = false;
  bool music = false;

  void PlayOneShot(const std::string& oneShot);
  void Play();
  void Stop();
  void SetMute(bool muted);
  bool isPlaying() const { return playing_; }

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(Reflector<AudioSource>& r);

 private:
  void PushVoice();
  bool playing_ = false;
};

}  // namespace sk
