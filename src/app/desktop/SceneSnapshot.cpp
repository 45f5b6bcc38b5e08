/*
 * Turns the live world into flat lists of coloured unit shapes, shadow discs and sprites that a
 * renderer can draw without touching the scene. A short-lived collector reads the camera, the
 * ground and the hole first, then walks the object tree from its roots and sends crowd members,
 * the boss and coins to their own branches. Every branch appends to the same snapshot, so the
 * caller's storage is cleared before a pass begins. The hole has to be known before the walk,
 * because shadows over the opening are dropped. A single crowd member can also be collected alone,
 * through the same body code as the crowd but with no shadow, view or ground.
 */
#include "app/desktop/SceneSnapshot.h"

#include "app/desktop/CrowdPose.h"
#include "app/desktop/HoleSkinShapes.h"
#include "cosmetics/SkinApplier.h"
#include "crowd/BossStats.h"
#include "crowd/CrowdMember.h"
#include "hole/FallCatcher.h"
#include "hole/GoldPiece.h"
#include "hole/GroundCutter.h"
#include "hole/HoleStats.h"
#include "platform/animation/Animator.h"
#include "platform/camera/Camera.h"
#include "platform/core/World.h"
#include "platform/physics/Colliders.h"
#include "platform/ui/Canvas.h"
#include "stage/LevelManager.h"

#if __has_include("platform/particles/ParticleSystem.h")
#include "platform/particles/ParticleSystem.h"
// Set only when the header is found; without it Particles() has an empty body and the snapshot's
// sprite list stays empty.
#define SK_DESKTOP_HAS_PARTICLES 1
#endif

#include <algorithm>
#include <cmath>
#include <string_view>

namespace sk::desktop {

namespace {

// Objects on these two layers are skipped by Visit() with everything under them, since Ground()
// and Hole() read the ground and the hole separately.
constexpr int kGroundLayer = 9;
constexpr int kHoleLayer = 8;

// Solids that no component paints (the arena's walls and pillars): plain stone. Everything of
// the game's own (crowd, boss, bonus pieces, gold) is painted by its content.
constexpr Color kUnpainted{0.78f, 0.74f, 0.68f, 1.0f};
constexpr Color kEyes{0.1f, 0.05f, 0.05f, 1.0f};

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// A collider as unit shapes under `bone` (the bone's local-to-world matrix, posed or not).
void AddCollider(const Collider& collider, const Matrix4x4& bone, Color color, SceneSnapshot& out) {
  // Concrete types are tried in turn, and a collider of another type adds nothing. The unit cube
  // has side 1, so the box's full size is its scale.
  if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
    out.Of(Shape::Cube).push_back({bone * Matrix4x4::TRS(box->center, Quaternion::Identity(), box->size), color});
  } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
    // The unit sphere has radius 1, so the scale is the radius itself, not the diameter.
    const float r = sphere->radius;
    out.Of(Shape::Sphere).push_back({bone * Matrix4x4::TRS(sphere->center, Quaternion::Identity(), {r, r, r}), color});
  } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
    const float r = capsule->radius;
    // The height includes both round ends. With height 2 and radius 0.5 the straight part is 1
    // long, and half of it measured in radii is 1. A capsule no taller than its two ends gets a
    // shaft of 0 and comes out as a sphere, and a zero radius avoids the division.
    const float shaft = std::max(capsule->height - 2.0f * r, 0.0f);
    const float halfShaft = r > 0.0f ? 0.5f * shaft / r : 0.0f;
    out.Of(Shape::Capsule)
        .push_back({bone * Matrix4x4::TRS(capsule->center, Quaternion::Identity(), {r, r, r}), color, halfShaft});
  }
}

// `evenDisabled`: an animated crowd member's bone colliders are switched off until it ragdolls,
// yet they still describe its body.
const Collider* SolidCollider(const GameObject& object, bool evenDisabled = false) {
  // The first match in component order wins, so an object with several solid colliders shows only
  // one. Triggers have no visible body, and mesh colliders have no unit shape to stand for them.
  for (const auto& component : object.components())
    if (const auto* collider = dynamic_cast<const Collider*>(component.get()))
      if (!collider->isTrigger && (evenDisabled || collider->enabled()) && !dynamic_cast<const MeshCollider*>(collider))
        return collider;
  return nullptr;
}

