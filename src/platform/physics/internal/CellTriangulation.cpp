/*
 * Splits a rectangular ground into a block of cells under the holes and plain cells around it. The
 * block is triangulated first, because that step replaces the output mesh; the other cells are
 * then appended as two triangles each. An outline that does not fit the grid, or a cell size that
 * is not positive, goes whole to TriangulateFilled.
 */
#include "platform/physics/internal/CellTriangulation.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/internal/StarHoleTriangulation.h"

namespace sk {

namespace {

struct Box {
  float minX, minY, maxX, maxY;
};

// The path must have at least one point.
Box BoundsOf(const std::vector<Vector2>& path) {
  Box box{path[0].x, path[0].y, path[0].x, path[0].y};
  for (const Vector2& p : path) {
    box.minX = std::min(box.minX, p.x);
    box.minY = std::min(box.minY, p.y);
    box.maxX = std::max(box.maxX, p.x);
    box.maxY = std::max(box.maxY, p.y);
  }
  return box;
}

// An axis-aligned rectangle (four corners, any order and orientation) tiled exactly by cells.
bool TiledRectangle(const std::vector<Vector2>& outline, float cell, Box& box, int& nx, int& ny) {
  if (outline.size() != 4) return false;
  box = BoundsOf(outline);
  // Exact comparison works because the box holds unchanged copies of the points' own coordinates.
  for (const Vector2& p : outline)
    if ((p.x != box.minX && p.x != box.maxX) || (p.y != box.minY && p.y != box.maxY)) return false;
  const float fx = (box.maxX - box.minX) / cell;
  const float fy = (box.maxY - box.minY) / cell;
  // A side of 10 with cells of 2.5 gives 4 and passes; with cells of 3 it gives 3.33, too far from
  // 3.
  nx = static_cast<int>(std::lround(fx));
  ny = static_cast<int>(std::lround(fy));
  return nx > 0 && ny > 0 && std::abs(fx - static_cast<float>(nx)) < 1e-4f &&
         std::abs(fy - static_cast<float>(ny)) < 1e-4f;
}

}  // namespace

bool TriangulateFilledInCells(const std::vector<std::vector<Vector2>>& paths, float cellSize, Mesh2D& out,
                              Tessellator& tess) {
  Box ground{};
  int nx = 0;
  int ny = 0;
  if (cellSize <= 0.0f || paths.empty() || !TiledRectangle(paths[0], cellSize, ground, nx, ny))
    return TriangulateFilled(paths, out, tess);

  // The block of cells that any hole reaches into; empty when no hole touches the ground.
  int i0 = nx, j0 = ny, i1 = -1, j1 = -1;
  // Holds the holes that reach the ground; the block's own outline goes in front later, if the
  // tessellator is needed.
  std::vector<std::vector<Vector2>> block;
  for (std::size_t h = 1; h < paths.size(); ++h) {
    if (paths[h].size() < 3) continue;
    const Box b = BoundsOf(paths[h]);
    if (b.maxX <= ground.minX || b.minX >= ground.maxX || b.maxY <= ground.minY || b.minY >= ground.maxY) continue;
    // With the ground at 0 and cells of 2, a hole from 3 to 5 takes cells 1 to 2, so the block
    // spans 2 to 6. Clamping keeps a hole that sticks out within the grid.
    i0 = std::min(i0, std::max(0, static_cast<int>(std::floor((b.minX - ground.minX) / cellSize))));
    j0 = std::min(j0, std::max(0, static_cast<int>(std::floor((b.minY - ground.minY) / cellSize))));
    i1 = std::max(i1, std::min(nx - 1, static_cast<int>(std::floor((b.maxX - ground.minX) / cellSize))));
    j1 = std::max(j1, std::min(ny - 1, static_cast<int>(std::floor((b.maxY - ground.minY) / cellSize))));
    block.push_back(paths[h]);
  }

  out.Clear();
  if (i1 >= i0 && j1 >= j0) {
    const float x0 = ground.minX + cellSize * static_cast<float>(i0);
    const float y0 = ground.minY + cellSize * static_cast<float>(j0);
    const float x1 = ground.minX + cellSize * static_cast<float>(i1 + 1);
    const float y1 = ground.minY + cellSize * static_cast<float>(j1 + 1);
    // The shortcut takes a single hole and leaves the mesh untouched when it refuses, so the
    // tessellator can still take over.
    if (block.size() != 1 || !TriangulateRectangleWithStarHole(x0, y0, x1, y1, block[0], out)) {
      block.insert(block.begin(), std::vector<Vector2>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
      if (!TriangulateFilled(block, out, tess)) return false;
    }
  }

  // Grid corners are shared by neighbouring cells.
  std::vector<std::int32_t> corner(static_cast<std::size_t>((nx + 1) * (ny + 1)), -1);
  // Makes a corner on first use, numbered after the block's vertices. With nx = 4, corner (1, 2)
  // has slot 2 * 5 + 1 = 11.
  auto vertex = [&](int i, int j) {
    std::int32_t& index = corner[static_cast<std::size_t>(j * (nx + 1) + i)];
    if (index < 0) {
      index = static_cast<std::int32_t>(out.vertices.size());
      out.vertices.push_back(
          {ground.minX + cellSize * static_cast<float>(i), ground.minY + cellSize * static_cast<float>(j)});
    }
    return index;
  };
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      // Already covered by the block; without holes i0 is nx, so no cell is skipped.
      if (i >= i0 && i <= i1 && j >= j0 && j <= j1) continue;
      // Counter-clockwise from the lower left, so both triangles are counter-clockwise too.
      const std::int32_t a = vertex(i, j), b = vertex(i + 1, j), c = vertex(i + 1, j + 1), d = vertex(i, j + 1);
      out.indices.insert(out.indices.end(), {a, b, c, a, c, d});
    }
  return true;
}

}  // namespace sk
