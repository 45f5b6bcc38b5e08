#include "platform/physics/internal/FlatGroundContact.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/physics/internal/ShortcutAlgorithm.h"
#include "platform/physics/internal/TriangleGridShape.h"

namespace sk {

std::unique_ptr<FlatMesh> FlatMesh::Analyse(const Mesh& mesh) {
  if (mesh.vertices.empty() || mesh.TriangleCount() == 0) return nullptr;
  const float height = mesh.vertices[0].y;
  for (const Vector3& v : mesh.vertices)
    if (v.y != height) return nullptr;
  return std::unique_ptr<FlatMesh>(new FlatMesh(mesh, height));
}

std::uint8_t FlatMesh::BorderEdges(int triangle) const {
  if (borders_.empty()) FindBorders();
  return borders_[static_cast<std::size_t>(triangle)];
}

void FlatMesh::FindBorders() const {
  // An edge that no other triangle shares (by the positions of its ends) is on the border.
  struct Edge {
    std::uint64_t lo, hi;
    std::uint32_t triangle;
    std::uint8_t index;
  };
  auto key = [&](std::uint32_t vertex) {
    const Vector3& v = mesh_.vertices[vertex];
    std::uint32_t x, z;
    std::memcpy(&x, &v.x, sizeof x);
    std::memcpy(&z, &v.z, sizeof z);
    return (std::uint64_t{x} << 32) | z;
  };
  const std::size_t triangles = mesh_.TriangleCount();
  std::vector<Edge> edges;
  edges.reserve(3 * triangles);
  for (std::size_t t = 0; t < triangles; ++t)
    for (std::uint8_t e = 0; e < 3; ++e) {
      const std::uint64_t a = key(mesh_.indices[3 * t + e]);
      const std::uint64_t b = key(mesh_.indices[3 * t + (e + 1) % 3]);
      edges.push_back({std::min(a, b), std::max(a, b), static_cast<std::uint32_t>(t), e});
    }
  std::sort(edges.begin(), edges.end(),
            [](const Edge& x, const Edge& y) { return x.lo != y.lo ? x.lo < y.lo : x.hi < y.hi; });
  borders_.assign(triangles, 0);
  for (std::size_t i = 0; i < edges.size();) {
    std::size_t j = i + 1;
    while (j < edges.size() && edges[j].lo == edges[i].lo && edges[j].hi == edges[i].hi) ++j;
    if (j - i == 1) borders_[edges[i].triangle] |= static_cast<std::uint8_t>(1u << edges[i].index);
    i = j;
  }
}

namespace {

// Squared distance from p to the segment ab, in the x–z plane.
btScalar SegmentDistance2(const btVector3& p, const btVector3& a, const btVector3& b) {
  const btScalar abx = b.x() - a.x(), abz = b.z() - a.z();
  const btScalar apx = p.x() - a.x(), apz = p.z() - a.z();
  const btScalar length2 = abx * abx + abz * abz;
  const btScalar t = length2 > 0 ? std::clamp((apx * abx + apz * abz) / length2, btScalar(0), btScalar(1)) : 0;
  const btScalar dx = apx - t * abx, dz = apz - t * abz;
  return dx * dx + dz * dz;
}

bool InsideTriangle(const btVector3& p, const btVector3* t) {
  auto side = [&](const btVector3& a, const btVector3& b) {
    return (b.x() - a.x()) * (p.z() - a.z()) - (b.z() - a.z()) * (p.x() - a.x());
  };
  const btScalar d0 = side(t[0], t[1]), d1 = side(t[1], t[2]), d2 = side(t[2], t[0]);
  return (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
}

// Whether the disc of `radius` around `foot` (x–z, mesh space) lies on the mesh: `foot` is
// inside some triangle and no border edge comes nearer than `radius`.
struct FootCheck final : btTriangleCallback {
  const FlatMesh* flat = nullptr;
  btVector3 foot;
  btScalar radius2 = 0;
  bool inside = false;
  bool nearBorder = false;
  void processTriangle(btVector3* triangle, int, int index) override {
    if (nearBorder) return;
    if (!inside && InsideTriangle(foot, triangle)) inside = true;
    const std::uint8_t borders = flat->BorderEdges(index);
    for (int e = 0; e < 3 && !nearBorder; ++e)
      if (((borders >> e) & 1u) && SegmentDistance2(foot, triangle[e], triangle[(e + 1) % 3]) < radius2)
        nearBorder = true;
  }
};

// Upright within about 8 degrees: a leaning capsule may touch with its side.
constexpr btScalar kUprightCos = btScalar(0.99);

class FlatGroundCapsule final : public ShortcutAlgorithm {
 public:
  FlatGroundCapsule(btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                    const btCollisionObjectWrapper* body1, bool swapped, btCollisionAlgorithmCreateFunc& general)
      : ShortcutAlgorithm(ci, body0, body1, general), swapped_(swapped) {}

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo& info, btManifoldResult* result) override {
    if (!Stand(swapped_ ? body1 : body0, swapped_ ? body0 : body1, result))
      general().processCollision(body0, body1, info, result);
  }

 private:
  // The contact of an upright capsule over the inside of a flat mesh or the top of a box; false
  // where the general algorithm must decide.
  bool Stand(const btCollisionObjectWrapper* capsuleWrap, const btCollisionObjectWrapper* groundWrap,
             btManifoldResult* result) {
    const btCollisionShape* ground = groundWrap->getCollisionShape();
    const bool box = ground->getShapeType() == BOX_SHAPE_PROXYTYPE;
    const FlatMesh* flat = nullptr;
    btScalar top = 0;
    if (box) {
      top = static_cast<const btBoxShape*>(ground)->getHalfExtentsWithMargin().y();
    } else {
      const auto* mesh = static_cast<const btConcaveShape*>(ground);
      flat = static_cast<const FlatMesh*>(mesh->getUserPointer());
      if (!flat || mesh->getLocalScaling().y() <= 0) return false;
      top = flat->height() * mesh->getLocalScaling().y() + mesh->getMargin();
    }
    const auto& capsule = static_cast<const btCapsuleShape&>(*capsuleWrap->getCollisionShape());
    const btTransform& groundPose = groundWrap->getWorldTransform();
    const btTransform local = groundPose.inverseTimes(capsuleWrap->getWorldTransform());
    const btVector3 axis = local.getBasis().getColumn(capsule.getUpAxis());
    if (std::abs(axis.y()) < kUprightCos) return false;
    const btScalar radius = capsule.getRadius();
    const btVector3 foot =
        local.getOrigin() - axis * (axis.y() > 0 ? capsule.getHalfHeight() : -capsule.getHalfHeight());
    // Below the surface (sunk into it, or under the ground) is the general algorithm's case.
    if (foot.y() < top) return false;
    if (box) {
      // Over the top face the nearest point of the box is straight below the cap.
      const btVector3 half = static_cast<const btBoxShape*>(ground)->getHalfExtentsWithMargin();
      if (std::abs(foot.x()) > half.x() || std::abs(foot.z()) > half.z()) return false;
    }

    btPersistentManifold* manifold = PairManifold();
    if (!manifold) return false;
    const btScalar depth = foot.y() - top - radius;
    // Farther than the breaking distance, no part of the ground is nearer than its plane: no
    // contact, wherever the borders are.
    if (depth <= manifold->getContactBreakingThreshold()) {
      const btVector3 plane(foot.x(), top, foot.z());
      if (flat) {
        FootCheck check;
        check.flat = flat;
        check.foot = foot;
        check.radius2 = radius * radius;
        const btVector3 reach(radius, btScalar(0.01), radius);
        const btVector3 onMesh(foot.x(), top - static_cast<const btConcaveShape*>(ground)->getMargin(), foot.z());
        static_cast<const btConcaveShape*>(ground)->processAllTriangles(&check, onMesh - reach, onMesh + reach);
        if (!check.inside || check.nearBorder) return false;
      }
      result->setPersistentManifold(manifold);
      // In the manifold's order: the normal on its second body, pointing at the first, and the
      // point on the second body.
      const btVector3 up = groundPose.getBasis().getColumn(1);
      if (manifold->getBody0() == capsuleWrap->getCollisionObject())
        result->addContactPoint(up, groundPose(plane), depth);
      else
        result->addContactPoint(-up, groundPose(plane + btVector3(0, depth, 0)), depth);
    } else {
      result->setPersistentManifold(manifold);
    }
    result->refreshContactPoints();
    return true;
  }

  bool swapped_;
};

}  // namespace

void InstallFlatGroundContact(Shortcuts& shortcuts, btCollisionDispatcher& dispatcher,
                              btCollisionConfiguration& configuration) {
  for (const int ground : {TriangleGridShape::kShapeType, int{BOX_SHAPE_PROXYTYPE}})
    shortcuts.Install<FlatGroundCapsule>(dispatcher, configuration, CAPSULE_SHAPE_PROXYTYPE, ground);
}

}  // namespace sk
