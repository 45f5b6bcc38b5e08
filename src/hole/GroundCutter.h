#pragma once

#include <optional>

#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Mesh.h"
#include "platform/core/Ref.h"
#include "platform/core/math/Rect.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Polygon2D.h"

namespace sk {

// Cuts the hole into the ground: the catchment trigger on the hole moves whatever enters it
// from the solid ground onto the generated ground, whose mesh is the ground polygon minus the
// hole outline, rebuilt in every physics step in which the hole moved or grew. Crowd members
// standing in it are knocked over.
class GroundCutter : public Behaviour {
 public:
  static inline Ref<GroundCutter> instance;
  Ref<Polygon2D> _2DHole;                  // the hole outline, path 0, in its own object's 2D space
  Ref<Polygon2D> _2DGround;                // path 0 the ground outline, path 1 the hole (written here)
  Ref<MeshCollider> _ground;               // the solid ground, "Ground"
  Ref<MeshCollider> GenaratedMeshColider;  // the cut ground
  float initialScale = 0.5f;               // 2D outline scale per unit of hole scale
  MeshPtr GenaratedMesh;                   // built last; the previous one is let go at once

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  void MakeHole2D();
  void MakeHole3D();

  // The opening's radius at the hole's present scale: the outline's farthest point, scaled as
  // the cut scales it.
  float OpeningRadius() const;
  // Where the hole's centre may go so that the whole opening stays on the ground: the ground
  // outline's bounds on the ground plane (x, z) shrunk by the opening's radius; a ground
  // narrower than the opening leaves only its middle. Nothing without a usable ground outline.
  std::optional<Rect> CentreArea() const;

  int RebuildCount() const { return rebuilds_; }

  static void Reflect(Reflector<GroundCutter>& r);
  // The outlines and grounds it cuts, a hole outline of a size the map can hold, and the
  // swallow trigger (a SwallowTrigger on a trigger collider) among the hole's children.
  bool CheckContent(ContentCheck& check) const;

 private:
  // A standing member on the ground in the catchment goes limp and gets its get-up routine.
  void KnockOver(Collider& root);
  // Cuts the outline at the hole's pose, unless it stands where the last cut was made.
  void CutAtTheHole();

  Bounds holeRegion_;  // where the opening was at the last rebuild, for dropping contacts
  bool hasRegion_ = false;
  Vector3 builtAt_;  // the hole's position and scale at the last rebuild
  Vector3 builtScale_;
  int rebuilds_ = 0;
};

}  // namespace sk
