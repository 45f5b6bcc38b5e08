// What content can set on the physics components.
#include <cmath>

#include "platform/content/Reflector.h"
#include "platform/core/Log.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"

namespace sk {

namespace {

// ORs the bits of each listed name into `out`: ["FreezeRotation", "FreezePositionY"] gives
// FreezeRotation | FreezePositionY. Repeated names change nothing, and an empty list leaves
// FreezeNone. On failure `out` may already hold the bits of earlier entries, so a caller must go
// by the return value.
bool ReadConstraintNames(const Json& j, std::uint32_t& out, ReadContext& ctx) {
  static constexpr std::pair<std::string_view, std::uint32_t> kNames[] = {
      {"FreezePositionX", FreezePositionX}, {"FreezePositionY", FreezePositionY}, {"FreezePositionZ", FreezePositionZ},
      {"FreezeRotationX", FreezeRotationX}, {"FreezeRotationY", FreezeRotationY}, {"FreezeRotationZ", FreezeRotationZ},
      {"FreezePosition", FreezePosition},   {"FreezeRotation", FreezeRotation},
  };
  if (!j.is_array()) return ctx.Fail("a list of constraints such as [\"FreezeRotation\", \"FreezePositionY\"]", j);
  out = FreezeNone;
  for (std::size_t i = 0; i < j.size(); ++i) {
    ReadContext::Key key(ctx, i);
    ReadContext::FileScope scope(ctx, j[i]);
    // The scope can yield no value; the entry then ends the read without a further message from
    // here.
    if (!scope.value()) return false;
    const Json& written = *scope.value();
    bool known = false;
    // An entry that is not a string matches no name, so it ends in the same error as an unknown
    // one.
    for (const auto& [name, bits] : kNames)
      if (written.is_string() && written.get<std::string>() == name) {
        out |= bits;
        known = true;
      }
    if (!known) return ctx.Fail("FreezePositionX/Y/Z, FreezeRotationX/Y/Z, FreezePosition or FreezeRotation", written);
  }
  return true;
}

// Shapes are checked where they are authored: a size of 0 never touches anything, a huge or
// non-finite one breaks the broadphase. Nothing in a scene is bigger than this.
constexpr float kMaxExtent = 1e4f;

// The chain stops at the first coordinate that fails, so one bad centre gives one complaint. The
// path ends in the index of the component: 0 for x, 1 for y, 2 for z.
bool CheckCentre(const Collider& collider, ContentCheck& check) {
  const Vector3& c = collider.center;
  return check.Within(c.x, -kMaxExtent, kMaxExtent, "center/0", "a coordinate") &&
         check.Within(c.y, -kMaxExtent, kMaxExtent, "center/1", "a coordinate") &&
         check.Within(c.z, -kMaxExtent, kMaxExtent, "center/2", "a coordinate");
}

}  // namespace

bool BoxCollider::CheckContent(ContentCheck& check) const {
  return CheckCentre(*this, check) && check.Positive(size.x, kMaxExtent, "size/0", "a size") &&
         check.Positive(size.y, kMaxExtent, "size/1", "a size") &&
         check.Positive(size.z, kMaxExtent, "size/2", "a size");
}

bool SphereCollider::CheckContent(ContentCheck& check) const {
  return CheckCentre(*this, check) && check.Positive(radius, kMaxExtent, "radius", "a radius");
}

// Height is checked with Within from 0 up, not with Positive as the radius is.
bool CapsuleCollider::CheckContent(ContentCheck& check) const {
  return CheckCentre(*this, check) && check.Positive(radius, kMaxExtent, "radius", "a radius") &&
         check.Within(height, 0.0f, kMaxExtent, "height", "a height");
}

bool Rigidbody::CheckContent(ContentCheck& check) const {
  return check.Positive(mass, 1e6f, "mass", "a mass") && check.Within(drag, 0.0f, 1e6f, "drag", "a drag") &&
         check.Within(angularDrag, 0.0f, 1e6f, "angularDrag", "a drag");
}

// Only Read is replaced; the rest of the codec comes from PlainCodec. The specialization must be
// declared before the first use that would instantiate the codec for this type.
template <>
struct FieldCodec<RigidbodyConstraintsField> : PlainCodec<RigidbodyConstraintsField> {
  static bool Read(const Json& j, RigidbodyConstraintsField& out, ReadContext& ctx) {
    return ReadConstraintNames(j, out.bits, ctx);
  }
};

// Constraints from content land in authoredConstraints_, a different field from the `constraints`
// that PhysicsWorld::RebuildBody turns into Bullet factors.
void Rigidbody::Reflect(Reflector<Rigidbody>& r) {
  r.Field("mass", &Rigidbody::mass)
      .Field("drag", &Rigidbody::drag)
      .Field("angularDrag", &Rigidbody::angularDrag)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("isKinematic", &Rigidbody::isKinematic_)
      .Field("constraints", &Rigidbody::authoredConstraints_);
}

// Registers the fields that live in the Collider base, so each collider type lists just its own
// after this call.
template <class T>
static void ReflectCollider(Reflector<T>& r) {
  r.Field("isTrigger", &Collider::isTrigger)
      .Field("center", &Collider::center)
      .Field("friction", &Collider::friction)
      .Field("bounciness", &Collider::bounciness);
}

void BoxCollider::Reflect(Reflector<BoxCollider>& r) {
  ReflectCollider(r);
  r.Field("size", &BoxCollider::size);
}

void SphereCollider::Reflect(Reflector<SphereCollider>& r) {
  ReflectCollider(r);
  r.Field("radius", &SphereCollider::radius);
}

void CapsuleCollider::Reflect(Reflector<CapsuleCollider>& r) {
  ReflectCollider(r);
  r.Field("radius", &CapsuleCollider::radius).Field("height", &CapsuleCollider::height);
}

void MeshCollider::Reflect(Reflector<MeshCollider>& r) {
  ReflectCollider(r);
  r.Field("planeSize", &MeshCollider::planeSize).Field("planeCell", &MeshCollider::planeCell);
}

// Bounds the work of the grid that Awake makes. A plane of 100 by 50 with a cell of 0.5 has 200 *
// 100 = 20,000 cells and passes; with 0.25 it has 400 * 200 = 80,000 and is refused.
bool MeshCollider::CheckContent(ContentCheck& check) const {
  if (!CheckCentre(*this, check)) return false;
  constexpr float kFar = 1e5f;
  constexpr double kMaxCells = 65536.0;
  if (!check.Within(planeSize.x, 0.0f, kFar, "planeSize/0", "a width") ||
      !check.Within(planeSize.y, 0.0f, kFar, "planeSize/1", "a depth"))
    return false;
  // A cell of 0 or less is mended to one cell at creation.
  if (!(planeCell > 0.0f) || planeSize.x == 0.0f || planeSize.y == 0.0f) return true;
  const double cells = std::ceil(planeSize.x / planeCell) * std::ceil(planeSize.y / planeCell);
  // An infinite cell size would divide down to 0 cells and pass the count, so finiteness is asked
  // for separately.
  return check.Expect(
      std::isfinite(planeCell) && cells <= kMaxCells, "planeCell",
      "a cell size that makes at most " + ContentNumber(kMaxCells) + " cells, got " + ContentNumber(planeCell));
}

// A mesh that is already set wins over planeSize, and a plane with a zero side makes none. With
// planeSize (20, 10) and planeCell 0 the cell becomes 20, the longer side, which covers the plane
// with a single cell.
void MeshCollider::Awake() {
  if (!mesh_ && planeSize.x > 0 && planeSize.y > 0) {
    if (planeCell <= 0) {
      Log::Error("MeshCollider on '" + name() + "': planeCell must be positive; one cell is used");
      planeCell = std::max(planeSize.x, planeSize.y);
    }
    mesh_ = MakeGridMesh(planeSize.x, planeSize.y, planeCell);
    slab_ = true;
  }
}

// These are the same five fields that the copy constructor carries over; the rest is run-time
// state.
void CharacterJoint::Reflect(Reflector<CharacterJoint>& r) {
  r.Field("connectedBody", &CharacterJoint::connectedBody)
      .Field("anchor", &CharacterJoint::anchor)
      .Field("axis", &CharacterJoint::axis)
      .Field("swingLimit", &CharacterJoint::swingLimit)
      .Field("twistLimit", &CharacterJoint::twistLimit);
}

}  // namespace sk
