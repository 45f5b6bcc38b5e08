#include "platform/physics/internal/StarHoleTriangulation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace sk {

namespace {

struct Point {
  double x, y;
};

double Cross(const Point& a, const Point& b) { return a.x * b.y - a.y * b.x; }

}  // namespace

bool TriangulateRectangleWithStarHole(float minX, float minY, float maxX, float maxY, const std::vector<Vector2>& hole,
                                      Mesh2D& out) {
  const std::size_t n = hole.size();
  if (n < 3 || !(minX < maxX) || !(minY < maxY)) return false;
  Point centre{0, 0};
  double area2 = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Vector2& p = hole[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    centre.x += p.x;
    centre.y += p.y;
    const Vector2& q = hole[(i + 1) % n];
    area2 += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
  }
  centre.x /= static_cast<double>(n);
  centre.y /= static_cast<double>(n);
  // The rays start inside; the hole itself may reach over the border.
  if (!(centre.x > minX && centre.x < maxX && centre.y > minY && centre.y < maxY)) return false;
  const bool reversed = area2 < 0;  // walk the hole counter-clockwise
  auto corner = [&](std::size_t k) {
    const Vector2& p = hole[reversed ? n - 1 - k % n : k % n];
    return Point{p.x - centre.x, p.y - centre.y};
  };

  // Seen from the centre, the corners must go round once, each edge turning forward by less
  // than half a turn: then the hole inside each wedge is the triangle of its edge.
  double turn = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const Point a = corner(k), b = corner(k + 1);
    const double cross = Cross(a, b);
    if (!(cross > 1e-9 * std::sqrt((a.x * a.x + a.y * a.y) * (b.x * b.x + b.y * b.y)))) return false;
    turn += std::atan2(cross, a.x * b.x + a.y * b.y);
  }
  if (std::abs(turn - 2 * std::numbers::pi) > 1e-3) return false;

  // Where each ray from the centre through a hole corner leaves the rectangle, on its border.
  out.Clear();
  out.vertices.reserve(2 * n + 4);
  for (std::size_t k = 0; k < n; ++k) out.vertices.push_back(hole[reversed ? n - 1 - k : k]);
  for (std::size_t k = 0; k < n; ++k) {
    const Point d = corner(k);
    const double tx = d.x > 0 ? (maxX - centre.x) / d.x : d.x < 0 ? (minX - centre.x) / d.x : HUGE_VAL;
    const double ty = d.y > 0 ? (maxY - centre.y) / d.y : d.y < 0 ? (minY - centre.y) / d.y : HUGE_VAL;
    const double t = std::min(tx, ty);
    Vector2 hit{static_cast<float>(centre.x + d.x * t), static_cast<float>(centre.y + d.y * t)};
    if (tx <= ty) hit.x = d.x > 0 ? maxX : minX;
    if (ty <= tx) hit.y = d.y > 0 ? maxY : minY;
    out.vertices.push_back(hit);
  }
  const std::array<Vector2, 4> box{Vector2{minX, minY}, Vector2{maxX, minY}, Vector2{maxX, maxY}, Vector2{minX, maxY}};
  const auto boxStart = static_cast<std::int32_t>(out.vertices.size());
  out.vertices.insert(out.vertices.end(), box.begin(), box.end());

  // One convex piece per hole edge: the wedge between its rays, inside the rectangle, cut along
  // the edge's line. With both corners inside, that leaves the corners, their rays' ends and
  // the rectangle's corners between the rays.
  out.indices.reserve(3 * (2 * n + 4));
  std::vector<std::int32_t> piece, kept;
  auto addVertex = [&](const Point& p) {
    out.vertices.push_back({static_cast<float>(centre.x + p.x), static_cast<float>(centre.y + p.y)});
    return static_cast<std::int32_t>(out.vertices.size() - 1);
  };
  auto relative = [&](std::int32_t index) {
    const Vector2& v = out.vertices[static_cast<std::size_t>(index)];
    return Point{v.x - centre.x, v.y - centre.y};
  };
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t k1 = (k + 1) % n;
    const Point from = corner(k), to = corner(k + 1);
    // The wedge inside the rectangle, from the centre (-1) round to the far ray.
    piece.assign({-1, static_cast<std::int32_t>(n + k)});
    const std::size_t firstBoxCorner = piece.size();
    for (int b = 0; b < 4; ++b) {
      const Point q = relative(boxStart + b);
      if (!(Cross(from, q) > 0 && Cross(q, to) > 0)) continue;
      // In the order of the turn; a wedge holds at most two of them.
      std::size_t at = piece.size();
      while (at > firstBoxCorner) {
        if (Cross(relative(piece[at - 1]), q) > 0) break;
        --at;
      }
      piece.insert(piece.begin() + static_cast<std::ptrdiff_t>(at), boxStart + b);
    }
    piece.push_back(static_cast<std::int32_t>(n + k1));
    // Keep what lies beyond the edge's line (the side away from the centre). On a ray the cut is
    // the hole corner itself; on the rectangle's border, where the hole reaches over it, a new
    // point.
    const Point edge{to.x - from.x, to.y - from.y};
    auto beyond = [&](const Point& p) { return -Cross(edge, {p.x - from.x, p.y - from.y}); };
    kept.clear();
    for (std::size_t i = 0; i < piece.size(); ++i) {
      const std::int32_t a = piece[i], b = piece[(i + 1) % piece.size()];
      const Point pa = a < 0 ? Point{0, 0} : relative(a), pb = b < 0 ? Point{0, 0} : relative(b);
      const double sa = beyond(pa), sb = beyond(pb);
      if (sa >= 0) kept.push_back(a);
      if ((sa >= 0) == (sb >= 0)) continue;
      if (a < 0 || b < 0) {
        kept.push_back(static_cast<std::int32_t>(a < 0 ? k : k1));  // a ray: the line meets it there
      } else {
        const double u = sa / (sa - sb);
        kept.push_back(addVertex({pa.x + (pb.x - pa.x) * u, pa.y + (pb.y - pa.y) * u}));
      }
    }
    for (std::size_t i = 1; i + 1 < kept.size(); ++i) {
      const Point a = relative(kept[0]), b = relative(kept[i]), c = relative(kept[i + 1]);
      // Cuts that graze a corner leave slivers with no area, which would turn either way.
      if (Cross({b.x - a.x, b.y - a.y}, {c.x - a.x, c.y - a.y}) <= 1e-9) continue;
      out.indices.insert(out.indices.end(), {kept[0], kept[i], kept[i + 1]});
    }
  }
  return true;
}

}  // namespace sk
