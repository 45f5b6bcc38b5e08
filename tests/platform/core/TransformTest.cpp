/*
 * Builds small hierarchies in a fresh World and compares local poses, world poses and change marks
 * after a write somewhere in the tree. The usual pattern is to write to a parent and read from a
 * descendant, since a pose seen from below depends on every transform above it. Two calls are
 * expected to be refused with one logged error: a parent link that closes a cycle and a child
 * index past the end.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace sk {
namespace {

void ExpectNear(const Vector3& a, const Vector3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Transform, LocalAndWorldThroughTheHierarchy) {
  World world;
  Transform& parent = world.CreateGameObject("p").transform();
  Transform& child = world.CreateGameObject("c", &parent).transform();
  parent.SetPosition({1, 0, 0});
  parent.SetEulerAngles({0, 90, 0});
  parent.SetLocalScale({2, 2, 2});
  child.SetLocalPosition({0, 0, 1});
  ExpectNear(child.position(), {3, 0, 0});  // +z turned to +x, doubled
  // Scale comes first, then rotation, then position: {0, 1, 1} doubles to {0, 2, 2}, turns to {2,
  // 2, 0} and shifts by {1, 0, 0}.
  ExpectNear(parent.TransformPoint({0, 1, 1}), {3, 2, 0});
  ExpectNear(parent.InverseTransformPoint({3, 2, 0}), {0, 1, 1});
  ExpectNear(child.forward(), {1, 0, 0});
  ExpectNear(child.eulerAngles(), {0, 90, 0});

  child.SetPosition({1, 5, 0});
  // The world offset from the parent is {0, 5, 0}; the turn about y leaves it alone and the
  // parent's scale of 2 halves it.
  ExpectNear(child.localPosition(), {0, 2.5f, 0});
}

TEST(Transform, ReparentingKeepsWorldPoseWhenAsked) {
  World world;
  Transform& a = world.CreateGameObject("a").transform();
  Transform& b = world.CreateGameObject("b").transform();
  a.SetPosition({10, 0, 0});
  b.SetPosition({1, 2, 3});
  // Without a second argument the world pose is kept, so the local x becomes 1 - 10 = -9.
  b.SetParent(&a);
  ExpectNear(b.position(), {1, 2, 3});
  ExpectNear(b.localPosition(), {-9, 2, 3});
  // Passing false keeps the local pose instead, so the old local {-9, 2, 3} becomes the world
  // position.
  b.SetParent(nullptr, false);
  ExpectNear(b.position(), {-9, 2, 3});
  a.SetParent(&b);
  LogCapture log;
  b.SetParent(&a);  // would make a cycle
  EXPECT_EQ(log.Errors().size(), 1u);
  EXPECT_EQ(b.parent(), nullptr);
}

TEST(Transform, ChangeFlagReachesDescendants) {
  World world;
  Transform& hole = world.CreateGameObject("hole").transform();
  Transform& rim = world.CreateGameObject("rim", &hole).transform();
  // Both flags are lowered first, so a raised flag below can only come from the scale change.
  hole.SetHasChanged(false);
  rim.SetHasChanged(false);
  const auto version = rim.ChangeVersion();
  hole.SetLocalScale({2, 2, 2});
  EXPECT_TRUE(hole.hasChanged());
  EXPECT_TRUE(rim.hasChanged());
  EXPECT_GT(rim.ChangeVersion(), version);
}

// A parent that moves again and again, with one kind of read of a descendant in between (or
// none, then two moves): every read sees every move.
TEST(Transform, EveryMoveOfAParentReachesDescendantsReadInBetween) {
  enum class Read { Position, Version, ChangeFlag, Inverse, TwoMovesUnread };
  for (const Read read : {Read::Position, Read::Version, Read::ChangeFlag, Read::Inverse, Read::TwoMovesUnread}) {
    SCOPED_TRACE(static_cast<int>(read));
    World world;
    Transform& root = world.CreateGameObject("root").transform();
    Transform& child = world.CreateGameObject("child", &root).transform();
    Transform& grandchild = world.CreateGameObject("grandchild", &child).transform();
    grandchild.SetLocalPosition({0, 1, 0});
    std::uint64_t version = 0;
    for (int move = 1; move <= 6; ++move) {
      SCOPED_TRACE(move);
      const float x = static_cast<float>(move);
      root.SetPosition({x, 0, 0});
      switch (read) {
        case Read::Position:
          ExpectNear(grandchild.position(), {x, 1, 0});
          break;
        case Read::Version:
          EXPECT_GT(grandchild.ChangeVersion(), version);
          version = grandchild.ChangeVersion();
          break;
        case Read::ChangeFlag:
          EXPECT_TRUE(grandchild.hasChanged());
          // The flag stays up until it is lowered by hand; without this the later moves would pass
          // on the first one's flag.
          grandchild.SetHasChanged(false);
          break;
        case Read::Inverse:
          // The child sits exactly on the root, so the world origin lies at -x in its space.
          ExpectNear(child.InverseTransformPoint({0, 0, 0}), {-x, 0, 0});
          break;
        case Read::TwoMovesUnread:
          // The second move comes with no read after the first, and the last one leaves the root
          // at 6 + 0.5.
          root.SetPosition({x + 0.5f, 0, 0});
          break;
      }
    }
    ExpectNear(grandchild.position(), {read == Read::TwoMovesUnread ? 6.5f : 6.0f, 1, 0});
  }
}

TEST(Transform, ChildrenInAttachOrderAndFindByPath) {
  World world;
  Transform& root = world.CreateGameObject("root").transform();
  for (const char* name : {"Body", "FallMarker", "ReleaseMarker", "HitEffect"}) world.CreateGameObject(name, &root);
  world.CreateGameObject("Spine", root.GetChild(0));
  EXPECT_EQ(root.GetChild(2)->name(), "ReleaseMarker");
  EXPECT_EQ(root.GetChild(2)->GetSiblingIndex(), 2);
  EXPECT_EQ(root.Find("Body/Spine")->name(), "Spine");
  EXPECT_EQ(root.Find("Body/Nope"), nullptr);
  LogCapture log;
  // Four children have indices 0 to 3, so 4 gives null and an error.
  EXPECT_EQ(root.GetChild(4), nullptr);
  EXPECT_EQ(log.Errors().size(), 1u);
}

}  // namespace
}  // namespace sk