// One pass over a world, writing into a snapshot it does not own. It keeps references to both, so
// it must not outlive them; the functions at the end of the file use it as a temporary.
class Collector {
 public:
  Collector(const World& world, float seconds, SceneSnapshot& out) : world_(world), seconds_(seconds), out_(out) {}

  // Hole() must run before the walk because Shadow() tests against the opening, and holder_ must
  // be set before it because Visit() compares each transform with it. Without a level manager or a
  // holder, holder_ stays null and no bare piece is drawn as a block.
  void Run() {
    View();
    Ground();
    Hole();
    const LevelManager* levels = LevelManager::instance.Get();
    holder_ = levels && levels->Holder ? &levels->Holder.Get()->transform() : nullptr;
    for (const GameObject* root : world_.Roots()) Visit(*root, false);
  }

 private:
  void View() {
    const Camera* camera = Camera::main(world_);
    // With no main camera hasView stays false and the matrices keep whatever an earlier pass left
    // in them, so readers must check the flag first.
    if (!camera) return;
    out_.hasView = true;
    out_.view = camera->worldToCameraMatrix();
    out_.projection = camera->projectionMatrix();
    out_.eye = camera->transform().position();
  }

  void Ground() {
    // The cut ground while it is there (its opening is the real hole), else the solid ground.
    const MeshCollider* ground = nullptr;
    // The cut mesh counts only while its object is active in the hierarchy; otherwise the object
    // named "Ground" is looked up.
    if (const GroundCutter* modifier = GroundCutter::instance.Get())
      if (const MeshCollider* cut = modifier->GenaratedMeshColider.Get(); cut && cut->gameObject().activeInHierarchy())
        ground = cut;
    if (!ground)
      if (const GameObject* solid = world_.Find("Ground")) ground = solid->GetComponent<MeshCollider>();
    // Leaves the ground pointer empty when there is nothing to draw. The check for vertices also
    // protects the read of vertex 0 below.
    if (!ground || !ground->sharedMesh() || ground->sharedMesh()->vertices.empty()) return;
    out_.ground = ground->sharedMesh();
    out_.groundModel = ground->transform().localToWorldMatrix();
    // Starts the box at the first vertex with no size, so that the world origin is not drawn into
    // it by accident. Vertices are taken to world space one by one, which keeps the box tight even
    // when the ground is rotated.
    Bounds bounds{out_.groundModel.MultiplyPoint3x4(out_.ground->vertices[0]), Vector3::Zero()};
    for (const Vector3& v : out_.ground->vertices) bounds.Encapsulate(out_.groundModel.MultiplyPoint3x4(v));
    out_.groundBounds = bounds;
  }

  // Gives the opening a first size from the hole object and then replaces it with the outline
  // really cut into the ground. Each early return after hasHole is set keeps the first size and
  // also leaves out the worn skin, which is placed by the outline's centre and radius.
  void Hole() {
    const HoleStats* stats = HoleStats::instance.Get();
    const GameObject* hole = stats ? &stats->gameObject() : world_.Find("Hole");
    if (!hole || !hole->activeInHierarchy()) return;
    out_.hasHole = true;
    out_.holeCentre = hole->transform().position();
    // The scale is read as a diameter: a hole scaled to 3 has a radius of 1.5.
    out_.holeRadius = 0.5f * hole->transform().lossyScale().x;
    // The outline cut into the ground is what the bodies fall through: size the pit by it.
    const GroundCutter* modifier = GroundCutter::instance.Get();
    const Polygon2D* ground = modifier ? modifier->_2DGround.Get() : nullptr;
    // Path 1 is read as the opening, so a polygon with fewer than two paths has none yet.
    if (!ground || ground->pathCount() < 2) return;
    const std::vector<Vector2> outline = ground->GetPath(1);
    if (outline.size() < 3) return;
    // The centre is the average of the outline's points and the radius the distance to the
    // farthest, so the circle reaches every corner of the outline.
    Vector2 centre;
    for (const Vector2& p : outline) centre += p;
    centre *= 1.0f / static_cast<float>(outline.size());
    float radius = 0.0f;
    for (const Vector2& p : outline) radius = std::max(radius, Vector2::Distance(p, centre));
    // The polygon is flat: its y is the world's z, and the opening lies at height 0.
    out_.holeCentre = {centre.x, 0.0f, centre.y};
    out_.holeRadius = radius;
    if (const SkinApplier* skin = SkinApplier::instance.Get())
      if (const SkinLook* look = skin->WornLook()) AddHoleSkin(*look, out_.holeCentre, out_.holeRadius, seconds_, out_);
  }

