/*
 * Checks particle effects from the outside: each test sets up a template, instantiates copies,
 * advances the world in fixed steps and reads the particles that are alive. A copy takes its
 * values from the template when it is spawned and emits its burst at once, so some tests look at
 * it before any frame has run. Templates themselves do not play, so they can be changed between
 * spawns.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/particles/ParticleSystem.h"

namespace sk {
namespace {

class ParticleSystemTest : public ::testing::Test {
 protected:
  // A template as content would author it; the copies play by themselves.
  ParticleSystem& Template(const char* name = "Puff") {
    // A fixed lifetime of 10 s outlasts every run here, so particles die only in tests that
    // shorten it.
    GameObject& effect = world.CreateTemplate(name);
    ParticleSystem& system = effect.AddComponent<ParticleSystem>();
    system.lifetime = {10.0f, 10.0f};
    return system;
  }
  // The reference is valid only as long as the copy exists; a stop action may destroy its object
  // during a frame.
  ParticleSystem& Spawn(const ParticleSystem& original, Vector3 at = {}, Quaternion rotation = Quaternion::Identity()) {
    return *world.Instantiate(original.gameObject(), at, rotation).GetComponent<ParticleSystem>();
  }
  // The small margin absorbs the rounding of repeated float addition: 0.5 s at 0.1 s steps is five
  // frames, never six. Zero seconds runs no frame.
  void Run(float seconds, float dt = 0.1f) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += dt) world.Frame(dt);
  }
  World world;
};

// No particle dies within these runs, so the count is burst plus rate times emitting time, cut at
// the cap: 5 + 20 × 0.5 = 15, 20 × 0.3 = 6 although the run lasts 1 s, and 5 + 1000 × 0.5 = 505
// cut to 30.
TEST_F(ParticleSystemTest, BurstRateAndCapSetHowManyLive) {
  struct Case {
    int burst;
    float rate, duration;
    int max;
    float seconds;
    std::size_t live;
  } cases[] = {
      {12, 0, 1, 500, 0.0f, 12},    // the burst is there before the first frame
      {5, 20, 1, 500, 0.5f, 15},    // plus the rate over the time played
      {0, 20, 0.3f, 500, 1.0f, 6},  // the rate stops with the duration
      {50, 0, 1, 20, 0.0f, 20},     // never beyond the cap
      {5, 1000, 1, 30, 0.5f, 30},
  };
  for (const Case& c : cases) {
    ParticleSystem& original = Template();
    original.burstCount = c.burst;
    original.emissionRate = c.rate;
    original.duration = c.duration;
    original.maxParticles = c.max;
    ParticleSystem& copy = Spawn(original);
    Run(c.seconds);
    EXPECT_EQ(copy.particles().size(), c.live) << "burst " << c.burst << " rate " << c.rate;
  }
}

// Emission ends at 0.2 s and particles live 0.5 s, so the last one dies at about 0.7 s. At 0.5 s
// the emitting time is long over, yet the effect must still count as playing.
TEST_F(ParticleSystemTest, StopActionAppliesWhenTheLastParticleDies) {
  struct Case {
    ParticleStopAction action;
    bool exists, active;
  } cases[] = {
      {ParticleStopAction::Destroy, false, false},
      {ParticleStopAction::Disable, true, false},
      {ParticleStopAction::None, true, true},
  };
  for (const Case& c : cases) {
    ParticleSystem& original = Template();
    original.lifetime = {0.5f, 0.5f};
    original.duration = 0.2f;
    original.emissionRate = 10.0f;
    original.stopAction = c.action;
    ParticleSystem& copy = Spawn(original);
    // Turns false when the object is destroyed. The plain reference copy would dangle then, so
    // below it is used only after this has been tested.
    const Ref<GameObject> object(&copy.gameObject());
    Run(0.5f);
    ASSERT_TRUE(object) << "the last ones, thrown at 0.2 s, still live";
    EXPECT_TRUE(copy.isPlaying());
    Run(0.2f);
    EXPECT_EQ(static_cast<bool>(object), c.exists);
    if (object) {
      EXPECT_EQ(object->activeSelf(), c.active);
      EXPECT_FALSE(copy.isPlaying());
    }
  }
  EXPECT_TRUE(world.FindTemplate("Puff")) << "the template itself never plays";
}

TEST_F(ParticleSystemTest, ADisabledEffectPlaysAgainWhenSwitchedOn) {
  ParticleSystem& original = Template();
  original.lifetime = {0.1f, 0.1f};
  original.stopAction = ParticleStopAction::Disable;
  // With no duration only the burst is thrown, and it is dead after 0.1 s. Switching the object on
  // must throw a new burst at once, without a frame; the 10 expected is the burst count this test
  // leaves unset.
  original.duration = 0.0f;
  ParticleSystem& copy = Spawn(original);
  Run(0.2f);
  ASSERT_FALSE(copy.gameObject().activeSelf());
  copy.gameObject().SetActive(true);
  EXPECT_TRUE(copy.isPlaying());
  EXPECT_EQ(copy.particles().size(), 10u);
}

TEST_F(ParticleSystemTest, GravityPullsParticlesDown) {
  ParticleSystem& original = Template();
  original.burstCount = 1;
  original.startSpeed = {0.0f, 0.0f};
  original.gravityFactor = 1.0f;
  ParticleSystem& falling = Spawn(original, {0, 5, 0});
  // Changing the template after the first spawn must not reach that copy, so the two differ in
  // gravity alone.
  original.gravityFactor = 0.0f;
  ParticleSystem& floating = Spawn(original, {0, 5, 0});
  Run(1.0f, 0.02f);
  const float g = ParticleSystem::kGravity;
  EXPECT_NEAR(falling.particles()[0].velocity.y, -g, 1e-3f);
  // The position gets a wider margin than the velocity because adding up 0.02 s steps only
  // approximates the exact fall of g/2 in one second; first-order steps would be off by about 0.01
  // g.
  EXPECT_NEAR(falling.particles()[0].position.y, 5.0f - 0.5f * g, 0.15f);
  EXPECT_EQ(floating.particles()[0].position, (Vector3{0, 5, 0}));
}

TEST_F(ParticleSystemTest, ThrowsAlongTheObjectsForwardWithinTheCone) {
  ParticleSystem& original = Template();
  original.burstCount = 200;
  original.startSpeed = {2.0f, 2.0f};
  // The angle is measured from the axis, so a particle may lean 30 degrees to any side.
  original.spreadAngle = 30.0f;
  // Rotated −90 about x, as the boss's landing dust is spawned: forward turns to world up.
  ParticleSystem& copy = Spawn(original, {1, 0, 1}, Quaternion::Euler(-90, 0, 0));
  float widest = 0.0f;
  for (const Particle& p : copy.particles()) {
    const Vector3 direction = p.velocity.Normalized();
    // Rounding can lift the dot product of two unit vectors slightly above 1, where acos gives
    // NaN.
    const float angle = std::acos(std::min(1.0f, Vector3::Dot(direction, Vector3::Up()))) * kRad2Deg;
    EXPECT_LE(angle, 30.0f + 1e-2f);
    widest = std::max(widest, angle);
    EXPECT_NEAR(p.velocity.Magnitude(), 2.0f, 1e-4f);
    EXPECT_EQ(p.position, (Vector3{1, 0, 1}));
  }
  EXPECT_GT(widest, 20.0f) << "spread over the cone, not a single ray";
}

TEST_F(ParticleSystemTest, SizeAndColourFadeWithAge) {
  ParticleSystem& original = Template();
  original.burstCount = 1;
  original.lifetime = {1.0f, 1.0f};
  original.startSize = 1.0f;
  original.endSize = 0.0f;
  original.startColor = Color::White();
  original.endColor = Color::Clear();
  ParticleSystem& copy = Spawn(original);
  // Half of the 1 s lifetime, so size and alpha, both going from 1 to 0, must stand at 0.5.
  Run(0.5f);
  ASSERT_EQ(copy.particles().size(), 1u);
  EXPECT_NEAR(copy.particles()[0].size, 0.5f, 1e-4f);
  EXPECT_NEAR(copy.particles()[0].color.a, 0.5f, 1e-4f);
}

std::vector<Vector3> Positions(const ParticleSystem& system) {
  std::vector<Vector3> out;
  for (const Particle& p : system.particles()) out.push_back(p.position);
  return out;
}

TEST_F(ParticleSystemTest, RepeatsExactlyWithASeed) {
  ParticleSystem& original = Template();
  original.spreadAngle = 180.0f;
  original.emitRadius = 0.5f;
  original.emissionRate = 30.0f;
  original.lifetime = {0.2f, 2.0f};
  original.gravityFactor = 0.5f;
  original.randomSeed = 7;
  // Both copies share the seed and the same frames, so their positions must agree exactly, not
  // just closely.
  const ParticleSystem& a = Spawn(original);
  const ParticleSystem& b = Spawn(original);
  Run(0.5f);
  EXPECT_EQ(Positions(a), Positions(b));

  original.randomSeed = 8;
  EXPECT_NE(Positions(Spawn(original)), Positions(a));

  // Seed 0 draws from the world's generator: the same again after seeding it the same way.
  original.randomSeed = 0;
  // The positions are taken right after the spawn, before a frame could draw further numbers from
  // the shared generator.
  Random::Seed(42);
  const auto first = Positions(Spawn(original));
  Random::Seed(42);
  EXPECT_EQ(Positions(Spawn(original)), first);
}

// A negative burst, a NaN rate and lifetime and a negative duration must not produce particles or
// keep the effect alive: its object has to be gone after a single frame, with the bad burst count
// named in the log.
TEST_F(ParticleSystemTest, NonsenseValuesEmitNothingAndEndCleanly) {
  LogCapture log;
  ParticleSystem& original = Template();
  original.burstCount = -3;
  original.emissionRate = std::nanf("");
  original.lifetime = {std::nanf(""), -1.0f};
  original.duration = -2.0f;
  ParticleSystem& copy = Spawn(original);
  const Ref<GameObject> object(&copy.gameObject());
  EXPECT_TRUE(copy.particles().empty());
  world.Frame(0.1f);
  EXPECT_FALSE(object);
  EXPECT_TRUE(log.Contains("burstCount -3"));
}

}  // namespace
}  // namespace sk
