#pragma once

#include <cstdint>
#include <vector>

namespace sk {

// A tiny additive synthesiser: voices with a waveform, a pitch sweep, an ADSR envelope and an
// optional one-pole filter are mixed into a mono float buffer. Deterministic: the noise comes
// from a seeded generator, so the same calls give the same samples.
class Synth {
 public:
  enum class Wave { Sine, Square, Triangle, Saw, Noise };
  enum class Filter { None, LowPass, HighPass };

  struct Envelope {
    float attack = 0.005f;  // seconds
    float decay = 0.05f;    // seconds, down to sustain
    float sustain = 0.7f;   // level while held
    float release = 0.05f;  // seconds after the voice's duration
  };

  struct Voice {
    Wave wave = Wave::Sine;
    float startHz = 440.0f;
    float endHz = 440.0f;   // reached at the end of `duration`; exponential glide
    float start = 0.0f;     // seconds into the buffer
    float duration = 0.1f;  // held time; the release follows it
    float gain = 0.5f;
    Envelope envelope{};
    float duty = 0.5f;  // square waves only
    Filter filter = Filter::None;
    float cutoffHz = 4000.0f;
    float vibratoHz = 0.0f;     // pitch wobble rate; 0 = none
    float vibratoDepth = 0.0f;  // fraction of the pitch
  };

  // `wrap` makes voices that run past the end continue at the start (seamless loops).
  Synth(int sampleRate, float seconds, bool wrap = false, std::uint32_t seed = 0x5eed1234u);

  void Add(const Voice& voice);
  // The same voice at each pitch (Hz); `gain` is shared among them so chords do not get louder.
  void AddChord(Voice voice, const std::vector<float>& pitchesHz);

  int sampleRate() const { return sampleRate_; }
  const std::vector<float>& samples() const { return samples_; }
  // Scales the mix so its peak is `peak` (a silent mix stays silent); returns 16-bit samples.
  std::vector<std::int16_t> ToPcm16(float peak = 0.89f) const;

  static float NoteHz(int midiNote);

 private:
  float NextNoise();

  int sampleRate_;
  bool wrap_;
  std::uint32_t noiseState_;
  std::vector<float> samples_;
};

}  // namespace sk