  // Compares squared distances on the ground plane, ignoring height. A point exactly on the rim
  // counts as outside.
  bool OverOpening(Vector3 p) const {
    if (!out_.hasHole) return false;
    const float dx = p.x - out_.holeCentre.x, dz = p.z - out_.holeCentre.z;
    return dx * dx + dz * dz < out_.holeRadius * out_.holeRadius;
  }

  void Shadow(Vector3 at, float radius) {
    // Nothing casts on the opening, and a body high up casts a fainter, wider shadow.
    if (OverOpening(at) || at.y < -0.05f) return;
    // At height 0.5 the fade is 0.7, giving an alpha of 0.245 and a radius 1.15 times as wide.
    // From a height of about 1.33 the fade stays at its floor of 0.2, while the radius goes on
    // growing. The disc is placed at 0.004, just above height 0, so that it does not coincide with
    // ground lying there.
    const float height = std::max(at.y, 0.0f);
    const float fade = std::clamp(1.0f - height * 0.6f, 0.2f, 1.0f);
    const float r = radius * (1.0f + height * 0.3f);
    out_.shadows.push_back(
        {Matrix4x4::TRS({at.x, 0.004f, at.z}, Quaternion::Identity(), {r, 1.0f, r}), {0.0f, 0.0f, 0.0f, 0.35f * fade}});
  }

  // Walks the tree depth first. An early return drops the whole subtree, so the order of the tests
  // matters: crowd members, the boss and coins are claimed before the general collider test, and
  // their own methods decide what becomes of their children. `underHolder` is true for every
  // descendant of the holder, but not for the holder itself.
  void Visit(const GameObject& object, bool underHolder) {
    if (!object.activeInHierarchy()) return;
    const int layer = object.layer();
    if (layer == kGroundLayer || layer == kHoleLayer) return;
    // The interface is drawn by its own pass, with whatever stands in it (a notice's figure).
    if (object.GetComponent<Canvas>()) return;
    if (const CrowdMember* member = object.GetComponent<CrowdMember>()) {
      Member(object, *member);
      return;
    }
    if (object.CompareTag("BOSS")) {
      Boss(object);
      return;
    }
    if (object.CompareTag("GOLD")) {
      Coin(object);
      return;
    }
    Particles(object);
    const Transform& t = object.transform();
    if (const Collider* solid = SolidCollider(object)) {
      AddCollider(*solid, t.localToWorldMatrix(), PaintOf(object), out_);
      Shadow(t.position(), 0.6f * std::max(t.lossyScale().x, t.lossyScale().z));
    } else if (underHolder && t.childCount() == 0 && object.components().size() == 1 /* the transform alone */) {
      // A bonus map piece authored without a collider: a block standing on the ground.
      const Vector3 s = t.lossyScale();
      out_.Of(Shape::Cube)
          .push_back(
              {Matrix4x4::TRS(t.position() + Vector3{0.0f, 0.5f * s.y, 0.0f}, t.rotation(), s), PaintOf(object)});
      Shadow(t.position(), 0.7f * std::max(s.x, s.z));
    }
    // Once set, the flag is passed down to every depth, so pieces grouped under further parents
    // still count.
    const bool childrenUnderHolder = underHolder || (holder_ && &t == holder_);
    for (const Transform* child : t.children()) Visit(child->gameObject(), childrenUnderHolder);
  }

  static Color PaintOf(const GameObject& object) {
    const PieceFallCatcher* piece = object.GetComponent<PieceFallCatcher>();
    return piece ? piece->color : kUnpainted;
  }

