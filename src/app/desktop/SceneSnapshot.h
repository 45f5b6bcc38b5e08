#pragma once

#include <vector>

#include "platform/core/Mesh.h"
#include "platform/core/math/Bounds.h"
#include "platform/core/math/Color.h"
#include "platform/core/math/Matrix4x4.h"
#include "platform/core/math/Vector3.h"

namespace sk {
class GameObject;
class World;
}  // namespace sk

namespace sk::desktop {

// One solid in the picture: a unit shape placed by `model`.
struct ShapeInstance {
  Matrix4x4 model;
  Color color;
  float shaft = 0.0f;  // capsules only: half the straight part's length, in radii
};

// Unit shapes: a cube of side 1, a sphere of radius 1, a cylinder of radius 1 and height 1
// along y (centred), a flat disc of radius 1 facing up, and a capsule of radius 1 along y whose
// straight part the instance gives. A capsule is one shape, not a cylinder and two spheres,
// so that the halves of the spheres hidden inside the cylinder cost nothing.
enum class Shape { Cube, Sphere, Cylinder, Disc, Capsule, kCount };

// Everything one frame draws, read from the scene without touching it; no GL in here, so the
// reading can be tested and measured on its own. Rebuilt each frame into the same storage.
struct SceneSnapshot {
  bool hasView = false;
  Matrix4x4 view;        // world to camera
  Matrix4x4 projection;  // camera to clip
  Vector3 eye;

  MeshPtr ground;  // the cut ground, in world space through groundModel
  Matrix4x4 groundModel;
  Bounds groundBounds;  // world-space box of the map's surface, for the surround and the edge
  bool hasHole = false;
  Vector3 holeCentre;
  float holeRadius = 0.0f;  // of the opening

  std::vector<ShapeInstance> shapes[static_cast<int>(Shape::kCount)];
  std::vector<ShapeInstance> shadows;  // discs, drawn blended over the ground
  struct Sprite {
    Vector3 position;
    float size;
    Color color;
  };
  std::vector<Sprite> particles;

  int crowdMembers = 0;            // drawn this frame
  std::vector<Vector3> crowdFeet;  // where each of them stands (its root), world space
  void Clear();
  std::vector<ShapeInstance>& Of(Shape shape) { return shapes[static_cast<int>(shape)]; }
  const std::vector<ShapeInstance>& Of(Shape shape) const { return shapes[static_cast<int>(shape)]; }
};

// Reads the frame: the main camera's pose and lens (aspect from its pixel size), the ground, the
// hole, crowd members from their bones (posed while animated), the boss, bonus pieces and gold,
// shadows and live particles. `seconds` drives looks only (spinning gold, poses).
void CollectScene(const World& world, float seconds, SceneSnapshot& out);

// One crowd member alone, its root placed by `place` instead of where it stands, posed by the
// state its animator plays: a figure shown in the interface. Leaves the view to the caller.
void CollectFigure(const GameObject& member, float seconds, const Matrix4x4& place, SceneSnapshot& out);

}  // namespace sk::desktop
