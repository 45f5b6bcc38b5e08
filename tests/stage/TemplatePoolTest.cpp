/*
 * Checks the pool that hands out copies of template objects and reuses a copy once it is inactive.
 * Tests take objects with GetFreeObject, give them back with SetActive(false), and look at the
 * pool through GetObjectList and the static entries. That state is shared by all tests in the
 * process while each test has a World of its own, so the fixture flushes the pool before and after
 * each one. The cases also cover objects and templates destroyed while the pool still lists them.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "stage/TemplatePool.h"

namespace sk {
namespace {

// TearDown flushes while the world member is still alive, so no entry is left pointing into a
// World that is gone. The template gets one child, which lets a test see that copies include the
// hierarchy.
class TemplatePoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TemplatePool::Flush();
    GameObject& t = world.CreateTemplate("Coin");
    world.CreateGameObject("Shine", &t.transform());
    coin = t;
  }
  void TearDown() override { TemplatePool::Flush(); }

  World world;
  Ref<GameObject> coin;
};

TEST_F(TemplatePoolTest, HandsOutAnotherWhileTheFirstIsActiveAndTheFirstOnceItIsBack) {
  GameObject* first = TemplatePool::GetFreeObject(coin);
  GameObject* second = TemplatePool::GetFreeObject(coin);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_TRUE(first->activeSelf());
  EXPECT_FALSE(first->IsTemplate());
  EXPECT_EQ(first->transform().childCount(), 1);

  first->SetActive(false);
  EXPECT_EQ(TemplatePool::GetFreeObject(coin), first);
  EXPECT_TRUE(first->activeSelf());
  // Still two: the third request reused the first object instead of making another.
  EXPECT_EQ(TemplatePool::GetObjectList(coin).size(), 2u);
}

TEST_F(TemplatePoolTest, ListOfANewTemplateIsEmptyAndIsTheLiveList) {
  std::vector<Ref<GameObject>>& list = TemplatePool::GetObjectList(coin);
  EXPECT_TRUE(list.empty());
  ASSERT_EQ(TemplatePool::entries.size(), 1u);
  EXPECT_EQ(TemplatePool::entries[0].prefab.Get(), coin.Get());

  // Entries for more templates must not move the list handed out above.
  for (int i = 0; i < 64; ++i) TemplatePool::GetObjectList(world.CreateTemplate("Gem" + std::to_string(i)));
  GameObject* made = TemplatePool::GetFreeObject(coin);
  // The reference taken before the 64 other templates were added must see the new object, so it is
  // the pool's own list and not a copy.
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].Get(), made);
  EXPECT_EQ(&TemplatePool::GetObjectList(coin), &list);
  // One entry for the coin plus 64 for the gems; asking again for a known template adds none.
  EXPECT_EQ(TemplatePool::entries.size(), 65u);
}

TEST_F(TemplatePoolTest, DeactivateAllLeavesEveryInstanceInactiveAtTheRootWhereItWas) {
  GameObject& holder = world.CreateGameObject("Holder");
  holder.transform().SetPosition({1.0f, 0.0f, 2.0f});
  GameObject* loose = TemplatePool::GetFreeObject(coin);
  GameObject* held = TemplatePool::GetFreeObject(coin);
  held->transform().SetParent(&holder.transform(), false);
  held->transform().SetLocalPosition({0.0f, 0.0f, 3.0f});
  GameObject* other = TemplatePool::GetFreeObject(world.CreateTemplate("Gem"));

  TemplatePool::DeactivateAllObject();
  for (GameObject* object : {loose, held, other}) {
    EXPECT_FALSE(object->activeSelf());
    EXPECT_EQ(object->transform().parent(), nullptr);
  }
  // The holder stands at (1, 0, 2) and the object at (0, 0, 3) within it, so its world position is
  // (1, 0, 5) and must survive the detaching.
  const Vector3 p = held->transform().position();
  EXPECT_FLOAT_EQ(p.x, 1.0f);
  EXPECT_FLOAT_EQ(p.z, 5.0f);
  EXPECT_EQ(holder.transform().childCount(), 0);
}

TEST_F(TemplatePoolTest, DestroyedInstancesAreNeverHandedOut) {
  GameObject* doomed = TemplatePool::GetFreeObject(coin);
  doomed->SetActive(false);
  world.Destroy(*doomed);
  GameObject* instead = TemplatePool::GetFreeObject(coin);  // the doomed one goes at the end of the frame
  EXPECT_NE(instead, doomed);
  world.Frame(0.02f);

  // Made inactive so that it would be the next one handed out if the pool overlooked its
  // destruction.
  instead->SetActive(false);
  world.UnloadSceneObjects();  // a scene change takes every instance with it
  GameObject* fresh = TemplatePool::GetFreeObject(coin);
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->activeSelf());
  // Only the fresh object is listed; the destroyed ones have been dropped.
  EXPECT_EQ(TemplatePool::GetObjectList(coin).size(), 1u);
}

TEST_F(TemplatePoolTest, FlushForgetsTheInstancesButLeavesThemInTheScene) {
  GameObject* old = TemplatePool::GetFreeObject(coin);
  // Inactive, so the pool would hand it out again if Flush had kept the list.
  old->SetActive(false);
  const Ref<GameObject> kept = old;
  TemplatePool::Flush();

  EXPECT_TRUE(TemplatePool::entries.empty());
  EXPECT_NE(TemplatePool::GetFreeObject(coin), old);
  EXPECT_TRUE(kept);
  EXPECT_FALSE(kept->activeSelf());
}

TEST_F(TemplatePoolTest, GoneTemplatesGiveNothingAndKeepTheirOwnEntries) {
  GameObject& a = world.CreateTemplate("A");
  GameObject& b = world.CreateTemplate("B");
  const Ref<GameObject> goneA = a;
  const Ref<GameObject> goneB = b;
  // Only A gets an entry before both templates go. Afterwards both references resolve to null, so
  // a lookup by the resolved pointer alone would mix them up.
  TemplatePool::GetFreeObject(goneA);
  world.DestroyImmediate(a);
  world.DestroyImmediate(b);

  LogCapture log;
  EXPECT_EQ(TemplatePool::GetFreeObject(goneB), nullptr);
  EXPECT_EQ(TemplatePool::GetFreeObject(Ref<GameObject>()), nullptr);
  EXPECT_TRUE(TemplatePool::GetObjectList(goneB).empty());  // not the list of A, gone too
  EXPECT_EQ(TemplatePool::GetObjectList(goneA).size(), 1u);
  // One error for each of the four calls made since the capture began.
  EXPECT_EQ(log.Errors().size(), 4u);
}

}  // namespace
}  // namespace sk