  // Animated: the pose of the state it plays, over the bones' rest places under the root.
  // Ragdolled: every bone where its body is.
  void Member(const GameObject& object, const CrowdMember& member) {
    // Only the scene's crowd passes through here, so a figure collected alone adds no shadow,
    // count or feet.
    const Transform& root = object.transform();
    Shadow(Body(object, member, root.localToWorldMatrix()), 0.09f * root.lossyScale().x);
    ++out_.crowdMembers;
    out_.crowdFeet.push_back(root.position());
  }

 public:
  // The member's body with its root placed by `place` (in the scene: the root's own matrix).
  // Returns where its shadow falls.
  Vector3 Body(const GameObject& object, const CrowdMember& member, const Matrix4x4& place) {
    const Transform& root = object.transform();
    const Color shirt = member.shirt;
    // A copy that never started (the notice's dancer) has not looked its animator up.
    const Animator* animator = member.Anim ? member.Anim.Get() : object.GetComponent<Animator>();
    // A member is posed only while its animator is running and it has not become a ragdoll. In all
    // other cases the bones are drawn where their transforms are.
    const bool animated = !member.bIsRagdoll && animator && animator->IsActiveAndEnabled();
    BodyPose pose;
    if (animated) {
      // Shifts each member's clock by its id so that the crowd does not move in step. Key 100
      // leaves 3 after the modulo and runs 0.519 seconds ahead; the largest shift is 96 * 0.173,
      // about 16.6 seconds.
      const float phase = static_cast<float>(object.Id().Key() % 97) * 0.173f;
      pose = PoseAt(PoseFromState(animator->CurrentStateName()), seconds_ + phase, animator->NormalizedTime());
    }
    // The pose's offset, tilt and height scale apply inside the root's space, so they follow its
    // facing and size.
    const Matrix4x4 body = place * Matrix4x4::TRS(pose.offset, pose.tilt, {1.0f, pose.heightScale, 1.0f});
    // A ragdoll's bones are where their bodies are: moved with the root from its place to `place`.
    const Matrix4x4 replaced = place * root.worldToLocalMatrix();
    Vector3 hips = root.localPosition();
    bool anyBone = false;
    Vector3 shadowAt = root.position();
    for (const Transform* child : root.children()) {
      const GameObject& bone = child->gameObject();
      if (!bone.activeInHierarchy()) continue;
      // Disabled colliders are accepted here because an animated member's bones are switched off
      // but still give its shape.
      const Collider* collider = SolidCollider(bone, true);
      if (!collider) continue;
      anyBone = true;
      const std::string& name = bone.name();
      // Colours go by parts of the bone's name, and a name that matches none of them gets the
      // shirt.
      const Color color = Contains(name, "Head")                            ? member.skin
                          : Contains(name, "Leg") || Contains(name, "Hips") ? member.trousers
                                                                            : shirt;
      if (!animated) {
        AddCollider(*collider, replaced * child->localToWorldMatrix(), color, out_);
        // A ragdoll can move away from its root, so the shadow follows the hips; an animated
        // member's shadow stays at the root.
        if (Contains(name, "Hips")) shadowAt = child->position();
        continue;
      }
      // Taken as the children are walked, so the spine and the head bend about this joint only if
      // the hips come before them among the children.
      if (Contains(name, "Hips")) hips = child->localPosition();
      AddCollider(*collider, body * BoneBend(*child, *collider, pose, hips), color, out_);
    }
    // With no usable bone, the member's own collider stands for the whole body, in the shirt's
    // colour.
    if (!anyBone)
      if (const Collider* own = SolidCollider(object)) AddCollider(*own, body, shirt, out_);
    return shadowAt;
  }

