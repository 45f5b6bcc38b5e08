#include "hole/GroundCutter.h"

#include <algorithm>
#include <cmath>

#include "crowd/CrowdMember.h"
#include "hole/SwallowTrigger.h"
#include "platform/content/Reflector.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/sequence/Sequences.h"
#include "platform/tween/Tweens.h"
#include "progression/UiManager.h"

namespace sk {

void GroundCutter::Awake() { instance = this; }

// The opening is in the ground from the first frame drawn, not only after the first physics
// step (a frame at 60 Hz is shorter than a step). The change flag stays for that step, which
// then finds the cut in place.
void GroundCutter::Start() { CutAtTheHole(); }

void GroundCutter::FixedUpdate() {
  Transform& hole = transform();
  if (!hole.hasChanged()) return;
  hole.SetHasChanged(false);
  CutAtTheHole();
}

void GroundCutter::CutAtTheHole() {
  const Transform& hole = transform();
  Polygon2D* outline = _2DHole.Get();
  if (!outline) return;
  const Vector3 p = hole.position();
  const Vector3 scale = hole.localScale();
  // Tweens and the body write the hole's pose every step even where it stays put (the boss
  // stage holds it at the centre): the same outline would be cut again and again.
  if (hasRegion_ && p.x == builtAt_.x && p.z == builtAt_.z && scale == builtScale_) return;
  builtAt_ = p;
  builtScale_ = scale;
  outline->transform().SetPosition({p.x, p.z, 0.0f});
  outline->transform().SetLocalScale(scale * initialScale);
  MakeHole2D();
  MakeHole3D();
}

void GroundCutter::MakeHole2D() {
  Polygon2D* outline = _2DHole.Get();
  Polygon2D* ground = _2DGround.Get();
  if (!outline || !ground) return;
  std::vector<Vector2> points = outline->GetPath(0);
  const Transform& frame = outline->transform();
  for (Vector2& point : points) {
    const Vector3 world = frame.TransformPoint({point.x, point.y, 0.0f});
    point = {world.x, world.y};
  }
  ground->SetPathCount(2);
  ground->SetPath(1, std::move(points));
}

void GroundCutter::MakeHole3D() {
  Polygon2D* ground = _2DGround.Get();
  MeshCollider* cut = GenaratedMeshColider.Get();
  if (!ground || !cut) return;
  Mesh2D flat;
  if (!ground->BuildFilledMesh(flat)) {
    Log::Error("HoleModifier: the ground polygon could not be triangulated; the cut keeps its last mesh");
    return;
  }
  // 2D (x, y) lies on the ground plane as world (x, z), in the cut ground's own space.
  auto mesh = std::make_shared<Mesh>();
  mesh->vertices.reserve(flat.vertices.size());
  for (const Vector2& v : flat.vertices) mesh->vertices.push_back({v.x, 0.0f, v.y});
  mesh->indices.assign(flat.indices.begin(), flat.indices.end());

  // Contacts are dropped only where the opening was or is now.
  Bounds region{};
  const std::vector<Vector2> hole = ground->GetPath(1);
  for (std::size_t i = 0; i < hole.size(); ++i) {
    const Bounds point = Bounds::FromCenterSize(cut->transform().TransformPoint({hole[i].x, 0.0f, hole[i].y}), {});
    if (i == 0)
      region = point;
    else
      region.Encapsulate(point);
  }
  region.extents = region.extents + Vector3{0.3f, 1.0f, 0.3f};
  Bounds dropped = region;
  if (hasRegion_) dropped.Encapsulate(holeRegion_);
  holeRegion_ = region;
  hasRegion_ = true;

  GenaratedMesh = mesh;
  cut->SetSharedMesh(std::move(mesh), &dropped);
  ++rebuilds_;
}

float GroundCutter::OpeningRadius() const {
  const Polygon2D* outline = _2DHole.Get();
  if (!outline || outline->paths().empty()) return 0.0f;
  float reach = 0.0f;
  for (const Vector2& point : outline->paths()[0]) reach = std::max(reach, point.Magnitude());
  const Vector3 scale = transform().localScale();
  return reach * std::max(std::fabs(scale.x), std::fabs(scale.y)) * std::fabs(initialScale);
}

std::optional<Rect> GroundCutter::CentreArea() const {
  const Polygon2D* ground = _2DGround.Get();
  if (!ground || ground->paths().empty() || ground->paths()[0].empty()) return std::nullopt;
  // The outline's 2D (x, y) is the ground plane's (x, z), as the cut lays it (MakeHole3D).
  Vector2 lo = ground->paths()[0][0], hi = lo;
  for (const Vector2& point : ground->paths()[0]) {
    lo = {std::min(lo.x, point.x), std::min(lo.y, point.y)};
    hi = {std::max(hi.x, point.x), std::max(hi.y, point.y)};
  }
  if (!std::isfinite(lo.x) || !std::isfinite(lo.y) || !std::isfinite(hi.x) || !std::isfinite(hi.y)) return std::nullopt;
  const float r = OpeningRadius();
  const auto shrink = [r](float& a, float& b) {
    if (b - a >= 2.0f * r) {
      a += r;
      b -= r;
    } else {
      a = b = (a + b) * 0.5f;
    }
  };
  shrink(lo.x, hi.x);
  shrink(lo.y, hi.y);
  return Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
}

void GroundCutter::OnTriggerEnter(Collider& other) {
  PhysicsWorld& physics = world().Service<PhysicsWorld>();
  if (MeshCollider* solid = _ground.Get()) physics.IgnoreCollision(other, *solid, true);
  if (MeshCollider* cut = GenaratedMeshColider.Get()) physics.IgnoreCollision(other, *cut, false);

  if (other.CompareTag("Player")) KnockOver(other);
}

void GroundCutter::KnockOver(Collider& root) {
  Ref<CrowdMember> member = root.gameObject().GetComponent<CrowdMember>();
  // One still in the air (the hop of getting up) would go limp there, where its ground check
  // never finds ground again: it is knocked over once it has landed.
  if (!member || member->bIsRagdoll || !member->IsGrounded()) return;
  if (Transform* fallMarker = member->transform().GetChild(1)) fallMarker->gameObject().SetActive(true);
  member->ToggleRagDoll(false);
  // Run by the hole, so that it outlives a member that is swallowed meanwhile.
  StartSequence(*this, CrowdMember::GetBackUp(member));
  if (!member) return;
  Transform& t = member->transform();
  t.SetPosition(Vector3::MoveTowards(t.position(), transform().position(), worldTime().deltaTime * 0.5f));
}

void GroundCutter::OnTriggerStay(Collider& other) {
  if (other.CompareTag("Player")) KnockOver(other);
  UiManager* ui = UiManager::instance.Get();
  if (!ui || !ui->isMagnet) return;
  const Vector3 hole = transform().position();
  if (other.CompareTag("NPC")) {
    Transform* member = other.transform().parent();
    if (!member) return;
    if (Vector3::Distance(member->position(), hole) >= 0.1f)
      DoMove(*member, hole, 1.0f);
    else
      DoMoveY(*member, hole.y - 3.0f, 1.0f);
  } else if (other.CompareTag("GOLD")) {
    Transform& gold = other.transform();
    const float step = worldTime().deltaTime * (Vector3::Distance(gold.position(), hole) < 1.0f ? 1.0f : 0.001f);
    gold.SetPosition(Vector3::MoveTowards(gold.position(), hole, step));
  }
}

void GroundCutter::OnTriggerExit(Collider& other) {
  PhysicsWorld& physics = world().Service<PhysicsWorld>();
  if (MeshCollider* solid = _ground.Get()) physics.IgnoreCollision(other, *solid, false);
  if (MeshCollider* cut = GenaratedMeshColider.Get()) physics.IgnoreCollision(other, *cut, true);
}

void GroundCutter::Reflect(Reflector<GroundCutter>& r) {
  r.Field("_2DHole", &GroundCutter::_2DHole)
      .Field("_2DGround", &GroundCutter::_2DGround)
      .Field("_ground", &GroundCutter::_ground)
      .Field("GenaratedMeshColider", &GroundCutter::GenaratedMeshColider)
      .Field("initialScale", &GroundCutter::initialScale);
}

bool GroundCutter::CheckContent(ContentCheck& check) const {
  // The outline is cut out of the ground in every step the hole moves: its cost grows with the
  // points (the shipped one has 48).
  constexpr std::size_t kMaxOutlinePoints = 1024;
  if (!check.Set(_2DHole, "_2DHole", "the hole outline's Polygon2D") ||
      !check.Set(_2DGround, "_2DGround", "the ground outline's Polygon2D") ||
      !check.Set(_ground, "_ground", "the solid ground's MeshCollider") ||
      !check.Set(GenaratedMeshColider, "GenaratedMeshColider", "the cut ground's MeshCollider") ||
      !check.Positive(initialScale, 100.0f, "initialScale", "an outline scale"))
    return false;
  const auto& hole = _2DHole->paths();
  const std::size_t points = hole.empty() ? 0 : hole[0].size();
  if (!check.Expect(points >= 3 && points <= kMaxOutlinePoints, "_2DHole",
                    "a hole outline (path 0) of 3 to " + std::to_string(kMaxOutlinePoints) + " points, got " +
                        std::to_string(points)))
    return false;
  const auto& ground = _2DGround->paths();
  if (!check.Expect(!ground.empty() && ground[0].size() >= 3, "_2DGround",
                    "a ground outline (path 0) of 3 points or more"))
    return false;
  // The catchment moves what enters it onto the cut ground; below or above the ground it
  // catches nothing.
  const Collider* catchment = gameObject().GetComponent<Collider>();
  if (!check.Expect(catchment && catchment->isTrigger, "", "a trigger collider on the hole (its catchment)"))
    return false;
  const float height = transform().position().y - _ground->transform().position().y;
  if (!check.Expect(std::abs(height) <= 0.05f, "",
                    "the hole on the solid ground's plane, got " + ContentNumber(height) + " above it"))
    return false;
  const SwallowTrigger* swallow = gameObject().GetComponentInChildren<SwallowTrigger>(true);
  const Collider* trigger = swallow ? swallow->gameObject().GetComponent<Collider>() : nullptr;
  // Nothing else swallows: without it the crowd falls through the opening and the match waits.
  return check.Expect(
      trigger && trigger->isTrigger, "",
      "the hole's swallow trigger among its children: a KillCounter on an object with a trigger "
      "collider" +
          std::string(swallow ? "; \"" + swallow->gameObject().name() + "\" has no trigger collider" : ""));
}

}  // namespace sk
