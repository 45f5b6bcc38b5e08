#pragma once

#include <LinearMath/btVector3.h>

class btCollisionObject;
class btCollisionWorld;

namespace sk {

// Whether a sphere touches an object's shape (touching counts). Spheres, boxes, capsules,
// triangle meshes and one-child compounds are measured directly; any other shape goes through
// Bullet's own pair test. Direct measuring skips Bullet's per-triangle dispatch, which made the
// crowd's many small ground checks the largest cost of a frame.
bool SphereTouches(const btCollisionObject& object, const btVector3& center, btScalar radius, btCollisionWorld& world);

}  // namespace sk
