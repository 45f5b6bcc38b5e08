/*
 * Checks SCR_Pool, which keeps a list of instances for each template and hands out an inactive one
 * before it makes another. An instance goes back to the pool simply by being set inactive. The
 * lists are static and outlast a test's world, so the fixture flushes them before and after each
 * test.
 */
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "stage/SCR_Pool.h"

#include <gtest/gtest.h>

#include <string>

namespace sk {
namespace {

class SCR_PoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SCR_Pool::Flush();
    GameObject& t = world.CreateTemplate("Coin");
    // A child on the template shows whether instances are made with the whole hierarchy.
    world.CreateGameObject("Shine", &t.transform());
    coin = t;
  }
  void TearDown() override { SCR_Pool::Flush(); }

  World world;
  Ref<GameObject> coin;
};

TEST_F(SCR_PoolTest, HandsOutAnotherWhileTheFirstIsActiveAndTheFirstOnceItIsBack) {
  GameObject* first = SCR_Pool::GetFreeObject(coin);
  GameObject* second = SCR_Pool::GetFreeObject(coin);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_TRUE(first->activeSelf());
  EXPECT_FALSE(first->IsTemplate());
  EXPECT_EQ(first->transform().childCount(), 1);

  // Being inactive makes it free again. The pool activates it as it hands it out, and the list
  // stays at two because nothing new was made.
  first->SetActive(false);
  EXPECT_EQ(SCR_Pool::GetFreeObject(coin), first);
  EXPECT_TRUE(first->activeSelf());
  EXPECT_EQ(SCR_Pool::GetObjectList(coin).size(), 2u);
}

TEST_F(SCR_PoolTest, ListOfANewTemplateIsEmptyAndIsTheLiveList) {
  std::vector<Ref<GameObject>>& list = SCR_Pool::GetObjectList(coin);
  EXPECT_TRUE(list.empty());
  ASSERT_EQ(SCR_Pool::entries.size(), 1u);
  EXPECT_EQ(SCR_Pool::entries[0].prefab.Get(), coin.Get());

  // Entries for more templates must not move the list handed out above.
  for (int i = 0; i < 64; ++i) SCR_Pool::GetObjectList(world.CreateTemplate("Gem" + std::to_string(i)));
  GameObject* made = SCR_Pool::GetFreeObject(coin);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].Get(), made);
  EXPECT_EQ(&SCR_Pool::GetObjectList(coin), &list);
  // One entry for the coin and 64 for the gems; asking for the coin again added none.
  EXPECT_EQ(SCR_Pool::entries.size(), 65u);
}

TEST_F(SCR_PoolTest, DeactivateAllLeavesEveryInstanceInactiveAtTheRootWhereItWas) {
  GameObject& holder = world.CreateGameObject("Holder");
  holder.transform().SetPosition({1.0f, 0.0f, 2.0f});
  GameObject* loose = SCR_Pool::GetFreeObject(coin);
  GameObject* held = SCR_Pool::GetFreeObject(coin);
  held->transform().SetParent(&holder.transform(), false);
  held->transform().SetLocalPosition({0.0f, 0.0f, 3.0f});
  GameObject* other = SCR_Pool::GetFreeObject(world.CreateTemplate("Gem"));

  SCR_Pool::DeactivateAllObject();
  for (GameObject* object : {loose, held, other}) {
    EXPECT_FALSE(object->activeSelf());
    EXPECT_EQ(object->transform().parent(), nullptr);
  }
  // The holder at (1, 0, 2) plus the local offset (0, 0, 3) gives (1, 0, 5): leaving the parent
  // keeps the world position.
  const Vector3 p = held->transform().position();
  EXPECT_FLOAT_EQ(p.x, 1.0f);
  EXPECT_FLOAT_EQ(p.z, 5.0f);
  EXPECT_EQ(holder.transform().childCount(), 0);
}

TEST_F(SCR_PoolTest, DestroyedInstancesAreNeverHandedOut) {
  GameObject* doomed = SCR_Pool::GetFreeObject(coin);
  // Inactive, it would be the next one handed out, so only its pending destruction can rule it
  // out.
  doomed->SetActive(false);
  world.Destroy(*doomed);
  GameObject* instead = SCR_Pool::GetFreeObject(coin);  // the doomed one goes at the end of the frame
  EXPECT_NE(instead, doomed);
  world.Frame(0.02f);

  instead->SetActive(false);
  world.UnloadSceneObjects();  // a scene change takes every instance with it
  GameObject* fresh = SCR_Pool::GetFreeObject(coin);
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->activeSelf());
  // The destroyed instances have left the list too, so only the fresh one is counted.
  EXPECT_EQ(SCR_Pool::GetObjectList(coin).size(), 1u);
}

TEST_F(SCR_PoolTest, FlushForgetsTheInstancesButLeavesThemInTheScene) {
  GameObject* old = SCR_Pool::GetFreeObject(coin);
  // Inactive, `old` would be handed out again if the pool still knew it.
  old->SetActive(false);
  const Ref<GameObject> kept = old;
  SCR_Pool::Flush();

  EXPECT_TRUE(SCR_Pool::entries.empty());
  EXPECT_NE(SCR_Pool::GetFreeObject(coin), old);
  EXPECT_TRUE(kept);
  EXPECT_FALSE(kept->activeSelf());
}

// Two templates are destroyed because gone references could be taken for one another: B must not
// be matched to the entry made for A.
TEST_F(SCR_PoolTest, GoneTemplatesGiveNothingAndKeepTheirOwnEntries) {
  GameObject& a = world.CreateTemplate("A");
  GameObject& b = world.CreateTemplate("B");
  const Ref<GameObject> goneA = a;
  const Ref<GameObject> goneB = b;
  SCR_Pool::GetFreeObject(goneA);
  world.DestroyImmediate(a);
  world.DestroyImmediate(b);

  LogCapture log;
  EXPECT_EQ(SCR_Pool::GetFreeObject(goneB), nullptr);
  EXPECT_EQ(SCR_Pool::GetFreeObject(Ref<GameObject>()), nullptr);
  EXPECT_TRUE(SCR_Pool::GetObjectList(goneB).empty());  // not the list of A, gone too
  // The instance made before the template went is still listed under it.
  EXPECT_EQ(SCR_Pool::GetObjectList(goneA).size(), 1u);
  // Each of the four calls above was given a template that is gone or was never set.
  EXPECT_EQ(log.Errors().size(), 4u);
}

}  // namespace
}  // namespace sk
