/*
 * Loads the real templates and the effects part of the game scene from the source content folder,
 * then checks that the authored data fits what the code expects of it. Building the scene fills
 * the shared ParticleManager instance, through which the tests reach the effect list by index.
 * Effects are instantiated and stepped in the world to see that they show particles and remove
 * themselves, while the coin template is inspected without being spawned.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "../stage/GameTestWorld.h"
#include "effects/CoinFlight.h"
#include "effects/ParticleManager.h"
#include "platform/content/ContentLibrary.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/ui/Image.h"

namespace sk {
namespace {

class EffectContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The instance is static and outlives a test, so it is cleared before and after; otherwise the
    // check for a registry could pass on one left by an earlier test.
    ParticleManager::instance = nullptr;
    ContentLibrary library(game.registry(), SINKHOLE_SOURCE_CONTENT_DIR);
    ASSERT_FALSE(library.LoadTemplates(world)) << "templates load";
    // The registry object as the game scene includes it.
    ContentLibrary::ParsedScene scene{
        1,
        "scenes/Game.json",
        std::make_shared<const Json>(Json::parse(R"({"objects": [{"$include": "scenes/game/Effects.json"}]})")),
        {}};
    // FAIL in SetUp is fatal, so GoogleTest skips the test body and the real load error is what
    // gets reported.
    if (auto error = library.BuildScene(world, scene)) FAIL() << error->Message();
  }
  void TearDown() override { ParticleManager::instance = nullptr; }

  test::GameTestWorld game;
  World& world = game.world();
};

TEST_F(EffectContentTest, TheRegistryHoldsEightSelfRemovingEffectsInOrder) {
  ASSERT_TRUE(ParticleManager::instance);
  const auto& particles = ParticleManager::instance->particles;
  ASSERT_GE(particles.size(), 8u);
  // Effects are picked by position, so reordering the list in the content would spawn the wrong
  // one; two known slots pin the order.
  EXPECT_EQ(particles[3]->name(), "BossLandingDust");
  EXPECT_EQ(particles[7]->name(), "RemovalPuff");
  for (const Ref<GameObject>& effect : particles) {
    ASSERT_TRUE(effect);
    SCOPED_TRACE(effect->name());
    const ParticleSystem* system = effect->GetComponent<ParticleSystem>();
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(system->playOnAwake);
    EXPECT_EQ(system->stopAction, ParticleStopAction::Destroy);

    // Spawned as the game spawns them; each plays and is gone within a few seconds.
    GameObject& copy = world.Instantiate(*effect, {2, 0, 3}, Quaternion::Euler(-90, 0, 0));
    // The Ref turns false once the object is destroyed. The plain reference must not be touched
    // after that, so the loop and the last check go through the Ref.
    const Ref<GameObject> alive(&copy);
    world.Frame(0.02f);
    EXPECT_FALSE(copy.GetComponent<ParticleSystem>()->particles().empty()) << "it shows something";
    for (int i = 0; i < 250 && alive; ++i) world.Frame(0.02f);
    EXPECT_FALSE(alive) << "still there after 5 s";
  }
}

TEST_F(EffectContentTest, BossDustRollsOutAlongTheGroundWhenSpawnedAsTheBossLands) {
  GameObject& dust =
      world.Instantiate(*ParticleManager::instance->particles[3], {0, 0, 0}, Quaternion::Euler(-90, 0, 0));
  // With no particles both sums stay 0 and the final comparison, 0 > 0, fails, so an effect that
  // emits nothing at spawn cannot pass.
  float up = 0.0f, along = 0.0f;
  for (const Particle& p : dust.GetComponent<ParticleSystem>()->particles()) {
    up += p.velocity.y;
    along += std::sqrt(p.velocity.x * p.velocity.x + p.velocity.z * p.velocity.z);
    EXPECT_GE(p.velocity.y, 0.0f) << "none goes into the ground";
  }
  EXPECT_GT(along, up) << "more out along the ground than up";
}

TEST_F(EffectContentTest, FlyingCoinIsAHiddenBunchOfGoldCoins) {
  const GameObject* coin = world.FindTemplate("FlyingCoin");
  ASSERT_NE(coin, nullptr);
  const CoinFlight* anim = coin->GetComponent<CoinFlight>();
  ASSERT_NE(anim, nullptr);
  EXPECT_TRUE(anim->isGold);
  ASSERT_GE(coin->transform().childCount(), 5);
  for (const Transform* child : coin->transform().children()) {
    const Image* image = child->gameObject().GetComponent<Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->sprite, "ic_gold");
    EXPECT_EQ(child->localScale(), Vector3::Zero()) << "they pop up from nothing";
  }
}

}  // namespace
}  // namespace sk
