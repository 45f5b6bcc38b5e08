/*
 * Tests whether a sphere touches a collision object. ShapeTouches moves the sphere's centre into
 * the shape's frame and compares squared distances, walking a mesh's triangles with TriangleProbe
 * and a compound's children by recursion. When it meets a shape it cannot measure it says so
 * through a flag, and SphereTouches then asks the world's pair test instead.
 */
#include "platform/physics/internal/SphereQuery.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "platform/physics/internal/TriangleGridShape.h"

namespace sk {

namespace {

// Closest point of triangle abc to p (Ericson, Real-Time Collision Detection, 5.1.5).
btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
  // The dot products d1 to d6 place p along ab and ac as seen from each corner. Their signs tell
  // whether a corner, an edge or the inside is nearest, and the tests run in that order of need.
  const btVector3 ab = b - a, ac = c - a, ap = p - a;
  const btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
  if (d1 <= 0 && d2 <= 0) return a;
  const btVector3 bp = p - b;
  const btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
  if (d3 >= 0 && d4 <= d3) return b;
  const btScalar vc = d1 * d4 - d3 * d2;
  // For a = (0,0,0), b = (4,0,0), c = (0,0,4) and p = (1,0,-2), d1 is 4, d3 is -12 and vc is -128,
  // so the point lies 4 / 16 along ab, at (1,0,0).
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  const btVector3 cp = p - c;
  const btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
  if (d6 >= 0 && d5 <= d6) return c;
  const btScalar vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  const btScalar va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  // Here p projects inside the triangle; dividing by the sum turns va, vb and vc into weights that
  // add up to one.
  const btScalar denom = 1 / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

// The centre is in the mesh's own frame. The callback cannot stop the walk, so after a hit the
// remaining triangles are merely skipped.
struct TriangleProbe final : btTriangleCallback {
  btVector3 center;
  btScalar radiusSquared;
  bool hit = false;
  void processTriangle(btVector3* triangle, int, int) override {
    if (hit) return;
    hit = (ClosestOnTriangle(center, triangle[0], triangle[1], triangle[2]) - center).length2() <= radiusSquared;
  }
};

// When `measured` comes back false, the returned false is no answer. The pose is taken as rigid,
// so the radius holds unchanged in the local frame.
bool ShapeTouches(const btCollisionShape& shape, const btTransform& pose, const btVector3& center, btScalar radius,
                  bool& measured) {
  measured = true;
  const btVector3 local = pose.invXform(center);
  switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: {
      const btScalar r = static_cast<const btSphereShape&>(shape).getRadius() + radius;
      return local.length2() <= r * r;
    }
    case BOX_SHAPE_PROXYTYPE: {
      // Clamping gives the box's nearest point; a centre inside clamps to itself, at distance 0.
      // With half extents of 1, a centre at (3,0,0) and radius 2 just touch.
      const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
      const btVector3 nearest(std::clamp(local.x(), -half.x(), half.x()), std::clamp(local.y(), -half.y(), half.y()),
                              std::clamp(local.z(), -half.z(), half.z()));
      return (nearest - local).length2() <= radius * radius;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(shape);
      const int axis = capsule.getUpAxis();
      // Half the length of the axis segment, without the caps, which the radius adds below.
      const btScalar half = capsule.getHalfHeight();
      btVector3 nearest(0, 0, 0);
      nearest[axis] = std::clamp(local[axis], -half, half);
      const btScalar r = capsule.getRadius() + radius;
      return (local - nearest).length2() <= r * r;
    }
    case TriangleGridShape::kShapeType: {
      TriangleProbe probe;
      probe.center = local;
      probe.radiusSquared = radius * radius;
      // The box around the sphere only narrows down the triangles; the probe measures the real
      // distance.
      const btVector3 extent(radius, radius, radius);
      static_cast<const btConcaveShape&>(shape).processAllTriangles(&probe, local - extent, local + extent);
      return probe.hit;
    }
    case COMPOUND_SHAPE_PROXYTYPE: {
      const auto& compound = static_cast<const btCompoundShape&>(shape);
      for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        bool childMeasured = false;
        if (ShapeTouches(*compound.getChildShape(i), pose * compound.getChildTransform(i), center, radius,
                         childMeasured))
          return true;
        // One unmeasured child makes the whole compound unmeasured, unless an earlier child was
        // already hit.
        if (!childMeasured) {
          measured = false;
          return false;
        }
      }
      return false;
    }
    case EMPTY_SHAPE_PROXYTYPE:
      return false;
    default:
      measured = false;
      return false;
  }
}

}  // namespace

bool SphereTouches(const btCollisionObject& object, const btVector3& center, btScalar radius, btCollisionWorld& world) {
  bool measured = false;
  const bool touches = ShapeTouches(*object.getCollisionShape(), object.getWorldTransform(), center, radius, measured);
  if (measured) return touches;

  struct Result final : btCollisionWorld::ContactResultCallback {
    bool hit = false;
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
      // A reported point may still have a gap, so its distance decides.
      if (point.getDistance() <= 0) hit = true;
      return 0;
    }
  } result;
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), center));
  world.contactPairTest(&probe, const_cast<btCollisionObject*>(&object), result);
  return result.hit;
}

}  // namespace sk
