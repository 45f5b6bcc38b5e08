/*
 * Gives an upright capsule standing on the inside of a flat triangle mesh one contact with the
 * mesh's plane, and leaves other cases to Bullet's general algorithm. Register puts its create
 * functions in the dispatcher for both orders of the pair; each algorithm they make also owns a
 * general one to fall back on. The flat mesh data arrives through the mesh shape's user pointer,
 * and its border edges tell whether the capsule's foot is clear of the rim. The dispatcher keeps
 * plain pointers to the create functions, so the FlatGroundContact must outlive its use of them.
 */
#include "platform/physics/FlatGroundContact.h"

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sk {

// Null for an empty mesh or when the heights differ at all: the comparison is exact, so vertices
// at 0 and 0.001 are not flat. A NaN height is refused too, since it equals nothing.
std::unique_ptr<FlatMesh> FlatMesh::Analyse(const Mesh& mesh) {
  if (mesh.vertices.empty() || mesh.TriangleCount() == 0) return nullptr;
  const float height = mesh.vertices[0].y;
  for (const Vector3& v : mesh.vertices)
    if (v.y != height) return nullptr;
  return std::unique_ptr<FlatMesh>(new FlatMesh(mesh, height));
}

// The table is built on the first query and kept. Each triangle has one byte, in which bit e
// stands for the edge from corner e to the next corner.
std::uint8_t FlatMesh::BorderEdges(int triangle) const {
  if (borders_.empty()) FindBorders();
  return borders_[static_cast<std::size_t>(triangle)];
}

// Lists three edges per triangle, sorts them so that equal ones lie side by side, and marks those
// that stand alone. Two triangles forming a square give six edges; the diagonal appears twice,
// which leaves the four sides as border.
void FlatMesh::FindBorders() const {
  // An edge that no other triangle shares (by the positions of its ends) is on the border.
  struct Edge {
    std::uint64_t lo, hi;
    std::uint32_t triangle;
    std::uint8_t index;
  };
  // Packs the bits of x and z into one number; y is the same throughout a flat mesh. Vertices
  // duplicated at one position get the same key, so triangles with separate vertices still count
  // as neighbours if their coordinates match bit for bit.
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
      // The smaller key goes first because neighbouring triangles may run along a shared edge in
      // opposite directions.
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
  // Clamped so that beyond an end the distance is to that end: for p (3, 4) and a segment from (0,
  // 0) to (2, 0), t is 1.5, held to 1, and the result is 1 + 16 = 17. An edge of no length is
  // measured from a.
  const btScalar t = length2 > 0 ? std::clamp((apx * abx + apz * abz) / length2, btScalar(0), btScalar(1)) : 0;
  const btScalar dx = apx - t * abx, dz = apz - t * abz;
  return dx * dx + dz * dz;
}

bool InsideTriangle(const btVector3& p, const btVector3* t) {
  auto side = [&](const btVector3& a, const btVector3& b) {
    return (b.x() - a.x()) * (p.z() - a.z()) - (b.z() - a.z()) * (p.x() - a.x());
  };
  // Equal signs mean inside, whichever way the triangle is wound. Zero counts as either sign, so a
  // foot exactly on a shared edge is not lost between two triangles.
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
    // Looked up for triangles that do not contain the foot as well, since the disc can reach over
    // their border edges.
    const std::uint8_t borders = flat->BorderEdges(index);
    for (int e = 0; e < 3 && !nearBorder; ++e)
      if (((borders >> e) & 1u) && SegmentDistance2(foot, triangle[e], triangle[(e + 1) % 3]) < radius2)
        nearBorder = true;
  }
};

// Upright within about 8 degrees: a leaning capsule may touch with its side.
constexpr btScalar kUprightCos = btScalar(0.99);

// Holds a general algorithm for the same pair and chooses between the two on every call. Both
// write to the general one's manifold, so the pair has one set of contact points whichever path
// runs.
class FlatGroundCapsule final : public btActivatingCollisionAlgorithm {
 public:
  FlatGroundCapsule(btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                    const btCollisionObjectWrapper* body1, bool swapped, btCollisionAlgorithmCreateFunc& general)
      : btActivatingCollisionAlgorithm(ci, body0, body1),
        swapped_(swapped),
        general_(general.CreateCollisionAlgorithm(ci, body0, body1)) {}

