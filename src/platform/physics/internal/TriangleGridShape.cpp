/*
 * Serves a triangle mesh to Bullet through a grid of columns over x and z, so that a query looks
 * only at triangles near its box. Build copies the scaled corners and their bounds and drops the
 * grid; the first processAllTriangles afterwards sorts the triangles into columns. Each later
 * query walks the columns its box covers and reports a triangle once, however many columns it
 * spans.
 */
#include "platform/physics/internal/TriangleGridShape.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <LinearMath/btMatrix3x3.h>
#include <LinearMath/btTransform.h>

#include <algorithm>
#include <cmath>

namespace sk {

namespace {

// About two triangles per column, at most this many columns a side.
constexpr int kMaxColumnsPerSide = 1024;

}  // namespace

TriangleGridShape::TriangleGridShape(MeshPtr mesh) : mesh_(std::move(mesh)) {
  // A concave type Bullet has no special case for: its custom one is taken by its distance fields.
  m_shapeType = kShapeType;
  Build();
}

// A new scale changes every stored corner, so bounds and columns are redone too; an equal one
// keeps them.
void TriangleGridShape::setLocalScaling(const btVector3& scaling) {
  if (scaling == scaling_) return;
  scaling_ = scaling;
  Build();
}

// Positions outside the bounds go to the nearest edge column. With bounds 0 to 10 and 5 columns, x
// = 3 gives column 1, and x = 10 gives 5, one too many, hence 4.
int TriangleGridShape::ColumnX(btScalar x) const {
  const btScalar c = (x - min_.x()) * perColumnX_;
  if (!(c > 0)) return 0;  // also NaN
  return c >= btScalar(columnsX_) ? columnsX_ - 1 : static_cast<int>(c);
}

int TriangleGridShape::ColumnZ(btScalar z) const {
  const btScalar c = (z - min_.z()) * perColumnZ_;
  if (!(c > 0)) return 0;
  return c >= btScalar(columnsZ_) ? columnsZ_ - 1 : static_cast<int>(c);
}

void TriangleGridShape::Build() {
  const std::size_t triangles = mesh_->TriangleCount();
  corners_.clear();
  corners_.reserve(triangles);
  // A mesh without triangles keeps these zero bounds, so getAabb still has a box to work with.
  min_.setValue(0, 0, 0);
  max_.setValue(0, 0, 0);
  for (std::size_t t = 0; t < triangles; ++t) {
    std::array<btVector3, 3>& corners = corners_.emplace_back();
    for (std::size_t c = 0; c < 3; ++c) {
      const Vector3& v = mesh_->vertices[mesh_->indices[3 * t + c]];
      corners[c].setValue(v.x * scaling_.x(), v.y * scaling_.y(), v.z * scaling_.z());
      if (t == 0 && c == 0) {
        // The first corner replaces the zeros, which would otherwise stretch the bounds to the
        // origin.
        min_ = max_ = corners[c];
      } else {
        min_.setMin(corners[c]);
        max_.setMax(corners[c]);
      }
    }
  }
  firstEntry_.clear();  // the columns follow at the first query
}

void TriangleGridShape::SortIntoColumns() const {
  const std::size_t triangles = corners_.size();
  const btScalar extentX = max_.x() - min_.x(), extentZ = max_.z() - min_.z();
  const double wanted = std::max(1.0, static_cast<double>(triangles) / 2.0);
  columnsX_ = columnsZ_ = 1;
  if (extentX > 0 && extentZ > 0) {
    // Splits the wanted number so that columns come out roughly square: 200 triangles over 40 by
    // 10 want 100, giving 20 columns along x and 5 along z, each 2 by 2.
    columnsX_ = static_cast<int>(std::lround(std::sqrt(wanted * extentX / extentZ)));
    columnsX_ = std::clamp(columnsX_, 1, kMaxColumnsPerSide);
    columnsZ_ = std::clamp(static_cast<int>(std::ceil(wanted / columnsX_)), 1, kMaxColumnsPerSide);
  } else if (extentX > 0) {
    columnsX_ = std::clamp(static_cast<int>(wanted), 1, kMaxColumnsPerSide);
  } else if (extentZ > 0) {
    columnsZ_ = std::clamp(static_cast<int>(wanted), 1, kMaxColumnsPerSide);
  }
  // A side without extent gets factor 0, which avoids dividing by zero and puts every position in
  // column 0.
  perColumnX_ = extentX > 0 ? btScalar(columnsX_) / extentX : 0;
  perColumnZ_ = extentZ > 0 ? btScalar(columnsZ_) / extentZ : 0;

  // Counting sort of the triangles into the columns their bounds cover.
  spans_.resize(triangles);
  // One slot more than there are columns: counts go one slot up, so that after summing, slots i
  // and i + 1 bound column i.
  firstEntry_.assign(static_cast<std::size_t>(columnsX_) * static_cast<std::size_t>(columnsZ_) + 1, 0);
  for (std::size_t t = 0; t < triangles; ++t) {
    const auto& [a, b, c] = corners_[t];
    Span& s = spans_[t];
    // Column numbers stay below kMaxColumnsPerSide, so they fit 16 bits.
    s.x0 = static_cast<std::uint16_t>(ColumnX(std::min({a.x(), b.x(), c.x()})));
    s.x1 = static_cast<std::uint16_t>(ColumnX(std::max({a.x(), b.x(), c.x()})));
    s.z0 = static_cast<std::uint16_t>(ColumnZ(std::min({a.z(), b.z(), c.z()})));
    s.z1 = static_cast<std::uint16_t>(ColumnZ(std::max({a.z(), b.z(), c.z()})));
    for (int z = s.z0; z <= s.z1; ++z)
      for (int x = s.x0; x <= s.x1; ++x) ++firstEntry_[static_cast<std::size_t>(z * columnsX_ + x) + 1];
  }
  // Counts of 2, 0 and 3 are stored as 0, 2, 0, 3 and become the starts 0, 2, 2, 5; the last is
  // the total.
  for (std::size_t i = 1; i < firstEntry_.size(); ++i) firstEntry_[i] += firstEntry_[i - 1];
  entries_.resize(firstEntry_.back());
  // A copy of the starts moves on as the columns fill, leaving firstEntry_ intact for queries.
  std::vector<std::uint32_t> next(firstEntry_.begin(), firstEntry_.end() - 1);
  for (std::size_t t = 0; t < triangles; ++t) {
    const Span& s = spans_[t];
    for (int z = s.z0; z <= s.z1; ++z)
      for (int x = s.x0; x <= s.x1; ++x)
        entries_[next[static_cast<std::size_t>(z * columnsX_ + x)]++] = static_cast<std::uint32_t>(t);
  }
}

void TriangleGridShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                            const btVector3& aabbMax) const {
  if (corners_.empty()) return;
  if (firstEntry_.empty()) SortIntoColumns();
  // Needed before the column lookup, which would clamp a query outside the bounds to the edge
  // columns.
  if (aabbMax.x() < min_.x() || aabbMin.x() > max_.x() || aabbMax.y() < min_.y() || aabbMin.y() > max_.y() ||
      aabbMax.z() < min_.z() || aabbMin.z() > max_.z())
    return;
  const int x0 = ColumnX(aabbMin.x()), x1 = ColumnX(aabbMax.x());
  const int z0 = ColumnZ(aabbMin.z()), z1 = ColumnZ(aabbMax.z());
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) {
      const std::size_t column = static_cast<std::size_t>(z * columnsX_ + x);
      for (std::uint32_t e = firstEntry_[column]; e < firstEntry_[column + 1]; ++e) {
        const std::uint32_t t = entries_[e];
        // For a triangle over columns 2 to 5 and a query over 3 to 9, only column 3 passes the
        // test below.
        const Span& s = spans_[t];
        // A triangle over several columns is reported from the first of them the query covers.
        if (std::max<int>(s.x0, x0) != x || std::max<int>(s.z0, z0) != z) continue;
        const auto& corners = corners_[t];
        // Sharing a column says nothing about height and little about x and z, so the triangle's
        // own box is compared.
        btVector3 low = corners[0], high = corners[0];
        low.setMin(corners[1]);
        low.setMin(corners[2]);
        high.setMax(corners[1]);
        high.setMax(corners[2]);
        if (high.x() < aabbMin.x() || low.x() > aabbMax.x() || high.y() < aabbMin.y() || low.y() > aabbMax.y() ||
            high.z() < aabbMin.z() || low.z() > aabbMax.z())
          continue;
        btVector3 triangle[3] = {corners[0], corners[1], corners[2]};  // callbacks may write to it
        callback->processTriangle(triangle, 0, static_cast<int>(t));
      }
    }
}

void TriangleGridShape::getAabb(const btTransform& pose, btVector3& aabbMin, btVector3& aabbMax) const {
  const btScalar margin = getMargin();
  // The margin is added in the local frame, before the turn.
  const btVector3 half = btScalar(0.5) * (max_ - min_) + btVector3(margin, margin, margin);
  const btVector3 centre = pose(btScalar(0.5) * (max_ + min_));
  // Absolute values make each half extent add to the world box whatever its direction: half
  // extents (3,1,1) turned a quarter about y become (1,1,3).
  const btMatrix3x3 basis = pose.getBasis().absolute();
  const btVector3 extent(basis[0].dot(half), basis[1].dot(half), basis[2].dot(half));
  aabbMin = centre - extent;
  aabbMax = centre + extent;
}

}  // namespace sk
