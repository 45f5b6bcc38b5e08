#pragma once

#include <vector>

#include "platform/content/ReflectorFwd.h"
#include "platform/core/Component.h"
#include "platform/core/math/Vector2.h"
#include "platform/physics/Tessellator.h"

namespace sk {

// Paths of 2D points on an object: path 0 is the outline, every further path a hole in it.
// Main thread, like every component; the mesh it builds belongs to the caller.
class Polygon2D : public Component {
 public:
  int pathCount() const { return static_cast<int>(paths_.size()); }
  // Keeps the paths below `count`, adds empty ones above. A negative count is logged and ignored.
  void SetPathCount(int count);
  // A copy; an index out of range is logged and gives an empty path.
  std::vector<Vector2> GetPath(int index) const;
  // An index out of range is logged and changes nothing: set the count first.
  void SetPath(int index, std::vector<Vector2> points);
  const std::vector<std::vector<Vector2>>& paths() const { return paths_; }

  // Triangulates the filled area into `out` with the calling thread's tessellator; see
  // TriangulateFilled for what false means.
  [[nodiscard]] bool BuildFilledMesh(Mesh2D& out) const;

  // When positive, the mesh is built in square cells of this size (see TriangulateFilledInCells).
  float cellSize = 0.0f;

  static void Reflect(Reflector<Polygon2D>& r);
  // Finite points in reach of the physics, and cells that stay few.
  bool CheckContent(ContentCheck& check) const;

 private:
  std::vector<std::vector<Vector2>> paths_;
};

}  // namespace sk
