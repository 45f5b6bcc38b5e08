/*
 * Keeps a polygon as indexed point paths, builds a filled mesh from them and validates their
 * content. Path access goes through one range check that logs and falls back, so a bad index
 * changes nothing. The path count has to be set before paths are filled in, because storing a path
 * never grows the list.
 */
#include "platform/physics/Polygon2D.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/content/Reflector.h"
#include "platform/core/Log.h"
#include "platform/physics/internal/CellTriangulation.h"

namespace sk {

namespace {

bool InRange(int index, int count, const char* operation) {
  if (index >= 0 && index < count) return true;
  Log::Error(std::string("Polygon2D.") + operation + ": path " + std::to_string(index) + " out of range (path count " +
             std::to_string(count) + ")");
  return false;
}

}  // namespace

void Polygon2D::SetPathCount(int count) {
  if (count < 0) {
    Log::Error("Polygon2D.SetPathCount: negative count " + std::to_string(count));
    return;
  }
  // Growing appends empty paths and keeps the existing ones; shrinking drops those at the end.
  paths_.resize(static_cast<std::size_t>(count));
}

std::vector<Vector2> Polygon2D::GetPath(int index) const {
  if (!InRange(index, pathCount(), "GetPath")) return {};
  return paths_[static_cast<std::size_t>(index)];
}

void Polygon2D::SetPath(int index, std::vector<Vector2> points) {
  if (!InRange(index, pathCount(), "SetPath")) return;
  paths_[static_cast<std::size_t>(index)] = std::move(points);
}

bool Polygon2D::BuildFilledMesh(Mesh2D& out) const {
  return TriangulateFilledInCells(paths_, cellSize, out, Tessellator::ThisThread());
}

bool Polygon2D::CheckContent(ContentCheck& check) const {
  // Beyond this Bullet loses its precision; nothing a scene holds is that far out.
  constexpr float kFar = 1e5f;
  constexpr double kMaxCells = 65536.0;
  for (std::size_t p = 0; p < paths_.size(); ++p)
    for (std::size_t i = 0; i < paths_[p].size(); ++i) {
      // Names the failing value by its position: "paths/1/3/0" is the x of point 3 in path 1, both
      // counted from 0.
      const std::string at = "paths/" + std::to_string(p) + "/" + std::to_string(i);
      if (!check.Within(paths_[p][i].x, -kFar, kFar, at + "/0", "a coordinate") ||
          !check.Within(paths_[p][i].y, -kFar, kFar, at + "/1", "a coordinate"))
        return false;
    }
  if (!check.Within(cellSize, 0.0f, kFar, "cellSize", "a cell size (0 for none)")) return false;
  // Leaves before the division below when cellSize is 0, and before reading a first point that
  // does not exist.
  if (cellSize == 0.0f || paths_.empty() || paths_[0].empty()) return true;
  // Only path 0 is measured, as the outline.
  float minX = paths_[0][0].x, maxX = minX, minY = paths_[0][0].y, maxY = minY;
  for (const Vector2& point : paths_[0]) {
    minX = std::min(minX, point.x);
    maxX = std::max(maxX, point.x);
    minY = std::min(minY, point.y);
    maxY = std::max(maxY, point.y);
  }
  // Each side rounds up to whole cells: 10 by 4 units at cellSize 0.5 gives 20 * 8 = 160.
  const double cells = std::ceil((maxX - minX) / cellSize) * std::ceil((maxY - minY) / cellSize);
  return check.Expect(cells <= kMaxCells, "cellSize",
                      "cells of a size that makes at most " + ContentNumber(kMaxCells) + " over the outline, got " +
                          ContentNumber(cells));
}

void Polygon2D::Reflect(Reflector<Polygon2D>& r) {
  r.Field("paths", &Polygon2D::paths_).Field("cellSize", &Polygon2D::cellSize);
}

}  // namespace sk