  ~FlatGroundCapsule() override {
    // The memory belongs to the dispatcher, so the destructor is called by hand and the block
    // handed back; `delete` would be wrong here.
    general_->~btCollisionAlgorithm();
    m_dispatcher->freeCollisionAlgorithm(general_);
  }

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo& info, btManifoldResult* result) override {
    // Stand takes the capsule first, while the general algorithm needs the bodies in the order it
    // was created with.
    if (!Stand(swapped_ ? body1 : body0, swapped_ ? body0 : body1, result))
      general_->processCollision(body0, body1, info, result);
  }

  btScalar calculateTimeOfImpact(btCollisionObject* body0, btCollisionObject* body1, const btDispatcherInfo& info,
                                 btManifoldResult* result) override {
    return general_->calculateTimeOfImpact(body0, body1, info, result);
  }

  void getAllContactManifolds(btManifoldArray& manifolds) override { general_->getAllContactManifolds(manifolds); }

 private:
  // The contact of an upright capsule over the inside of a flat mesh; false where the general
  // algorithm must decide.
  bool Stand(const btCollisionObjectWrapper* capsuleWrap, const btCollisionObjectWrapper* meshWrap,
             btManifoldResult* result) {
    const auto* mesh = static_cast<const btBvhTriangleMeshShape*>(meshWrap->getCollisionShape());
    const auto* flat = static_cast<const FlatMesh*>(mesh->getUserPointer());
    if (!flat || mesh->getLocalScaling().y() <= 0) return false;
    const auto& capsule = static_cast<const btCapsuleShape&>(*capsuleWrap->getCollisionShape());
    const btTransform& meshPose = meshWrap->getWorldTransform();
    // The capsule in the mesh's frame, where the ground is a level plane even if the mesh object
    // is tilted.
    const btTransform local = meshPose.inverseTimes(capsuleWrap->getWorldTransform());
    const btVector3 axis = local.getBasis().getColumn(capsule.getUpAxis());
    if (std::abs(axis.y()) < kUprightCos) return false;
    const btScalar radius = capsule.getRadius();
    // The centre of the lower cap. The sign of axis.y picks the end, so a capsule standing on its
    // head works too: with half height 0.5 and its origin at y 1, the foot is at 0.5 either way.
    const btVector3 foot = local.getOrigin() - axis * (axis.y() > 0 ? capsule.getHalfHeight() : -capsule.getHalfHeight());
    // The pose carries no scale, so the height is scaled here: a mesh height of 2 at scale 1.5
    // lies at 3.
    const btScalar height = flat->height() * mesh->getLocalScaling().y();
    // Below the plane (sunk through it, or under the ground) is the general algorithm's case.
    if (foot.y() < height) return false;

    btManifoldArray manifolds;
    general_->getAllContactManifolds(manifolds);
    if (manifolds.size() != 1) return false;
    btPersistentManifold* manifold = manifolds[0];
    // Negative when the capsule presses in, positive for a gap: a foot at 0.52 over height 0, with
    // radius 0.5 and margin 0.04, gives −0.02.
    const btScalar depth = foot.y() - height - radius - mesh->getMargin();
    // Farther than the breaking distance, no part of the mesh is nearer than the plane: no
    // contact, wherever the borders are.
    if (depth <= manifold->getContactBreakingThreshold()) {
      FootCheck check;
      check.flat = flat;
      check.foot = foot;
      check.radius2 = radius * radius;
      // Wide enough to visit the triangles the disc touches; the small height keeps the box from
      // being flat in y.
      const btVector3 reach(radius, btScalar(0.01), radius);
      const btVector3 plane(foot.x(), height, foot.z());
      mesh->processAllTriangles(&check, plane - reach, plane + reach);
      // Near the rim or beyond it the nearest point may lie on an edge, where the plane's normal
      // would be wrong.
      if (!check.inside || check.nearBorder) return false;
      result->setPersistentManifold(manifold);
      // The manifold's first body is the capsule: the normal points from the mesh to it.
      result->addContactPoint(meshPose.getBasis().getColumn(1), meshPose(plane), depth);
    } else {
      result->setPersistentManifold(manifold);
    }
    // Brings the kept points up to date with the current poses and drops those that have come
    // apart. With a wide gap no point was added, so this is how old contacts end.
    result->refreshContactPoints();
    return true;
  }

  bool swapped_;
  btCollisionAlgorithm* general_;
};

}  // namespace

// Makes the algorithm for one order of the pair. `general` must be set before the first pair is
// made, because it is dereferenced there.
struct FlatGroundContact::Create final : btCollisionAlgorithmCreateFunc {
  btCollisionAlgorithmCreateFunc* general = nullptr;

  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                 const btCollisionObjectWrapper* body0,
                                                 const btCollisionObjectWrapper* body1) override {
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(FlatGroundCapsule));
    return new (memory) FlatGroundCapsule(ci, body0, body1, m_swapped, *general);
  }
};

FlatGroundContact::FlatGroundContact() : straight_(std::make_unique<Create>()), swapped_(std::make_unique<Create>()) {
  // Tells the algorithms made by this one that the mesh is the first body and the capsule the
  // second.
  swapped_->m_swapped = true;
}

FlatGroundContact::~FlatGroundContact() = default;

void FlatGroundContact::Register(btCollisionDispatcher& dispatcher, btCollisionConfiguration& configuration) {
  // The general functions come from the configuration, not the dispatcher, so they are Bullet's
  // own and never the ones registered below. They are set first, so that a registered function has
  // its fallback.
  straight_->general =
      configuration.getCollisionAlgorithmCreateFunc(CAPSULE_SHAPE_PROXYTYPE, TRIANGLE_MESH_SHAPE_PROXYTYPE);
  swapped_->general =
      configuration.getCollisionAlgorithmCreateFunc(TRIANGLE_MESH_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE);
  dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, TRIANGLE_MESH_SHAPE_PROXYTYPE, straight_.get());
  dispatcher.registerCollisionCreateFunc(TRIANGLE_MESH_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, swapped_.get());
}

}  // namespace sk
