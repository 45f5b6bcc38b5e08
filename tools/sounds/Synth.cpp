/*
 * Mixes voices into one float buffer and converts it to 16-bit samples. Add computes a voice
 * sample by sample, from envelope and pitch through waveform and filter, and sums it into what is
 * already there. The buffer may exceed 1 while mixing, since ToPcm16 scales it at the end. Noise
 * draws on a state shared by the voices, so the order of Add calls affects the result.
 */
#include "tools/sounds/Synth.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

namespace sk {

// A zero seed is replaced by 1, because xorshift never leaves zero.
Synth::Synth(int sampleRate, float seconds, bool wrap, std::uint32_t seed)
    : sampleRate_(sampleRate),
      wrap_(wrap),
      noiseState_(seed ? seed : 1u),
      samples_(static_cast<std::size_t>(std::lround(std::max(0.0f, seconds) * static_cast<float>(sampleRate))), 0.0f) {
  assert(sampleRate > 0);
}

float Synth::NextNoise() {
  // xorshift32: cheap, and identical on every platform, unlike std::rand.
  noiseState_ ^= noiseState_ << 13;
  noiseState_ ^= noiseState_ >> 17;
  noiseState_ ^= noiseState_ << 5;
  // Maps the 32-bit state to -1 to 1; a state of 2147483648 gives 0.
  return static_cast<float>(noiseState_) / 2147483648.0f - 1.0f;
}

// Note 69 is 440 Hz and each 12 notes double it, so note 81 is 880 Hz.
float Synth::NoteHz(int midiNote) { return 440.0f * std::exp2(static_cast<float>(midiNote - 69) / 12.0f); }

void Synth::Add(const Voice& v) {
  if (samples_.empty() || v.duration <= 0.0f) return;
  const double rate = sampleRate_;
  const auto total = static_cast<std::int64_t>(samples_.size());
  const auto first = static_cast<std::int64_t>(std::lround(v.start * rate));
  const auto held = static_cast<std::int64_t>(std::lround(v.duration * rate));
  const auto length = held + static_cast<std::int64_t>(std::lround(v.envelope.release * rate));
  const double ratio = v.startHz > 0.0f && v.endHz > 0.0f ? static_cast<double>(v.endHz) / v.startHz : 1.0;
  const double filterAlpha = 1.0 - std::exp(-2.0 * std::numbers::pi * v.cutoffHz / rate);

  double phase = 0.0;
  double low = 0.0;
  float releaseFrom = 0.0f;
  for (std::int64_t i = 0; i < length; ++i) {
    std::int64_t at = first + i;
    if (wrap_)
      at = ((at % total) + total) % total;
    else if (at >= total)
      break;
    else if (at < 0)
      continue;  // a voice begun before the buffer is heard from its middle
    const double t = static_cast<double>(i) / rate;

    float level;
    if (i < held) {
      const double a = v.envelope.attack, d = v.envelope.decay;
      if (t < a)
        level = static_cast<float>(t / a);
      else if (t < a + d)
        level = static_cast<float>(1.0 - (1.0 - v.envelope.sustain) * (t - a) / d);
      else
        level = v.envelope.sustain;
      // Remembered so that the release fades from the level actually reached, even if the hold
      // ended during attack or decay. With no release, length equals held and the division below
      // is not reached.
      releaseFrom = level;
    } else {
      const double r = (static_cast<double>(i - held) / rate) / v.envelope.release;
      level = static_cast<float>(releaseFrom * (1.0 - r));
    }

    // Capped at 1, so the pitch stays at endHz during the release.
    const double progress = held > 0 ? std::min(1.0, static_cast<double>(i) / static_cast<double>(held)) : 1.0;
    double hz = v.startHz * std::pow(ratio, progress);
    if (v.vibratoHz > 0.0f) hz *= 1.0 + v.vibratoDepth * std::sin(2.0 * std::numbers::pi * v.vibratoHz * t);
    // Adding up the phase keeps the wave continuous while the pitch changes; computing it from the
    // time and current pitch would cause jumps.
    phase += hz / rate;
    phase -= std::floor(phase);

    double s = 0.0;
    switch (v.wave) {
      case Wave::Sine:
        s = std::sin(2.0 * std::numbers::pi * phase);
        break;
      case Wave::Square:
        s = phase < v.duty ? 1.0 : -1.0;
        break;
      case Wave::Triangle:
        s = 4.0 * std::abs(phase - 0.5) - 1.0;
        break;
      case Wave::Saw:
        s = 2.0 * phase - 1.0;
        break;
      case Wave::Noise:
        s = NextNoise();
        break;
    }
    if (v.filter != Filter::None) {
      // A one-pole low-pass; the high-pass is what remains after subtracting it from the input.
      low += filterAlpha * (s - low);
      s = v.filter == Filter::LowPass ? low : s - low;
    }
    samples_[static_cast<std::size_t>(at)] += static_cast<float>(s * level * v.gain);
  }
}

void Synth::AddChord(Voice voice, const std::vector<float>& pitchesHz) {
  if (pitchesHz.empty()) return;
  voice.gain /= static_cast<float>(pitchesHz.size());
  for (float hz : pitchesHz) {
    voice.startHz = hz;
    voice.endHz = hz;
    Add(voice);
  }
}

std::vector<std::int16_t> Synth::ToPcm16(float peak) const {
  float loudest = 0.0f;
  for (float s : samples_) loudest = std::max(loudest, std::abs(s));
  // With a loudest sample of 0.5 and a peak of 0.8 the factor is 1.6.
  const float scale = loudest > 0.0f ? std::clamp(peak, 0.0f, 1.0f) / loudest : 0.0f;
  std::vector<std::int16_t> out(samples_.size());
  for (std::size_t i = 0; i < samples_.size(); ++i)
    out[i] = static_cast<std::int16_t>(std::lround(std::clamp(samples_[i] * scale, -1.0f, 1.0f) * 32767.0f));
  return out;
}

}  // namespace sk
