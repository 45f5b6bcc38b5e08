#include "platform/physics/Polygon2D.h"

#include "platform/core/Log.h"
#include "platform/physics/CellTriangulation.h"

#include <string>
#include <utility>

namespace sk {

namespace {

bool InRange(int index, int count, const char* operation) {
  if (index >= 0 && index < count) return true;
  Log::Error(std::string("Polygon2D.") + operation + ": path " + std::to_string(index) +
             " out of range (path count " + std::to_string(count) + ")");
  return false;
}

}  // namespace

void Polygon2D::SetPathCount(int count) {
  if (count < 0) {
    Log::Error("Polygon2D.SetPathCount: negative count " + std::to_string(count));
    return;
  }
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

void Polygon2D::Reflect(Reflector<Polygon2D>& r) {
  r.Field("paths", &Polygon2D::paths_).Field("cellSize", &Polygon2D::cellSize);
}

}  // namespace sk
