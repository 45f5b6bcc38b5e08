/*
 * Checks that PrefabsCollector keeps one live registry behind its static `instance`: a second one
 * gives way, and one made after the first was destroyed takes over.
 */
#include "platform/core/World.h"
#include "stage/PrefabsCollector.h"

#include <gtest/gtest.h>

namespace sk {
namespace {

TEST(PrefabsCollector, FirstRegistryStaysASecondRemovesItsOwnObject) {
  World world;
  auto& first = world.CreateGameObject("Registry").AddComponent<PrefabsCollector>();
  GameObject& other = world.CreateGameObject("Another");
  other.AddComponent<PrefabsCollector>();
  const Ref<GameObject> second = other;
  // The duplicate's object is checked only after a frame, by which time its removal has gone
  // through.
  world.Frame(0.02f);

  EXPECT_EQ(PrefabsCollector::instance.Get(), &first);
  EXPECT_FALSE(second);
  EXPECT_TRUE(Ref<GameObject>(first.gameObject()));
}

TEST(PrefabsCollector, RegistryOfTheNextSceneTakesOverFromADestroyedOne) {
  World world;
  GameObject& old = world.CreateGameObject("Registry");
  old.AddComponent<PrefabsCollector>();
  // The static `instance` outlasts this object, and must not make the next registry remove itself.
  world.UnloadSceneObjects();

  auto& next = world.CreateGameObject("Registry").AddComponent<PrefabsCollector>();
  world.Frame(0.02f);
  EXPECT_EQ(PrefabsCollector::instance.Get(), &next);
  EXPECT_TRUE(Ref<GameObject>(next.gameObject()));
}

}  // namespace
}  // namespace sk
