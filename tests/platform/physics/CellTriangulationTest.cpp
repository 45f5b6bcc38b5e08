/*
 * Checks the triangulation of a filled outline with holes by adding up the area of its triangles
 * and, for cell-aligned ground, limiting their longest side. Comparing areas leaves the exact
 * choice of triangles open while still catching gaps and overlaps that change the sum.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/internal/CellTriangulation.h"

namespace sk {
namespace {

float Area(const Mesh2D& mesh, float* largestSide = nullptr) {
  float area = 0.0f;
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const Vector2 a = mesh.vertices[static_cast<std::size_t>(mesh.indices[i])];
    const Vector2 b = mesh.vertices[static_cast<std::size_t>(mesh.indices[i + 1])];
    const Vector2 c = mesh.vertices[static_cast<std::size_t>(mesh.indices[i + 2])];
    // Twice the signed area: (0,0), (10,0), (0,10) gives 100, so 50. It is positive only for
    // counter-clockwise corners, so flipped and flat triangles both fail.
    const float twice = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    EXPECT_GT(twice, 0.0f) << "counter-clockwise";
    area += twice / 2.0f;
    if (largestSide)
      for (auto [p, q] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}})
        *largestSide = std::max(*largestSide, Vector2::Distance(p, q));
  }
  return area;
}

std::vector<Vector2> Square(Vector2 centre, float half) {
  return {{centre.x - half, centre.y - half},
          {centre.x + half, centre.y - half},
          {centre.x + half, centre.y + half},
          {centre.x - half, centre.y + half}};
}

TEST(CellTriangulation, SameAreaAsAPlainCutWithShortTriangles) {
  const std::vector<Vector2> ground{{-10, -20}, {10, -20}, {10, 20}, {-10, 20}};
  struct Case {
    const char* label;
    Vector2 centre;
    float half;
    float expectedArea;
  };
  // The ground is 20 × 40 = 800 and the hole 2 × 2 = 4. Centred on the edge at x = 10, only half
  // the hole cuts the ground, and outside it cuts nothing.
  const Case cases[] = {
      {"inside one cell", {1.3f, 2.1f}, 1.0f, 800.0f - 4.0f},
      {"over a cell corner", {5.0f, 5.0f}, 1.0f, 800.0f - 4.0f},
      {"over the ground's edge", {10.0f, 0.0f}, 1.0f, 800.0f - 2.0f},
      {"outside", {30.0f, 0.0f}, 1.0f, 800.0f},
  };
  Tessellator tess;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Mesh2D mesh;
    ASSERT_TRUE(TriangulateFilledInCells({ground, Square(c.centre, c.half)}, 5.0f, mesh, tess));
    float longest = 0.0f;
    EXPECT_NEAR(Area(mesh, &longest), c.expectedArea, 1e-2f);
    // No sliver runs across the ground: the block under a hole spans at most 2 × 2 cells here.
    EXPECT_LE(longest, std::sqrt(2.0f) * 10.0f + 1e-3f);
  }
}

TEST(CellTriangulation, OutlinesTheCellsCannotTileFallBackToAPlainCut) {
  const std::vector<Vector2> odd{{0, 0}, {7, 0}, {7, 3}, {0, 3}};  // 7 is not a multiple of 5
  const std::vector<Vector2> triangle{{0, 0}, {10, 0}, {0, 10}};
  Tessellator tess;
  Mesh2D mesh;
  ASSERT_TRUE(TriangulateFilledInCells({odd, Square({3, 1.5f}, 0.5f)}, 5.0f, mesh, tess));
  EXPECT_NEAR(Area(mesh), 21.0f - 1.0f, 1e-3f);
  // The mesh still holds the previous result, so an area of exactly 50 also shows that it is
  // replaced and not added to.
  ASSERT_TRUE(TriangulateFilledInCells({triangle}, 5.0f, mesh, tess));
  EXPECT_NEAR(Area(mesh), 50.0f, 1e-3f);
}

}  // namespace
}  // namespace sk