 private:
  // The bone's place under the root, bent about its joint by the pose.
  static Matrix4x4 BoneBend(const Transform& bone, const Collider& collider, const BodyPose& pose, Vector3 hips) {
    const Matrix4x4 local = Matrix4x4::TRS(bone.localPosition(), bone.localRotation(), bone.localScale());
    const std::string& name = bone.gameObject().name();
    Vector3 pivot;
    Quaternion bend = Quaternion::Identity();
    if (Contains(name, "Leg")) {
      // The sides get opposite signs, so for a positive swing one leg goes forward as the other
      // goes back, and the spread parts them in opposite directions.
      const float side = Contains(name, "Left") ? 1.0f : -1.0f;
      float top = 0.0f;
      // The hip joint is at the capsule's top end: a centre at y 0 and a height of 0.4 put it 0.2
      // above the bone's position, times the bone's scale. For another collider type the joint is
      // the bone's position itself.
      if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider))
        top = capsule->center.y + capsule->height * 0.5f;
      pivot = bone.localPosition() + Vector3{0.0f, top * bone.localScale().y, 0.0f};
      bend = Quaternion::AngleAxis(-side * pose.legSwing, Vector3::Right()) *
             Quaternion::AngleAxis(side * pose.legSpread, Vector3::Forward());
    } else if (Contains(name, "Spine") || Contains(name, "Head")) {
      pivot = hips;
      bend = Quaternion::AngleAxis(pose.lean, Vector3::Right());
    } else {
      return local;
    }
    // Read from the right: place the bone, move the joint to the origin, rotate, move it back.
    // Without the two translations the bone would swing about the root instead of its joint.
    return Matrix4x4::Translate(pivot) * Matrix4x4::Rotate(bend) * Matrix4x4::Translate(pivot * -1.0f) * local;
  }

  void Boss(const GameObject& object) {
    const Transform& t = object.transform();
    // A fallen boss is drawn from its ragdoll's bones; the root's own capsule is only what it
    // walks and gets hit with, so a living boss is the figure below.
    bool any = false;
    Particles(object);
    const BossStats* stats = object.GetComponent<BossStats>();
    const Color skin = stats ? stats->skin : kUnpainted, cloth = stats ? stats->cloth : kUnpainted;
    // `any` is shared by all the children, so one solid found at any depth is enough to suppress
    // the built figure.
    for (const Transform* child : t.children()) DrawSolids(child->gameObject(), skin, cloth, any);
    const float s = t.lossyScale().y;
    if (!any) {
      const Animator* animator = object.GetComponentInChildren<Animator>();
      BodyPose pose;
      if (animator && animator->IsActiveAndEnabled())
        pose = PoseAt(PoseFromState(animator->CurrentStateName()), seconds_, animator->NormalizedTime());
      // The pose's offset is enlarged three times for the boss; tilt and height scale are used as
      // they are.
      const Matrix4x4 body = Matrix4x4::TRS(t.position(), t.rotation(), t.lossyScale()) *
                             Matrix4x4::TRS(pose.offset * 3.0f, pose.tilt, {1.0f, pose.heightScale, 1.0f});
      // A stocky giant about 0.9 m tall at scale 1: legs, belly, chest, head, arms.
      struct Part {
        Vector3 centre, size;
        bool leg, upper;
        int side;
        Color color;
      };
      const Part parts[] = {
          {{-0.13f, 0.17f, 0.0f}, {0.15f, 0.34f, 0.16f}, true, false, 1, cloth},
          {{0.13f, 0.17f, 0.0f}, {0.15f, 0.34f, 0.16f}, true, false, -1, cloth},
          {{0.0f, 0.42f, 0.0f}, {0.44f, 0.20f, 0.30f}, false, false, 0, cloth},
          {{0.0f, 0.61f, 0.0f}, {0.52f, 0.24f, 0.32f}, false, true, 0, skin},
          {{0.0f, 0.82f, 0.02f}, {0.20f, 0.18f, 0.20f}, false, true, 0, skin},
          {{-0.33f, 0.52f, 0.04f}, {0.13f, 0.40f, 0.14f}, false, true, 1, skin},
          {{0.33f, 0.52f, 0.04f}, {0.13f, 0.40f, 0.14f}, false, true, -1, skin},
      };
      for (const Part& p : parts) {
        // Everything bends at height 0.34, which is the top of the legs (0.17 plus half of 0.34).
        // Legs swing about their own x there, and the chest, head and arms lean together about the
        // middle. The belly is neither leg nor upper and stays straight, covering the joint.
        const Vector3 pivot = p.leg ? Vector3{p.centre.x, 0.34f, 0.0f} : Vector3{0.0f, 0.34f, 0.0f};
        Quaternion bend = Quaternion::Identity();
        if (p.leg) bend = Quaternion::AngleAxis(-static_cast<float>(p.side) * pose.legSwing, Vector3::Right());
        if (p.upper) bend = Quaternion::AngleAxis(pose.lean, Vector3::Right());
        const Matrix4x4 m = body * Matrix4x4::Translate(pivot) * Matrix4x4::Rotate(bend) *
                            Matrix4x4::Translate(pivot * -1.0f) *
                            Matrix4x4::TRS(p.centre, Quaternion::Identity(), p.size);
        out_.Of(Shape::Cube).push_back({m, p.color});
      }
      // Eyes, so that the giant has a front.
      for (float x : {-0.05f, 0.05f})
        out_.Of(Shape::Cube)
            .push_back({body * Matrix4x4::Translate({0.0f, 0.34f, 0.0f}) *
                            Matrix4x4::Rotate(Quaternion::AngleAxis(pose.lean, Vector3::Right())) *
                            Matrix4x4::TRS({x, 0.51f, 0.12f}, Quaternion::Identity(), {0.04f, 0.04f, 0.02f}),
                        kEyes});
    }
    Shadow(t.position(), 0.4f * s);
  }

  // Recurses through the whole subtree, whatever the tags or layers, and collects particles on the
  // way. An inactive object hides its children as well.
  void DrawSolids(const GameObject& object, Color skin, Color cloth, bool& any) {
    if (!object.activeInHierarchy()) return;
    if (const Collider* solid = SolidCollider(object)) {
      AddCollider(*solid, object.transform().localToWorldMatrix(), Contains(object.name(), "Head") ? skin : cloth,
                  out_);
      any = true;
    }
    Particles(object);
    for (const Transform* child : object.transform().children()) DrawSolids(child->gameObject(), skin, cloth, any);
  }

  void Coin(const GameObject& object) {
    const Transform& t = object.transform();
    const float s = t.lossyScale().x;
    const GoldPiece* gold = object.GetComponent<GoldPiece>();
    // A full turn takes 3 seconds, and the id gives each coin its own starting angle.
    const float spin = seconds_ * 120.0f + static_cast<float>(object.Id().Key() % 360);
    // The rightmost rotation applies first: it tips the cylinder onto its edge, and the spin then
    // turns the upright coin about the vertical of its own frame.
    const Quaternion r =
        t.rotation() * Quaternion::AngleAxis(spin, Vector3::Up()) * Quaternion::AngleAxis(90.0f, Vector3::Right());
    // At scale 1 the coin has radius 0.5 and its centre is 0.55 up, so it clears its position by
    // 0.05.
    out_.Of(Shape::Cylinder)
        .push_back({Matrix4x4::TRS(t.position() + Vector3{0.0f, 0.55f * s, 0.0f}, r, {0.5f * s, 0.12f * s, 0.5f * s}),
                    gold ? gold->color : kUnpainted});
    Shadow(t.position(), 0.35f * s);
  }

  void Particles([[maybe_unused]] const GameObject& object) {
#ifdef SK_DESKTOP_HAS_PARTICLES
    // Sprites of no size or no opacity would show nothing, so they are left out of the list.
    for (const ParticleSystem* system : object.GetComponents<ParticleSystem>())
      for (const Particle& p : system->particles())
        if (p.size > 0.0f && p.color.a > 0.0f) out_.particles.push_back({p.position, p.size, p.color});
#endif
  }

  const World& world_;
  float seconds_;
  SceneSnapshot& out_;
  const Transform* holder_ = nullptr;
};

}  // namespace

// The lists are emptied but keep their capacity for the next frame. The matrices, ground box and
// hole measures are not reset; they mean something only when hasView, ground or hasHole says so.
void SceneSnapshot::Clear() {
  hasView = false;
  ground.reset();
  hasHole = false;
  for (auto& list : shapes) list.clear();
  shadows.clear();
  particles.clear();
  crowdMembers = 0;
  crowdFeet.clear();
}

void CollectScene(const World& world, float seconds, SceneSnapshot& out) {
  out.Clear();
  Collector(world, seconds, out).Run();
}

// An object without a CrowdMember leaves the snapshot empty. hasView is false afterwards, so a
// caller sets its view after this call, not before.
void CollectFigure(const GameObject& member, float seconds, const Matrix4x4& place, SceneSnapshot& out) {
  out.Clear();
  if (const CrowdMember* behaviour = member.GetComponent<CrowdMember>())
    Collector(member.world(), seconds, out).Body(member, *behaviour, place);
}

}  // namespace sk::desktop
