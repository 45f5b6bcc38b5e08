/*
 * Describes each game sound as a recipe, a function that adds voices to a Synth, and renders it on
 * request. RenderSoundClip looks the name up in the table, makes a Synth of the clip's length,
 * runs the recipe and converts the mix to 16-bit samples. That conversion scales the loudest
 * sample to a fixed peak, so gains in a recipe only set the balance between its voices. Times are
 * in seconds from the clip's start, and a one-shot must end its voices within the length in the
 * table or they are cut off.
 */
#include "tools/sounds/SoundBank.h"

#include <array>

#include "tools/sounds/Synth.h"

namespace sk {

namespace {

using Wave = Synth::Wave;
using Filter = Synth::Filter;
using Voice = Synth::Voice;

float Hz(int midi) { return Synth::NoteHz(midi); }

// A struck sound: no sustain, fading over its whole duration.
Synth::Envelope Pluck(float seconds, float attack = 0.003f) { return {attack, seconds, 0.0f, 0.01f}; }

Voice Note(Wave wave, int midi, float start, float duration, float gain, Synth::Envelope env = {}) {
  Voice v;
  v.wave = wave;
  v.startHz = v.endHz = Hz(midi);
  v.start = start;
  v.duration = duration;
  v.gain = gain;
  v.envelope = env;
  return v;
}

// The glide is exponential, covering equal musical intervals in equal times: from 180 to 720 Hz it
// passes 360 Hz halfway. Both frequencies must be above zero, otherwise the pitch stays at fromHz.
Voice Sweep(Wave wave, float fromHz, float toHz, float start, float duration, float gain, Synth::Envelope env) {
  Voice v;
  v.wave = wave;
  v.startHz = fromHz;
  v.endHz = toHz;
  v.start = start;
  v.duration = duration;
  v.gain = gain;
  v.envelope = env;
  return v;
}

Voice Noise(float start, float duration, float gain, Filter filter, float cutoffHz, Synth::Envelope env) {
  // The zero pitch has no effect, as the noise wave does not use the oscillator's phase.
  Voice v = Sweep(Wave::Noise, 0.0f, 0.0f, start, duration, gain, env);
  v.filter = filter;
  v.cutoffHz = cutoffHz;
  return v;
}

void Arpeggio(Synth& s, Wave wave, std::initializer_list<int> notes, float start, float step, float gain) {
  float t = start;
  for (int n : notes) {
    // Each note is held for 1.6 steps and so rings into the next: a step of 0.06 s gives 0.096 s.
    // By then the pluck has faded to about 3 %, and the short release takes it to zero.
    Voice v = Note(wave, n, t, step * 1.6f, gain, Pluck(step * 1.6f));
    v.duty = 0.25f;
    s.Add(v);
    t += step;
  }
}

void UpgradeTime(Synth& s) {
  // A quick clock-like rise: bright blips climbing a major arpeggio.
  Arpeggio(s, Wave::Square, {72, 76, 79, 84}, 0.0f, 0.06f, 0.35f);
  // Enters at 0.24 s, one step after the arpeggio's fourth note, and so continues the rise.
  s.Add(Note(Wave::Sine, 96, 0.24f, 0.15f, 0.25f, Pluck(0.15f)));
}

void UpgradeSize(Synth& s) {
  // Climbs two octaves while the arpeggio enters above it at 0.05 s. The last arpeggio note ends
  // near 0.38 s, inside the clip's 0.5 s.
  s.Add(Sweep(Wave::Triangle, 180.0f, 720.0f, 0.0f, 0.3f, 0.6f, {0.01f, 0.05f, 0.8f, 0.1f}));
  Arpeggio(s, Wave::Triangle, {67, 72, 76, 79}, 0.05f, 0.07f, 0.35f);
}

void UpgradePower(Synth& s) {
  Voice rise = Sweep(Wave::Saw, 110.0f, 330.0f, 0.0f, 0.3f, 0.35f, {0.01f, 0.1f, 0.7f, 0.15f});
  rise.filter = Filter::LowPass;
  rise.cutoffHz = 1800.0f;
  s.Add(rise);
  s.Add(Noise(0.0f, 0.12f, 0.25f, Filter::LowPass, 2500.0f, Pluck(0.12f)));
  // The note number 0 is a placeholder, since AddChord sets the pitches and divides the gain of
  // 0.4 among the three notes. The chord starts at 0.28 s, just before the rise begins its
  // release, so there is no gap.
  Voice chord = Note(Wave::Square, 0, 0.28f, 0.15f, 0.4f, {0.005f, 0.05f, 0.6f, 0.1f});
  chord.duty = 0.3f;
  s.AddChord(chord, {Hz(64), Hz(67), Hz(72)});
}

void Coins(Synth& s) {
  Voice a = Note(Wave::Square, 83, 0.0f, 0.06f, 0.35f, {0.002f, 0.02f, 0.8f, 0.01f});
  // Starts exactly when the hold of the first note ends, a jump of five semitones up.
  Voice b = Note(Wave::Square, 88, 0.06f, 0.2f, 0.35f, Pluck(0.22f));
  s.Add(a);
  s.Add(b);
  s.Add(Note(Wave::Sine, 95, 0.12f, 0.15f, 0.15f, Pluck(0.15f)));
}

void Swallow(Synth& s) {
  // The gulp: a throat-deep downward sweep, then a bubbly pop rising out of it.
  s.Add(Sweep(Wave::Sine, 420.0f, 80.0f, 0.0f, 0.16f, 0.8f, {0.004f, 0.16f, 0.0f, 0.01f}));
  s.Add(Noise(0.0f, 0.03f, 0.3f, Filter::LowPass, 900.0f, Pluck(0.03f)));
  // Starts at 0.17 s, when the sweep's 0.16 s hold and 0.01 s release are over, so the two parts
  // do not blur.
  s.Add(Sweep(Wave::Sine, 300.0f, 1100.0f, 0.17f, 0.06f, 0.5f, Pluck(0.06f, 0.002f)));
}

void Button(Synth& s) {
  s.Add(Note(Wave::Triangle, 84, 0.0f, 0.05f, 0.6f, Pluck(0.05f, 0.001f)));
  s.Add(Noise(0.0f, 0.01f, 0.15f, Filter::HighPass, 3000.0f, Pluck(0.01f, 0.001f)));
}

void Close(Synth& s) {
  s.Add(Note(Wave::Triangle, 79, 0.0f, 0.07f, 0.5f, Pluck(0.07f)));
  // Seven semitones lower, and begun at 0.08 s when the first note's release has ended.
  s.Add(Note(Wave::Triangle, 72, 0.08f, 0.1f, 0.5f, Pluck(0.1f)));
}

void HitA(Synth& s) {
  s.Add(Sweep(Wave::Sine, 170.0f, 60.0f, 0.0f, 0.14f, 0.7f, Pluck(0.14f, 0.001f)));
  s.Add(Noise(0.0f, 0.08f, 0.45f, Filter::LowPass, 1800.0f, Pluck(0.08f, 0.001f)));
}

void HitB(Synth& s) {
  // Brighter than HitA: a filtered square wave and high-passed noise in place of a low sine and
  // dull noise.
  Voice crack = Sweep(Wave::Square, 320.0f, 110.0f, 0.0f, 0.1f, 0.3f, Pluck(0.1f, 0.001f));
  crack.filter = Filter::LowPass;
  crack.cutoffHz = 2500.0f;
  s.Add(crack);
  s.Add(Noise(0.0f, 0.1f, 0.4f, Filter::HighPass, 1200.0f, Pluck(0.1f, 0.001f)));
}

// Plays the lead notes one step apart, then the final chord with a bass note beneath it. The clip
// must last the number of lead notes times step, plus hold and the 0.25 s release: six notes of
// 0.12 s and a hold of 0.9 s need 1.87 s. The final chord must not be empty, because the bass is
// taken from its first note.
void Fanfare(Synth& s, std::initializer_list<int> lead, float step, const std::vector<int>& finalChord, float hold,
             float gain) {
  float t = 0.0f;
  for (int n : lead) {
    Voice v = Note(Wave::Square, n, t, step * 0.85f, gain, {0.005f, 0.04f, 0.7f, 0.03f});
    v.duty = 0.35f;
    s.Add(v);
    t += step;
  }
  std::vector<float> pitches;
  for (int n : finalChord) pitches.push_back(Hz(n));
  // The gain is doubled because AddChord divides it: 0.3 becomes 0.6, or 0.15 for each of four
  // notes.
  Voice chord = Note(Wave::Saw, 0, t, hold, gain * 2.0f, {0.01f, 0.2f, 0.6f, 0.25f});
  chord.filter = Filter::LowPass;
  chord.cutoffHz = 3000.0f;
  chord.vibratoHz = 5.5f;
  chord.vibratoDepth = 0.004f;
  s.AddChord(chord, pitches);
  s.Add(Note(Wave::Triangle, finalChord.front() - 12, t, hold, gain, {0.01f, 0.2f, 0.6f, 0.25f}));
}

void NewCharacter(Synth& s) { Fanfare(s, {67, 72, 76}, 0.11f, {72, 76, 79, 84}, 0.6f, 0.3f); }

void BossDefeated(Synth& s) {
  Fanfare(s, {67, 67, 67, 72, 76, 79}, 0.12f, {72, 76, 79, 84, 88}, 0.9f, 0.3f);
  // A snare roll under the lead, then a crash on the chord.
  for (int i = 0; i < 12; ++i)
    s.Add(Noise(0.06f * static_cast<float>(i), 0.04f, 0.12f, Filter::HighPass, 1500.0f, Pluck(0.04f)));
  // 0.72 s is the six lead notes times 0.12 s, the moment the chord enters; the twelve roll
  // strokes of 0.06 s fill the same time.
  s.Add(Noise(0.72f, 0.8f, 0.25f, Filter::HighPass, 4000.0f, Pluck(0.8f)));
}

void Release(Synth& s) {
  // Boing: a springy rise that wobbles as it settles.
  Voice spring = Sweep(Wave::Sine, 140.0f, 520.0f, 0.0f, 0.4f, 0.7f, {0.005f, 0.35f, 0.2f, 0.05f});
  // The pitch swings 14 times a second by up to 12 % either way.
  spring.vibratoHz = 14.0f;
  spring.vibratoDepth = 0.12f;
  s.Add(spring);
  Voice body = spring;
  body.wave = Wave::Triangle;
  // Doubling both ends keeps their ratio, so this voice stays an octave above the spring
  // throughout, with the same wobble.
  body.startHz *= 2.0f;
  body.endHz *= 2.0f;
  body.gain = 0.2f;
  s.Add(body);
}

void BossLanding(Synth& s) {
  s.Add(Sweep(Wave::Sine, 95.0f, 32.0f, 0.0f, 0.6f, 0.9f, {0.002f, 0.6f, 0.0f, 0.05f}));
  s.Add(Noise(0.0f, 0.35f, 0.6f, Filter::LowPass, 350.0f, Pluck(0.35f, 0.002f)));
  s.Add(Noise(0.0f, 0.05f, 0.2f, Filter::LowPass, 2000.0f, Pluck(0.05f, 0.001f)));
}

void BossSurvived(Synth& s) {
  // The sad trombone: falling semitones, the last one drooping and wavering.
  const std::array<int, 4> notes{67, 66, 65, 64};
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const bool last = i + 1 == notes.size();
    // The earlier notes last 0.26 s plus 0.04 s of release, exactly the 0.3 s to the next note.
    // The last one starts at 0.9 s and ends at 1.8 s, within the clip's 1.9 s.
    Voice v = Note(Wave::Saw, notes[i], 0.3f * static_cast<float>(i), last ? 0.6f : 0.26f, 0.45f,
                   {0.03f, 0.05f, 0.8f, last ? 0.3f : 0.04f});
    v.filter = Filter::LowPass;
    v.cutoffHz = 900.0f;
    if (last) {
      // A factor of 0.94 is about one semitone down.
      v.endHz = Hz(notes[i]) * 0.94f;
      v.vibratoHz = 6.0f;
      v.vibratoDepth = 0.02f;
    }
    s.Add(v);
  }
}

// Sounds for the first 0.03 s of a one-second loop, so repeating the clip gives one tick a second.
// The silence at the end makes the seam inaudible.
void Tick(Synth& s) {
  s.Add(Note(Wave::Sine, 98, 0.0f, 0.02f, 0.6f, Pluck(0.02f, 0.001f)));
  s.Add(Noise(0.0f, 0.012f, 0.25f, Filter::HighPass, 4000.0f, Pluck(0.012f, 0.001f)));
}

// --- Music: a bright loop in C major, I–V–vi–IV, 128 beats a minute, twelve bars. ---

constexpr float kBeat = 60.0f / 128.0f;
// A beat lasts 0.46875 s, so an eighth is about 0.234 s.
constexpr float kEighth = kBeat / 2.0f;
// Keep this a multiple of 4, so that the loop ends on a finished progression and phrase.
constexpr int kBars = 12;

struct Bar {
  int root;                  // bass root (MIDI)
  std::array<int, 3> chord;  // triad around middle C
};
// The chords are inverted to stay between notes 59 and 69, so the stabs move little from bar to
// bar.
constexpr std::array<Bar, 4> kProgression{{
    {36, {60, 64, 67}},  // C
    {43, {59, 62, 67}},  // G
    {45, {60, 64, 69}},  // Am
    {41, {60, 65, 69}},  // F
}};

// Eighth notes per bar; 0 rests.
using Phrase = std::array<std::array<int, 8>, 4>;
constexpr Phrase kPhraseA{{
    {72, 0, 76, 0, 79, 76, 74, 72},
    {74, 0, 71, 0, 67, 71, 74, 0},
    {72, 0, 76, 0, 81, 79, 76, 0},
    {77, 76, 74, 72, 74, 0, 0, 0},
}};
constexpr Phrase kPhraseB{{
    {79, 0, 79, 81, 79, 76, 72, 0},
    {74, 76, 74, 71, 67, 0, 71, 74},
    {76, 0, 72, 0, 69, 72, 76, 79},
    {77, 0, 81, 0, 79, 77, 76, 74},
}};

// Kick on the first and third beats, snare on the second and fourth, hi-hat on each eighth with
// the off-beat one louder. A fill adds four sixteenth-note strokes over the last beat.
void Drums(Synth& s, float barStart, bool fill) {
  for (int beat = 0; beat < 4; ++beat) {
    const float t = barStart + kBeat * static_cast<float>(beat);
    if (beat == 0 || beat == 2) s.Add(Sweep(Wave::Sine, 150.0f, 45.0f, t, 0.14f, 0.8f, Pluck(0.14f, 0.001f)));
    if (beat == 1 || beat == 3) {
      s.Add(Noise(t, 0.12f, 0.35f, Filter::HighPass, 1500.0f, Pluck(0.12f, 0.001f)));
      s.Add(Note(Wave::Triangle, 55, t, 0.05f, 0.2f, Pluck(0.05f, 0.001f)));
    }
    for (int half = 0; half < 2; ++half)
      s.Add(Noise(t + kEighth * static_cast<float>(half), 0.03f, half ? 0.12f : 0.07f, Filter::HighPass, 7000.0f,
                  Pluck(0.03f, 0.001f)));
  }
  if (fill)
    for (int i = 0; i < 4; ++i)
      s.Add(Noise(barStart + 3.0f * kBeat + kEighth * 0.5f * static_cast<float>(i), 0.06f, 0.22f, Filter::HighPass,
                  1200.0f, Pluck(0.06f, 0.001f)));
}

void Music(Synth& s) {
  for (int bar = 0; bar < kBars; ++bar) {
    // Computed from the bar number instead of adding up, so rounding errors do not build up. Bar 5
    // starts at 9.375 s.
    const float start = static_cast<float>(bar) * 4.0f * kBeat;
    const Bar& harmony = kProgression[static_cast<std::size_t>(bar % 4)];
    const int section = bar / 4;  // A, B, A
    const Phrase& phrase = section == 1 ? kPhraseB : kPhraseA;

    // Bass: root, root on the and of two, fifth, octave.
    const std::array<std::pair<float, int>, 4> bass{{{0.0f, 0}, {1.5f, 0}, {2.0f, 7}, {3.0f, 12}}};
    for (auto [beat, interval] : bass)
      s.Add(Note(Wave::Triangle, harmony.root + interval, start + beat * kBeat, kBeat * 0.8f, 0.5f,
                 {0.005f, 0.1f, 0.6f, 0.05f}));

    // Chords: off-beat stabs.
    std::vector<float> pitches;
    for (int n : harmony.chord) pitches.push_back(Hz(n));
    for (int beat = 0; beat < 4; ++beat) {
      // The pitch is again a placeholder for AddChord. Adding an eighth puts the stab between two
      // beats.
      Voice stab = Note(Wave::Square, 0, start + kBeat * static_cast<float>(beat) + kEighth, kEighth * 0.6f, 0.3f,
                        {0.004f, 0.05f, 0.5f, 0.03f});
      stab.duty = 0.25f;
      stab.filter = Filter::LowPass;
      stab.cutoffHz = 2200.0f;
      s.AddChord(stab, pitches);
    }

    // Melody.
    const auto& line = phrase[static_cast<std::size_t>(bar % 4)];
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == 0) continue;
      // A rest right after a note lengthens it to two eighths at most. In "74, 0, 0, 0" the note
      // takes two eighths and the other two stay silent.
      std::size_t length = 1;
      while (i + length < line.size() && line[i + length] == 0 && length < 2) ++length;
      Voice lead = Note(Wave::Square, line[i], start + kEighth * static_cast<float>(i),
                        kEighth * static_cast<float>(length) * 0.85f, 0.22f, {0.01f, 0.06f, 0.7f, 0.05f});
      lead.filter = Filter::LowPass;
      lead.cutoffHz = 3200.0f;
      lead.vibratoHz = 5.0f;
      lead.vibratoDepth = 0.003f;
      s.Add(lead);
      // A quiet sine an octave higher that copies the lead's timing, filter and vibrato, which is
      // why it is made after those are set.
      Voice shine = lead;
      shine.wave = Wave::Sine;
      shine.startHz = shine.endHz = Hz(line[i] + 12);
      shine.gain = 0.06f;
      s.Add(shine);
    }

