#include "platform/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/content/Reflector.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/core/math/Mathf.h"
#include "platform/core/math/Quaternion.h"

namespace sk {

namespace {

// Finite and not below `floor`: authored content is trusted, but a NaN here would spread to every
// particle for the rest of the effect.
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
  // Its own generator, so that an effect's draws do not shift the game's random choices; minstd
  // is fixed by the standard, so a seed repeats on every platform. Seed 0 would stick at 0.
  const std::uint32_t seed = randomSeed != 0 ? static_cast<std::uint32_t>(randomSeed) : Random::NextBits();
  rng_.seed(seed % std::minstd_rand::modulus == 0 ? 1u : seed);
  elapsed_ = 0.0f;
  rateEmitted_ = 0;
  stopRequested_ = false;
  playing_ = true;
  if (burstCount < 0)
    Log::Error("ParticleSystem '" + name() + "': burstCount " + std::to_string(burstCount) + " read as 0");
  Emit(burstCount);
}

void ParticleSystem::Stop() { stopRequested_ = true; }

float ParticleSystem::Draw(float a, float b) {
  // minstd yields 1 .. modulus − 1; mapped so that both bounds can come up, as with Random::Range.
  constexpr double kSpan = static_cast<double>(std::minstd_rand::max() - std::minstd_rand::min());
  const double u = static_cast<double>(rng_() - std::minstd_rand::min()) / kSpan;
  return a + (b - a) * static_cast<float>(u);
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
