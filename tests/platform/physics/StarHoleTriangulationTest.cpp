#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "platform/physics/internal/StarHoleTriangulation.h"

namespace sk {
namespace {

// A hole of `points` corners around `centre`, at radius `radius` scaled per corner by `wobble`
// (a star when wobble varies), clockwise when asked.
std::vector<Vector2> Outline(Vector2 centre, float radius, int points, bool clockwise,
                             const std::vector<float>& wobble = {}) {
  std::vector<Vector2> out;
  for (int i = 0; i < points; ++i) {
    const double angle = (clockwise ? -1 : 1) * 2 * std::numbers::pi * i / points + 0.3;
    const float r = radius * (wobble.empty() ? 1.0f : wobble[static_cast<std::size_t>(i) % wobble.size()]);
    out.push_back(
        {centre.x + r * static_cast<float>(std::cos(angle)), centre.y + r * static_cast<float>(std::sin(angle))});
  }
  return out;
}

bool Inside(const std::vector<Vector2>& polygon, Vector2 p) {
  bool in = false;
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const Vector2 a = polygon[i], b = polygon[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// Barycentric cover count, with a margin so that points on shared edges do not count twice.
int Covering(const Mesh2D& mesh, Vector2 p) {
  int count = 0;
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const Vector2 a = mesh.vertices[static_cast<std::size_t>(mesh.indices[i])];
    const Vector2 b = mesh.vertices[static_cast<std::size_t>(mesh.indices[i + 1])];
    const Vector2 c = mesh.vertices[static_cast<std::size_t>(mesh.indices[i + 2])];
    auto side = [&](Vector2 u, Vector2 v) { return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x); };
    if (side(a, b) > 0 && side(b, c) > 0 && side(c, a) > 0) ++count;
  }
  return count;
}

// Every point of the rectangle outside the hole is covered exactly once, none inside it, and
// every triangle turns counter-clockwise, also where the hole reaches over the border.
TEST(StarHoleTriangulation, CoversTheRectangleOutsideTheHoleExactlyOnce) {
  struct Case {
    const char* what;
    Vector2 centre;
    float radius;
    int points;
    bool clockwise;
    std::vector<float> wobble;
  };
  const Case cases[] = {
      {"a 64-point circle in the middle", {0, 0}, 2.0f, 64, false, {}},
      {"clockwise, near a corner", {8.5f, -8.6f}, 1.2f, 32, true, {}},
      {"a triangle", {1, 2}, 3.0f, 3, false, {}},
      {"a star", {-2, 3}, 4.0f, 10, false, {1.0f, 0.45f}},
      {"a large one, wedges with two box corners", {0.2f, 0.1f}, 9.5f, 5, false, {}},
      {"over the border", {9.0f, 0.5f}, 2.0f, 64, false, {}},
      {"over a corner, clockwise", {-9.2f, 9.4f}, 1.5f, 40, true, {}},
      {"over two borders at once", {0, 0}, 12.0f, 48, false, {}},
      {"a star over the border", {8.5f, -3.0f}, 3.0f, 12, false, {1.0f, 0.5f}},
  };
  std::mt19937 random(3);
  std::uniform_real_distribution<float> x(-10.0f, 10.0f), y(-10.0f, 10.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Vector2> hole = Outline(c.centre, c.radius, c.points, c.clockwise, c.wobble);
    Mesh2D mesh;
    ASSERT_TRUE(TriangulateRectangleWithStarHole(-10, -10, 10, 10, hole, mesh));
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
      const Vector2 a = mesh.vertices[static_cast<std::size_t>(mesh.indices[i])];
      const Vector2 b = mesh.vertices[static_cast<std::size_t>(mesh.indices[i + 1])];
      const Vector2 d = mesh.vertices[static_cast<std::size_t>(mesh.indices[i + 2])];
      EXPECT_GT((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y), 0.0f) << "triangle " << i / 3;
    }
    for (int sample = 0; sample < 2000; ++sample) {
      const Vector2 p{x(random), y(random)};
      ASSERT_EQ(Covering(mesh, p), Inside(hole, p) ? 0 : 1) << p.x << ", " << p.y;
    }
  }
}

TEST(StarHoleTriangulation, LeavesTheOthersToTheTessellator) {
  struct Case {
    const char* what;
    std::vector<Vector2> hole;
  };
  const Case cases[] = {
      {"centred outside", Outline({10.5f, 0}, 1.0f, 16, false)},
      // Two turns round the centre: a self-crossing outline.
      {"winding twice",
       [] {
         std::vector<Vector2> twice = Outline({0, 0}, 2.0f, 7, false);
         std::vector<Vector2> out;
         for (std::size_t i = 0; i < 14; ++i) out.push_back(twice[(2 * i) % 7]);
         return out;
       }()},
      // A C shape: its opening hides part of it from the centre.
      {"not seen whole from its centre", {{-3, -3}, {3, -3}, {3, -2}, {-2, -2}, {-2, 2}, {3, 2}, {3, 3}, {-3, 3}}},
      {"too few points", {{0, 0}, {1, 0}}},
      {"not a number", {{0, 0}, {1, 0}, {0, std::nanf("")}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mesh2D mesh;
    mesh.vertices.push_back({1, 2});
    EXPECT_FALSE(TriangulateRectangleWithStarHole(-10, -10, 10, 10, c.hole, mesh));
    EXPECT_EQ(mesh.vertices.size(), 1u) << "left untouched";
  }
}

}  // namespace
}  // namespace sk
