#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/math/Color.h"
#include "platform/core/math/Vector2.h"
#include "platform/core/math/Vector3.h"

namespace sk {

// What a system does with its object once it has stopped and its last particle is gone.
enum class ParticleStopAction { None, Disable, Destroy };

// One live particle, in world space. Size and colour are already faded for its age.
struct Particle {
  Vector3 position;
  Vector3 velocity;
  float size = 0.0f;
  Color color;
  float age = 0.0f;
  float lifetime = 0.0f;
};

// A one-shot effect: a burst when it starts plus a steady emission for `duration` seconds,
// particles thrown from the object's position into a cone about its forward axis, falling by
// `gravityFactor` × 9.81 m/s², fading from the start to the end size and colour. Simulated in
// its own Update by the scaled frame time; particles stay where they were thrown when the object
// moves. A copy instantiated from a template plays by itself when `playOnAwake`.
class ParticleSystem : public Behaviour {
 public:
  static constexpr float kGravity = 9.81f;

  int burstCount = 10;                // thrown at once when it starts
  float emissionRate = 0.0f;          // per second while it plays
  float duration = 1.0f;              // seconds of emission, and the least the effect lives: 0 for a burst
  Vector2 lifetime = {0.5f, 1.0f};    // seconds, drawn from [x, y]
  Vector2 startSpeed = {1.0f, 2.0f};  // m/s, drawn from [x, y]
  float spreadAngle = 25.0f;          // half-angle of the cone in degrees; 180 throws in every direction
  float emitRadius = 0.0f;            // particles start inside a sphere of this radius
  float gravityFactor = 0.0f;
  float startSize = 0.2f;
  float endSize = 0.0f;
  Color startColor = Color::White();
  Color endColor = Color::Clear();
  int maxParticles = 500;  // emission beyond this many live particles is dropped
  bool playOnAwake = true;
  ParticleStopAction stopAction = ParticleStopAction::Destroy;
  // 0 draws a fresh seed from the world's Random on every Play (reproducible under Random::Seed);
  // any other value repeats the same effect every time.
  int randomSeed = 0;

  static void Reflect(Reflector<ParticleSystem>& r);

  void OnEnable() override;
  void Update() override;

  // Starts over: clears the live particles, throws the burst and begins the emission.
  void Play();
  // Ends the emission; the live particles play out, then the stop action applies.
  void Stop();
  void Clear() { particles_.clear(); }
  // From Play until the emission has ended and the last particle has died.
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && elapsed_ < duration && !stopRequested_; }
  float elapsed() const { return static_cast<float>(elapsed_); }

  // The live particles for drawing; valid until the next Update, Play or Clear.
  std::span<const Particle> particles() const { return particles_; }

 private:
  void Emit(int count);
  float Draw(float a, float b);
  void Finish();

  std::vector<Particle> particles_;
  std::minstd_rand rng_;
  double elapsed_ = 0.0;
  std::int64_t rateEmitted_ = 0;  // by the rate since Play, burst not counted
  bool playing_ = false;
  bool stopRequested_ = false;
};

}  // namespace sk

template <>
struct sk::EnumNames<sk::ParticleStopAction> {
  static constexpr std::pair<std::string_view, sk::ParticleStopAction> kValues[] = {
      {"None", sk::ParticleStopAction::None},
      {"Disable", sk::ParticleStopAction::Disable},
      {"Destroy", sk::ParticleStopAction::Destroy},
  };
};
