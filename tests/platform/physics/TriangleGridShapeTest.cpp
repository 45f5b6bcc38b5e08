/*
 * Checks a mesh collision shape for Bullet against a brute-force answer. Random triangles are
 * queried with random boxes while a callback gathers what the shape reports, and the test works
 * out each triangle's scaled bounds from the mesh itself to decide what should have come back. A
 * second test pins the bounding box of one hand-made triangle under a moved pose and a changed
 * scale.
 */
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <LinearMath/btTransform.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "platform/physics/internal/TriangleGridShape.h"

namespace sk {
namespace {

// How often each triangle was reported, with the corners it came with.
struct Collect final : btTriangleCallback {
  std::map<int, int> times;
  std::map<int, std::vector<btVector3>> corners;
  void processTriangle(btVector3* triangle, int part, int index) override {
    EXPECT_EQ(part, 0);
    ++times[index];
    corners[index] = {triangle[0], triangle[1], triangle[2]};
  }
};

// Each triangle gets three vertices of its own, none shared, so corner k of triangle t is index 3
// * t + k. A spread and height of 0 put every centre at the origin.
MeshPtr RandomMesh(std::mt19937& random, int triangles, float spread, float height, float largest) {
  std::uniform_real_distribution<float> at(-spread, spread), up(-height, height), size(0.01f, largest);
  auto mesh = std::make_shared<Mesh>();
  for (int t = 0; t < triangles; ++t) {
    const Vector3 centre{at(random), up(random), at(random)};
    for (int c = 0; c < 3; ++c) {
      mesh->vertices.push_back(centre +
                               Vector3{size(random) - largest / 2, up(random) * 0.1f, size(random) - largest / 2});
      mesh->indices.push_back(static_cast<std::uint32_t>(mesh->vertices.size() - 1));
    }
  }
  return mesh;
}

// The triangles a box query must report: exactly those whose bounds overlap it, each once, with
// its scaled corners.
TEST(TriangleGridShape, ReportsExactlyTheTrianglesUnderABoxOnceEach) {
  struct Case {
    const char* what;
    int triangles;
    float spread, height, largest;
    btVector3 scaling;
  };
  const Case cases[] = {
      {"small triangles on a flat map", 400, 10.0f, 0.0f, 1.0f, {1, 1, 1}},
      {"big triangles over many columns", 60, 10.0f, 0.0f, 12.0f, {1, 1, 1}},
      {"uneven heights", 300, 10.0f, 3.0f, 2.0f, {1, 1, 1}},
      {"scaled, mirrored in x", 200, 5.0f, 1.0f, 1.0f, {-2, 0.5f, 3}},
      {"a single line of triangles", 50, 0.0f, 0.0f, 1.0f, {1, 1, 1}},
  };
  std::mt19937 random(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MeshPtr mesh = RandomMesh(random, c.triangles, c.spread, c.height, c.largest);
    TriangleGridShape shape(mesh);
    shape.setLocalScaling(c.scaling);
    std::uniform_real_distribution<float> at(-15.0f, 15.0f), size(0.0f, 6.0f);
    for (int query = 0; query < 200; ++query) {
      const btVector3 low(at(random), at(random) * 0.3f, at(random));
      const btVector3 high = low + btVector3(size(random), size(random), size(random));
      Collect got;
      shape.processAllTriangles(&got, low, high);
      for (int t = 0; t < c.triangles; ++t) {
        btVector3 v[3];
        for (int k = 0; k < 3; ++k) {
          const Vector3& p = mesh->vertices[mesh->indices[static_cast<std::size_t>(3 * t + k)]];
          v[k] = btVector3(p.x, p.y, p.z) * c.scaling;
        }
        // Bounds are taken after scaling: a factor of -2 turns x from 1..3 into -6..-2, so the
        // scaled minimum comes from the unscaled maximum.
        btVector3 tlow = v[0], thigh = v[0];
        for (const btVector3& p : v) {
          tlow.setMin(p);
          thigh.setMax(p);
        }
        // Strict comparisons make touching count as overlap: a flat triangle at y = 0 is expected
        // for a box whose low y is exactly 0.
        const bool overlaps = !(thigh.x() < low.x() || tlow.x() > high.x() || thigh.y() < low.y() ||
                                tlow.y() > high.y() || thigh.z() < low.z() || tlow.z() > high.z());
        const int times = got.times.count(t) ? got.times[t] : 0;
        ASSERT_EQ(times, overlaps ? 1 : 0) << "triangle " << t << ", query " << query;
        if (overlaps) {
          // Compared in order and without a tolerance, so mirroring must not reorder the corners.
          for (int k = 0; k < 3; ++k) EXPECT_EQ(got.corners[t][static_cast<std::size_t>(k)], v[k]);
        }
      }
    }
  }
}

TEST(TriangleGridShape, BoundsFollowThePoseAndTheScaling) {
  auto mesh = std::make_shared<Mesh>();
  mesh->vertices = {{-1, 0, -2}, {3, 1, -2}, {3, 0, 4}};
  mesh->indices = {0, 1, 2};
  TriangleGridShape shape(mesh);
  btVector3 low, high;
  // The corners span x from -1 to 3, so a move by 10 gives 9 to 13. The exact comparison leaves no
  // room for a margin around the mesh.
  shape.getAabb(btTransform(btQuaternion::getIdentity(), btVector3(10, 0, 0)), low, high);
  EXPECT_EQ(low, btVector3(9, 0, -2));
  EXPECT_EQ(high, btVector3(13, 1, 4));

  shape.setLocalScaling(btVector3(2, 1, 1));
  shape.getAabb(btTransform::getIdentity(), low, high);
  EXPECT_EQ(low, btVector3(-2, 0, -2));
  EXPECT_EQ(high, btVector3(6, 1, 4));
}

}  // namespace
}  // namespace sk