    // The fill comes in the last bar of each four-bar section.
    Drums(s, start, bar % 4 == 3);
  }
}

// The info fixes the length and wrapping of the Synth before render receives it, so a recipe that
// grows longer needs a larger seconds value here.
struct Recipe {
  SoundClipInfo info;
  void (*render)(Synth&);
};

// Built on first use and kept until the program ends. The clip names view string literals, so
// copies of the info stay valid too.
const std::vector<Recipe>& Recipes() {
  static const std::vector<Recipe> recipes{
      {{"sfx/upgrade_time", 0.45f, false}, UpgradeTime},
      {{"sfx/upgrade_size", 0.5f, false}, UpgradeSize},
      {{"sfx/upgrade_power", 0.6f, false}, UpgradePower},
      {{"sfx/coins", 0.4f, false}, Coins},
      {{"sfx/swallow", 0.3f, false}, Swallow},
      {{"sfx/button", 0.1f, false}, Button},
      {{"sfx/close", 0.22f, false}, Close},
      {{"sfx/hit_a", 0.2f, false}, HitA},
      {{"sfx/hit_b", 0.2f, false}, HitB},
      {{"sfx/new_character", 1.3f, false}, NewCharacter},
      {{"sfx/boss_defeated", 2.0f, false}, BossDefeated},
      {{"sfx/release", 0.5f, false}, Release},
      {{"sfx/boss_landing", 0.75f, false}, BossLanding},
      {{"sfx/boss_survived", 1.9f, false}, BossSurvived},
      {{"sfx/tick", 1.0f, true}, Tick},
      {{"music/theme", kBars * 4 * kBeat, true}, Music},
  };
  return recipes;
}

}  // namespace

// Copied once from the table in the same order; callers may keep the reference and its iterators.
const std::vector<SoundClipInfo>& SoundBankClips() {
  static const std::vector<SoundClipInfo> clips = [] {
    std::vector<SoundClipInfo> out;
    for (const Recipe& r : Recipes()) out.push_back(r.info);
    return out;
  }();
  return clips;
}

std::optional<WavData> RenderSoundClip(std::string_view clip, int sampleRate) {
  for (const Recipe& r : Recipes()) {
    if (r.info.clip != clip) continue;
    // A new Synth for each render restarts the noise from the same seed, which keeps the result
    // the same on each call.
    Synth synth(sampleRate, r.info.seconds, r.info.loops);
    r.render(synth);
    WavData wav;
    wav.sampleRate = sampleRate;
    wav.samples = synth.ToPcm16(r.info.loops ? 0.8f : 0.89f);
    return wav;
  }
  return std::nullopt;
}

}  // namespace sk
