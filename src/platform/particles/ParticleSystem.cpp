#include "platform/particles/ParticleSystem.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/core/math/Mathf.h"
#include "platform/core/math/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace sk {

namespace {

std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

std::uint32_t SplitMix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}

// Finite and not below `floor`; authored content is trusted, but a NaN here would spread to every
// particle and a negative count would loop forever.
float Sane(float v, float floor) { return std::isfinite(v) ? std::max(v, floor) : floor; }

}  // namespace

void ParticleSystem::Reflect(Reflector<ParticleSystem>& r) {
  r.Field("burstCount", &ParticleSystem::burstCount)
      .Field("emissionRate", &ParticleSystem::emissionRate)
      .Field("duration", &ParticleSystem::duration)
      .Field("lifetime", &ParticleSystem::lifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("spreadAngle", &ParticleSystem::spreadAngle)
      .Field("emitRadius", &ParticleSystem::emitRadius)
      .Field("gravityFactor", &ParticleSystem::gravityFactor)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("endSize", &ParticleSystem::endSize)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("endColor", &ParticleSystem::endColor)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("stopAction", &ParticleSystem::stopAction)
      .Field("randomSeed", &ParticleSystem::randomSeed);
}

void ParticleSystem::OnEnable() {
  // A pooled effect that was switched off by its stop action plays again when switched on.
  if (playOnAwake) Play();
}

void ParticleSystem::Play() {
  particles_.clear();
  std::uint64_t seed = randomSeed != 0 ? static_cast<std::uint32_t>(randomSeed) : Random::NextBits();
  for (std::uint32_t& word : rng_) word = SplitMix(seed);
  elapsed_ = 0.0f;
  rateEmitted_ = 0;
  stopRequested_ = false;
  playing_ = true;
  if (burstCount < 0) Log::Error("ParticleSystem '" + name() + "': burstCount " + std::to_string(burstCount) + " read as 0");
  Emit(burstCount);
}

void ParticleSystem::Stop() { stopRequested_ = true; }

std::uint32_t ParticleSystem::NextBits() {
  // xoshiro128**, the engine's generator, kept per system so that one effect's draws do not
  // shift every other random choice of the frame.
  const std::uint32_t result = Rotl(rng_[1] * 5, 7) * 9;
  const std::uint32_t t = rng_[1] << 9;
  rng_[2] ^= rng_[0];
  rng_[3] ^= rng_[1];
  rng_[1] ^= rng_[2];
  rng_[0] ^= rng_[3];
  rng_[2] ^= t;
  rng_[3] = Rotl(rng_[3], 11);
  return result;
}

float ParticleSystem::Draw(float a, float b) {
  // 24 bits over [0, 2^24] inclusive, so both bounds can come up, as with Random::Range.
  const float u = static_cast<float>(NextBits() % ((1u << 24) + 1)) / static_cast<float>(1u << 24);
  return a + (b - a) * u;
}

void ParticleSystem::Emit(int count) {
  const int room = std::max(0, maxParticles) - static_cast<int>(particles_.size());
  count = std::min(count, room);
  if (count <= 0) return;
  const Transform& t = transform();
  const Vector3 origin = t.position();
  const Quaternion rotation = t.rotation();
  const float cosSpread = std::cos(Clamp(Sane(spreadAngle, 0.0f), 0.0f, 180.0f) * kDeg2Rad);
  const float radius = Sane(emitRadius, 0.0f);
  for (int i = 0; i < count; ++i) {
    // Uniform over the cone's cap: cos θ uniform in [cos spread, 1].
    const float cosTheta = Draw(cosSpread, 1.0f);
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = Draw(0.0f, 2.0f * kPi);
    const Vector3 direction = rotation * Vector3{sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
    Vector3 offset = Vector3::Zero();
    if (radius > 0.0f) {
      // Rejection keeps the start points uniform in the ball.
      do offset = {Draw(-1.0f, 1.0f), Draw(-1.0f, 1.0f), Draw(-1.0f, 1.0f)};
      while (offset.SqrMagnitude() > 1.0f);
      offset = offset * radius;
    }
    Particle p;
    p.position = origin + offset;
    p.velocity = direction * Draw(startSpeed.x, startSpeed.y);
    p.lifetime = Draw(Sane(lifetime.x, 0.0f), Sane(lifetime.y, 0.0f));
    p.size = startSize;
    p.color = startColor;
    particles_.push_back(p);
  }
}

void ParticleSystem::Update() {
  if (!playing_) return;
  const float dt = worldTime().deltaTime;
  const float playTime = Sane(duration, 0.0f);
  if (!stopRequested_ && elapsed_ < playTime) {
    // Counted from the start rather than summed per frame, so that rounding never loses one; the
    // slack covers frame times that add up a hair short of the duration.
    const double emitTime = std::min(elapsed_ + dt, static_cast<double>(playTime));
    const double due = std::floor(Sane(emissionRate, 0.0f) * emitTime + 1e-4);
    const double owed = std::min(due - static_cast<double>(rateEmitted_), static_cast<double>(maxParticles));
    if (owed > 0) {
      rateEmitted_ += static_cast<std::int64_t>(owed);
      Emit(static_cast<int>(owed));
    }
  }
  elapsed_ += dt;

  const Vector3 fall = Vector3::Down() * (kGravity * gravityFactor * dt);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity = p.velocity + fall;
    p.position = p.position + p.velocity * dt;
    const float k = p.lifetime > 0.0f ? Clamp01(p.age / p.lifetime) : 1.0f;
    p.size = LerpUnclamped(startSize, endSize, k);
    p.color = Color::LerpUnclamped(startColor, endColor, k);
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  const bool emissionOver = stopRequested_ || elapsed_ >= playTime;
  if (emissionOver && particles_.empty()) Finish();
}

void ParticleSystem::Finish() {
  playing_ = false;
  switch (stopAction) {
    case ParticleStopAction::Destroy:
      world().Destroy(gameObject());
      break;
    case ParticleStopAction::Disable:
      gameObject().SetActive(false);
      break;
    case ParticleStopAction::None:
      break;
  }
}

}  // namespace sk
