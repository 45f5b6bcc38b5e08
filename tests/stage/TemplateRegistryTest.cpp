/*
 * Checks that one TemplateRegistry at a time is reachable through the static instance: a living
 * one keeps its place, a destroyed one gives way to the next.
 */
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "stage/TemplateRegistry.h"

namespace sk {
namespace {

TEST(TemplateRegistry, FirstRegistryStaysASecondRemovesItsOwnObject) {
  World world;
  auto& first = world.CreateGameObject("Registry").AddComponent<TemplateRegistry>();
  GameObject& other = world.CreateGameObject("Another");
  other.AddComponent<TemplateRegistry>();
  // Held as a Ref, which turns false once the object is destroyed; the plain reference could not
  // be asked.
  const Ref<GameObject> second = other;
  world.Frame(0.02f);

  EXPECT_EQ(TemplateRegistry::instance.Get(), &first);
  EXPECT_FALSE(second);
  EXPECT_TRUE(Ref<GameObject>(first.gameObject()));
}

TEST(TemplateRegistry, RegistryOfTheNextSceneTakesOverFromADestroyedOne) {
  World world;
  GameObject& old = world.CreateGameObject("Registry");
  old.AddComponent<TemplateRegistry>();
  world.UnloadSceneObjects();

  auto& next = world.CreateGameObject("Registry").AddComponent<TemplateRegistry>();
  world.Frame(0.02f);
  EXPECT_EQ(TemplateRegistry::instance.Get(), &next);
  EXPECT_TRUE(Ref<GameObject>(next.gameObject()));
}

}  // namespace
}  // namespace sk
