#pragma once

#include <vector>

#include "app/desktop/DrawPass.h"
#include "app/desktop/SceneSnapshot.h"
#include "app/desktop/gl/ShaderProgram.h"

namespace sk::desktop {

// The 3D pass: the cut ground with a dark pit and a rim under its opening, the solid ground
// beyond the map's edge, every body from its colliders, shadows and particles, through the main
// camera's live pose and lens. Flat-lit colours; all solids go through a few instanced draws.
class SceneRenderer final : public DrawPass {
 public:
  SceneRenderer();
  ~SceneRenderer() override;

  std::string Init(bool gles) override;
  void Draw(const DrawContext& context) override;

  const SceneSnapshot& LastSnapshot() const { return snapshot_; }
  // Only the solids of `snapshot`, through its view, into the current viewport: a figure drawn
  // over the interface. Needs Init.
  void DrawSolids(const SceneSnapshot& snapshot);

 public:
  struct Vertex {
    float position[3];
    float normal[3];
  };

 private:
  struct UnitMesh {
    gl::VertexArray vao;
    gl::Buffer vertices;
    gl::Buffer indices;
    gl::Buffer instances;
    GLsizei indexCount = 0;
  };
  static void Build(UnitMesh& mesh, const std::vector<Vertex>& vertices, const std::vector<std::uint32_t>& indices,
                    GLenum usage = GL_STATIC_DRAW);
  void DrawInstances(UnitMesh& mesh, const std::vector<ShapeInstance>& instances);
  void UseLit(const SceneSnapshot& snapshot);  // the lit program with the snapshot's view and light
  void DrawShapes(const SceneSnapshot& snapshot);
  void UploadGround();
  void AddSurroundings();
  void DrawParticles(const DrawContext& context);

  gl::ShaderProgram lit_;
  gl::ShaderProgram sprites_;
  UnitMesh units_[static_cast<int>(Shape::kCount)];
  UnitMesh tube_;  // the pit's wall: an open cylinder from y 0 down to -1, facing inwards
  UnitMesh ring_;  // the rim: a flat ring from radius 1 to 1.08
  UnitMesh ground_;
  MeshPtr uploadedGround_;
  gl::VertexArray spriteVao_;
  gl::Buffer spriteCorners_;
  gl::Buffer spriteInstances_;
  SceneSnapshot snapshot_;
  std::vector<ShapeInstance> scratch_;
  std::vector<float> spriteData_;
};

}  // namespace sk::desktop
