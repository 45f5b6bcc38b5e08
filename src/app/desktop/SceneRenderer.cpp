/*
 * Draws the 3D scene with instanced meshes: a unit shape is uploaded once, and a draw call repeats
 * it with a matrix and a colour per instance. Init has to succeed first, since it builds the
 * shaders and meshes that drawing uses. Draw fills the snapshot from the world, then paints the
 * opaque parts before the blended shadows and particles. DrawSolids takes a caller's snapshot
 * instead and paints only its solid shapes. The lit program's uMode and the GL depth, cull and
 * blend settings carry over between calls, so the order of steps matters.
 */
#include "app/desktop/SceneRenderer.h"

#include <cmath>

#include "platform/core/World.h"

namespace sk::desktop {

namespace {

constexpr float kPi = 3.14159265f;
constexpr Color kGroundColor{0.62f, 0.80f, 0.45f, 1.0f};
constexpr Color kSurroundColor{0.38f, 0.60f, 0.36f, 1.0f};
constexpr Color kEdgeColor{0.50f, 0.45f, 0.40f, 1.0f};
constexpr Color kPitColor{0.16f, 0.10f, 0.26f, 1.0f};
constexpr Color kRimColor{0.10f, 0.08f, 0.16f, 1.0f};
constexpr float kFog[3] = {0.55f, 0.78f, 0.93f};  // the sky, which the far ground fades into

// Locations 0 and 1 advance per vertex, 2 to 7 per instance; they must agree with the attributes
// set in Build. The model matrix arrives as four columns because a vertex attribute holds at most
// four floats.
constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
layout(location = 7) in float aShaft;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  // Zero for every shape but the capsule, whose halves lie either side of y = 0.
  vec3 local = aPosition + vec3(0.0, sign(aPosition.y) * aShaft, 0.0);
  vec4 world = model * vec4(local, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(model) * aNormal;
  vColor = aColor;
  gl_Position = uViewProjection * world;
}
)";

// Mode 2 returns before lighting and fog, so its colour reaches the screen unchanged. In the other
// modes, a point at y = -0.25 is scaled by 0.55 × 0.7 = 0.385, and below about -0.56 it is black
// before fog. Fog starts 30 units from the eye, is 0.5 at 65 and stops at 0.8. On the ground, a
// hole of radius 1 darkens its edge to 0.6, fading out over 0.3 units.
constexpr const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
uniform vec3 uLight;   // towards the light
uniform vec3 uEye;
uniform vec3 uFog;
uniform vec3 uHole;    // x, z, radius of the opening; radius 0 without a hole
uniform int uMode;     // 0 lit, 1 ground (lit, tiled, shaded at the opening), 2 unlit
out vec4 fragColor;
void main() {
  vec3 base = vColor.rgb;
  if (uMode == 2) {
    fragColor = vColor;
    return;
  }
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  if (uMode == 1) {
    float tile = mod(floor(vWorld.x) + floor(vWorld.z), 2.0);
    base *= 0.94 + 0.06 * tile;
    if (uHole.z > 0.0) {
      float edge = length(vWorld.xz - uHole.xy) - uHole.z;
      base *= mix(0.6, 1.0, smoothstep(0.0, 0.25 * uHole.z + 0.05, edge));
    }
  }
  float diffuse = max(dot(n, uLight), 0.0);
  float sky = 0.5 + 0.5 * n.y;
  vec3 color = base * (0.22 + 0.30 * sky + 0.62 * diffuse);
  // Below the ground it goes dark: the pit and whatever is falling into it.
  if (vWorld.y < -0.002) color *= clamp(1.0 + vWorld.y * 1.8, 0.0, 1.0) * 0.7;
  float fog = clamp((length(vWorld - uEye) - 30.0) / 70.0, 0.0, 0.8);
  fragColor = vec4(mix(color, uFog, fog), vColor.a);
}
)";

// The corner offset is added after the view transform, so the quad always faces the camera.
// Corners run from -1 to 1, hence the 0.5 that makes the size a full width.
constexpr const char* kSpriteVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uView;
uniform mat4 uProjection;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vec4 centre = uView * vec4(aCentreSize.xyz, 1.0);
  centre.xy += aCorner * aCentreSize.w * 0.5;
  vCorner = aCorner;
  vColor = aColor;
  gl_Position = uProjection * centre;
}
)";

// Alpha is full up to 0.2 of the half width and zero from 1.0 on, so the quad's corners, at about
// 1.41, never show and the sprite looks round.
constexpr const char* kSpriteFragment = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float fade = 1.0 - smoothstep(0.2, 1.0, length(vCorner));
  fragColor = vec4(vColor.rgb, vColor.a * fade);
}
)";

// Appends a cube of side 1 centred on the origin. Faces do not share vertices: each has four of
// its own, 24 in all, so that the normals stay flat.
void Cube(std::vector<float>& v, std::vector<std::uint32_t>& idx) {
  for (int axis = 0; axis < 3; ++axis)
    for (float sign : {-1.0f, 1.0f}) {
      // Six floats make a vertex, so this is the index of the next one; it lets several shapes be
      // appended to the same arrays.
      const auto base = static_cast<std::uint32_t>(v.size() / 6);
      float n[3] = {0, 0, 0};
      n[axis] = sign;
      // The two axes that span the face, in cyclic order. The corners walk round it the same way
      // for both signs, which looks reversed from the opposite side; the index order below makes
      // up for that.
      const int u = (axis + 1) % 3, w = (axis + 2) % 3;
      for (int corner = 0; corner < 4; ++corner) {
        float p[3];
        p[axis] = 0.5f * sign;
        p[u] = (corner == 1 || corner == 2) ? 0.5f : -0.5f;
        p[w] = (corner >= 2) ? 0.5f : -0.5f;
        v.insert(v.end(), {p[0], p[1], p[2], n[0], n[1], n[2]});
      }
      // Every face wound the same way seen from outside, so that back faces can be culled.
      if (sign > 0.0f)
        idx.insert(idx.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
      else
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

// A surface of revolution about y through `rings` (radius, height and the profile's normal),
// from the top down; rings of radius 0 close it with a fan, not a band of slivers.
struct Ring3 {
  // nr is the part of the normal that points away from the axis, which Lathe turns with the angle;
  // ny is the vertical part and stays as it is.
  float radius, y, nr, ny;
};
// Each ring gets slices + 1 vertices, the last at the same place as the first, so a band can join
// j to j + 1 without wrapping.
void Lathe(std::vector<float>& v, std::vector<std::uint32_t>& idx, int slices, const std::vector<Ring3>& rings) {
  const auto base = static_cast<std::uint32_t>(v.size() / 6);
  for (const Ring3& ring : rings)
    for (int j = 0; j <= slices; ++j) {
      const float theta = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(slices);
      const float c = std::cos(theta), s = std::sin(theta);
      v.insert(v.end(), {ring.radius * c, ring.y, ring.radius * s, ring.nr * c, ring.ny, ring.nr * s});
    }
  for (std::size_t i = 0; i + 1 < rings.size(); ++i)
    for (int j = 0; j < slices; ++j) {
      // a lies on the upper ring and b straight below it. With 12 slices a ring has 13 vertices,
      // so for i = 1, j = 0 these are base + 13 and base + 26.
      const auto a =
          base + static_cast<std::uint32_t>(i * static_cast<std::size_t>(slices + 1) + static_cast<std::size_t>(j));
      const auto b = a + static_cast<std::uint32_t>(slices + 1);
      // The first triangle has its edge on the upper ring and the second on the lower one, so the
      // one whose edge would shrink to a point is left out at a pole.
      if (rings[i].radius > 0.0f) idx.insert(idx.end(), {a, b, a + 1});
      if (rings[i + 1].radius > 0.0f) idx.insert(idx.end(), {a + 1, b, b + 1});
    }
}

// The profile of a unit sphere in `stacks` steps from pole to pole; `split` moves the upper half
// up and the lower half down by that much, with the equator ring doubled, for a capsule.
std::vector<Ring3> SphereProfile(int stacks, float split = -1.0f) {
  std::vector<Ring3> rings;
  for (int i = 0; i <= stacks; ++i) {
    const float phi = kPi * static_cast<float>(i) / static_cast<float>(stacks);
    // The poles are set to exactly 0, since the sine of a rounded pi is not, and Lathe compares
    // the radius with 0.
    const float r = i == 0 || i == stacks ? 0.0f : std::sin(phi), y = std::cos(phi);
    // Only an even number of stacks has a ring here. The capsule's 6 stacks meet it at i = 3 and
    // give 8 rings instead of 7.
    const bool equator = 2 * i == stacks;
    if (split >= 0.0f && equator) {
      // Both copies keep the same horizontal normal, so the wall stretched between them is shaded
      // as a straight side.
      rings.push_back({r, y + split, r, y});
      rings.push_back({r, y - split, r, y});
    } else {
      // A negative split means a plain sphere and leaves the heights alone.
      rings.push_back({r, y + (split >= 0.0f ? (2 * i < stacks ? split : -split) : 0.0f), r, y});
    }
  }
  return rings;
}

// Side of a cylinder of radius 1 from y0 to y1; normals outward (sign 1) or inward (-1).
void Tube(std::vector<float>& v, std::vector<std::uint32_t>& idx, int slices, float y0, float y1, float sign) {
  // Columns are stored as pairs, y0 then y1. The sign changes the normals only; the winding is the
  // same for both.
  const auto base = static_cast<std::uint32_t>(v.size() / 6);
  for (int j = 0; j <= slices; ++j) {
    const float theta = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(slices);
    const float x = std::cos(theta), z = std::sin(theta);
    v.insert(v.end(), {x, y0, z, sign * x, 0.0f, sign * z});
    v.insert(v.end(), {x, y1, z, sign * x, 0.0f, sign * z});
  }
  for (int j = 0; j < slices; ++j) {
    const auto a = base + static_cast<std::uint32_t>(2 * j);
    idx.insert(idx.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
  }
}

// A flat ring (or disc, inner 0) at height y, facing up (or down with ny -1).
void Ring(std::vector<float>& v, std::vector<std::uint32_t>& idx, int slices, float inner, float outer, float y,
          float ny) {
  const auto base = static_cast<std::uint32_t>(v.size() / 6);
  for (int j = 0; j <= slices; ++j) {
    const float theta = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(slices);
    const float x = std::cos(theta), z = std::sin(theta);
    v.insert(v.end(), {inner * x, y, inner * z, 0.0f, ny, 0.0f});
    v.insert(v.end(), {outer * x, y, outer * z, 0.0f, ny, 0.0f});
  }
  for (int j = 0; j < slices; ++j) {
    const auto a = base + static_cast<std::uint32_t>(2 * j);
    // With inner 0 the points a and a + 2 coincide, so the first triangle has no area and the
    // second alone fills the slice.
    idx.insert(idx.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
  }
}

std::vector<SceneRenderer::Vertex> ToVertices(const std::vector<float>& flat) {
  std::vector<SceneRenderer::Vertex> out(flat.size() / 6);
  for (std::size_t i = 0; i < out.size(); ++i)
    for (int k = 0; k < 3; ++k) {
      out[i].position[k] = flat[i * 6 + k];
      out[i].normal[k] = flat[i * 6 + 3 + k];
    }
  return out;
}

// Points from the surface towards the light, at unit length because the shader uses its dot
// product with the normal directly as brightness.
Vector3 LightDirection() { return Vector3{-0.35f, 0.85f, -0.4f}.Normalized(); }

}  // namespace

SceneRenderer::SceneRenderer() = default;
SceneRenderer::~SceneRenderer() = default;

// Makes the GL objects on the first call and reuses them later, which lets the ground be rebuilt
// in place. The order is strict: an attribute remembers the array buffer bound when it is set, and
// the vertex array remembers the index buffer bound while it is bound itself.
void SceneRenderer::Build(UnitMesh& mesh, const std::vector<Vertex>& vertices,
                          const std::vector<std::uint32_t>& indices, GLenum usage) {
  if (!mesh.vao.id()) {
    mesh.vao = gl::VertexArray::Create();
    mesh.vertices = gl::Buffer::Create();
    mesh.indices = gl::Buffer::Create();
    mesh.instances = gl::Buffer::Create();
  }
  mesh.vao.Bind();
  mesh.vertices.Upload(GL_ARRAY_BUFFER, vertices.data(), vertices.size() * sizeof(Vertex), usage);
  gl::VertexArray::Attribute(0, 3, sizeof(Vertex), offsetof(Vertex, position));
  gl::VertexArray::Attribute(1, 3, sizeof(Vertex), offsetof(Vertex, normal));
  mesh.indices.Upload(GL_ELEMENT_ARRAY_BUFFER, indices.data(), indices.size() * sizeof(std::uint32_t), usage);
  // No data yet, DrawInstances supplies it; the call is here so that the attributes below refer to
  // the instance buffer.
  mesh.instances.Upload(GL_ARRAY_BUFFER, nullptr, 0);
  // The matrix takes locations 2 to 5, its columns 16 bytes apart: column 2 goes to location 4 at
  // offset 32. The final 1 advances the attribute once per instance.
  for (GLuint column = 0; column < 4; ++column)
    gl::VertexArray::Attribute(2 + column, 4, sizeof(ShapeInstance), offsetof(ShapeInstance, model) + column * 16, 1);
  gl::VertexArray::Attribute(6, 4, sizeof(ShapeInstance), offsetof(ShapeInstance, color), 1);
  gl::VertexArray::Attribute(7, 1, sizeof(ShapeInstance), offsetof(ShapeInstance, shaft), 1);
  gl::BindVertexArray(0);
  mesh.indexCount = static_cast<GLsizei>(indices.size());
}

// Returns an empty string on success, otherwise what failed. A shader error returns before any
// mesh is built. It needs a current GL context.
std::string SceneRenderer::Init(bool gles) {
  auto lit = gl::ShaderProgram::Build(kLitVertex, kLitFragment, gles);
  if (auto* error = std::get_if<std::string>(&lit)) return "scene shader: " + *error;
  lit_ = std::move(std::get<gl::ShaderProgram>(lit));
  auto sprites = gl::ShaderProgram::Build(kSpriteVertex, kSpriteFragment, gles);
  if (auto* error = std::get_if<std::string>(&sprites)) return "particle shader: " + *error;
  sprites_ = std::move(std::get<gl::ShaderProgram>(sprites));

  struct Made {
    std::vector<float> v;
    std::vector<std::uint32_t> i;
  };
  Made cube, sphere, capsule, cylinder, disc, tube, ring;
  Cube(cube.v, cube.i);
  // Crowd members are a few pixels across: coarse rounds look the same and cost a fraction.
  Lathe(sphere.v, sphere.i, 12, SphereProfile(8));
  // The halves sit a hair apart so that the shader can tell them by the sign of y and pull them
  // apart by each instance's shaft.
  Lathe(capsule.v, capsule.i, 10, SphereProfile(6, 1e-3f));
  // The side and both caps go into one mesh. The side has 19 columns of 2 vertices, so the top
  // cap's indices start at 38 and the bottom's at 76.
  Tube(cylinder.v, cylinder.i, 18, -0.5f, 0.5f, 1.0f);
  Ring(cylinder.v, cylinder.i, 18, 0.0f, 1.0f, 0.5f, 1.0f);
  Ring(cylinder.v, cylinder.i, 18, 0.0f, 1.0f, -0.5f, -1.0f);
  Ring(disc.v, disc.i, 20, 0.0f, 1.0f, 0.0f, 1.0f);
  // Reaches from the ground down to -1, so the vertical scale given in Draw is the pit's depth.
  Tube(tube.v, tube.i, 48, -1.0f, 0.0f, -1.0f);
  Ring(tube.v, tube.i, 48, 0.0f, 1.0f, -1.0f, 1.0f);  // the bottom
  Ring(ring.v, ring.i, 64, 1.0f, 1.08f, 0.0f, 1.0f);
  Build(units_[static_cast<int>(Shape::Cube)], ToVertices(cube.v), cube.i);
  Build(units_[static_cast<int>(Shape::Sphere)], ToVertices(sphere.v), sphere.i);
  Build(units_[static_cast<int>(Shape::Cylinder)], ToVertices(cylinder.v), cylinder.i);
  Build(units_[static_cast<int>(Shape::Capsule)], ToVertices(capsule.v), capsule.i);
  Build(units_[static_cast<int>(Shape::Disc)], ToVertices(disc.v), disc.i);
  Build(tube_, ToVertices(tube.v), tube.i);
  Build(ring_, ToVertices(ring.v), ring.i);

  // Particles: one quad of corners, then per particle centre, size and colour.
  const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
  spriteVao_ = gl::VertexArray::Create();
  spriteCorners_ = gl::Buffer::Create();
  spriteInstances_ = gl::Buffer::Create();
  spriteVao_.Bind();
  spriteCorners_.Upload(GL_ARRAY_BUFFER, corners, sizeof(corners), GL_STATIC_DRAW);
  gl::VertexArray::Attribute(0, 2, 2 * sizeof(float), 0);
  spriteInstances_.Upload(GL_ARRAY_BUFFER, nullptr, 0);
  // A record is eight floats: position and size first, then the colour 16 bytes in. DrawParticles
  // has to write them in this order.
  gl::VertexArray::Attribute(1, 4, 8 * sizeof(float), 0, 1);
  gl::VertexArray::Attribute(2, 4, 8 * sizeof(float), 4 * sizeof(float), 1);
  gl::BindVertexArray(0);
  return "";
}

// The caller chooses the program and uMode beforehand. Instances are uploaded anew on each call,
// so one mesh can serve several draws in a frame, as the cube does for the surroundings and the
// scene's own cubes.
void SceneRenderer::DrawInstances(UnitMesh& mesh, const std::vector<ShapeInstance>& instances) {
  if (instances.empty() || mesh.indexCount == 0) return;
  mesh.instances.Upload(GL_ARRAY_BUFFER, instances.data(), instances.size() * sizeof(ShapeInstance));
  mesh.vao.Bind();
  gl::DrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(instances.size()));
}

void SceneRenderer::UploadGround() {
  // Compares which mesh it is, not its contents: a cut shows up only when the snapshot brings a
  // different mesh object.
  if (snapshot_.ground == uploadedGround_) return;
  uploadedGround_ = snapshot_.ground;
  if (!uploadedGround_) return;
  const Mesh& mesh = *uploadedGround_;
  std::vector<Vertex> vertices(mesh.vertices.size());
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    // The normals are set straight up rather than computed, so the ground is lit as a flat
    // surface.
    vertices[i] = {{mesh.vertices[i].x, mesh.vertices[i].y, mesh.vertices[i].z}, {0.0f, 1.0f, 0.0f}};
  }
  Build(ground_, vertices, mesh.indices, GL_DYNAMIC_DRAW);
}

void SceneRenderer::AddSurroundings() {
  // Beyond the map's edge, the solid ground a step lower, and a kerb along the edge.
  scratch_.clear();
  // The list is already empty at this point, so without a ground the later draw does nothing.
  if (!snapshot_.ground) return;
  const Vector3 lo = snapshot_.groundBounds.Min(), hi = snapshot_.groundBounds.Max();
  const float top = lo.y - 0.15f, far = 150.0f, thick = 1.0f;
  const float cx = (lo.x + hi.x) * 0.5f, sx = hi.x - lo.x;
  const auto slab = [&](Vector3 centre, Vector3 size, Color color) {
    scratch_.push_back({Matrix4x4::TRS(centre, Quaternion::Identity(), size), color});
  };
  // The strips along z also cover the corners, and the two along x fill only the map's own depth,
  // so they do not overlap. A map 20 wide gets strips 320 wide. Centres lie half a thickness below
  // top, which puts the upper faces at top.
  slab({cx, top - thick * 0.5f, hi.z + far * 0.5f}, {sx + 2.0f * far, thick, far}, kSurroundColor);
  slab({cx, top - thick * 0.5f, lo.z - far * 0.5f}, {sx + 2.0f * far, thick, far}, kSurroundColor);
  slab({hi.x + far * 0.5f, top - thick * 0.5f, (lo.z + hi.z) * 0.5f}, {far, thick, hi.z - lo.z}, kSurroundColor);
  slab({lo.x - far * 0.5f, top - thick * 0.5f, (lo.z + hi.z) * 0.5f}, {far, thick, hi.z - lo.z}, kSurroundColor);
  // The kerb stands on the lower ground and rises 0.04 above the map's highest point. For a flat
  // map at y = 0, top is -0.15, h is 0.19 and the kerb ends at 0.04.
  const float kerb = 0.12f, h = hi.y - top + 0.04f, y = top + h * 0.5f;
  slab({cx, y, hi.z + kerb * 0.5f}, {sx + 2.0f * kerb, h, kerb}, kEdgeColor);
  slab({cx, y, lo.z - kerb * 0.5f}, {sx + 2.0f * kerb, h, kerb}, kEdgeColor);
  slab({hi.x + kerb * 0.5f, y, (lo.z + hi.z) * 0.5f}, {kerb, h, hi.z - lo.z}, kEdgeColor);
  slab({lo.x - kerb * 0.5f, y, (lo.z + hi.z) * 0.5f}, {kerb, h, hi.z - lo.z}, kEdgeColor);
}

// Sets the whole depth, cull and blend state instead of relying on what was drawn before.
void SceneRenderer::UseLit(const SceneSnapshot& snapshot) {
  const Matrix4x4 viewProjection = snapshot.projection * snapshot.view;
  const Vector3 light = LightDirection();
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LEQUAL);
  gl::DepthMask(GL_TRUE);
  gl::Disable(GL_CULL_FACE);
  gl::Disable(GL_BLEND);
  lit_.Use();
  gl::UniformMatrix4fv(lit_.Uniform("uViewProjection"), 1, GL_FALSE, viewProjection.m);
  gl::Uniform3f(lit_.Uniform("uLight"), light.x, light.y, light.z);
  gl::Uniform3f(lit_.Uniform("uEye"), snapshot.eye.x, snapshot.eye.y, snapshot.eye.z);
  gl::Uniform3f(lit_.Uniform("uFog"), kFog[0], kFog[1], kFog[2]);
  // Radius 0 switches off the shader's darkening around the opening.
  const float holeRadius = snapshot.hasHole ? snapshot.holeRadius : 0.0f;
  gl::Uniform3f(lit_.Uniform("uHole"), snapshot.holeCentre.x, snapshot.holeCentre.z, holeRadius);
  // A uniform keeps its value in the program, and Draw ends in mode 2, so the next frame would
  // start unlit without this.
  gl::Uniform1i(lit_.Uniform("uMode"), 0);
}

// Expects UseLit to have run. Culling is off again on return, which Draw's later steps count on.
void SceneRenderer::DrawShapes(const SceneSnapshot& snapshot) {
  // The closed shapes lose their back halves before they are binned; the cylinder's side and
  // bottom are wound the other way and the disc is seen from both sides, so those two are not culled.
  gl::Enable(GL_CULL_FACE);
  gl::CullFace(GL_BACK);
  for (Shape closed : {Shape::Cube, Shape::Sphere, Shape::Capsule})
    DrawInstances(units_[static_cast<int>(closed)], snapshot.Of(closed));
  gl::Disable(GL_CULL_FACE);
  for (Shape open : {Shape::Cylinder, Shape::Disc}) DrawInstances(units_[static_cast<int>(open)], snapshot.Of(open));
}

// Draws no ground, pit, shadows or particles and leaves the viewport to the caller. Without a view
// it changes nothing.
void SceneRenderer::DrawSolids(const SceneSnapshot& snapshot) {
  if (!snapshot.hasView) return;
  UseLit(snapshot);
  DrawShapes(snapshot);
  gl::BindVertexArray(0);
}

void SceneRenderer::Draw(const DrawContext& context) {
  CollectScene(context.world, static_cast<float>(context.realSeconds), snapshot_);
  // Without a camera it leaves before any GL state is touched.
  if (!snapshot_.hasView) return;
  UseLit(snapshot_);
  const float holeRadius = snapshot_.hasHole ? snapshot_.holeRadius : 0.0f;
  const GLint mode = lit_.Uniform("uMode");

  // The ground, from the cut mesh itself.
  UploadGround();
  if (uploadedGround_) {
    gl::Uniform1i(mode, 1);
    DrawInstances(ground_, {{snapshot_.groundModel, kGroundColor}});
  }
  gl::Uniform1i(mode, 0);
  AddSurroundings();
  DrawInstances(units_[static_cast<int>(Shape::Cube)], scratch_);

  // The pit under the opening: a dark shaft a little wider than the opening (its top hides
  // under the ground), then the rim drawn on the ground around it.
  if (snapshot_.hasHole && holeRadius > 0.0f) {
    // Only x and z follow the hole; the heights are fixed for a ground at y = 0. A hole of radius
    // 2 gets a shaft of radius 2.04, 2.5 deep, and a rim from 1.96 to about 2.12, raised by 0.003
    // so that it does not flicker against the ground.
    const Vector3 c = snapshot_.holeCentre;
    const float r = holeRadius * 1.02f;
    DrawInstances(tube_, {{Matrix4x4::TRS({c.x, 0.0f, c.z}, Quaternion::Identity(), {r, 2.5f, r}), kPitColor}});
    gl::Uniform1i(mode, 2);
    DrawInstances(
        ring_,
        {{Matrix4x4::TRS({c.x, 0.003f, c.z}, Quaternion::Identity(), {holeRadius * 0.98f, 1.0f, holeRadius * 0.98f}),
          kRimColor}});
    // Back to lit, or the shapes below would be drawn in flat colour.
    gl::Uniform1i(mode, 0);
  }

  DrawShapes(snapshot_);

  // Blended: shadows on the ground, then particles; neither writes depth.
  gl::Enable(GL_BLEND);
  // Alpha has factors of its own so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 0.5
  // = 1, where the colour factors would give 0.75.
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // The depth test stays on, so solids still hide what is behind them, but overlapping sprites
  // cannot cut each other out.
  gl::DepthMask(GL_FALSE);
  gl::Uniform1i(mode, 2);
  DrawInstances(units_[static_cast<int>(Shape::Disc)], snapshot_.shadows);
  DrawParticles(context);
  // Clearing the depth buffer obeys this mask too, so left off it would make the next depth clear
  // do nothing.
  gl::DepthMask(GL_TRUE);
  gl::BindVertexArray(0);
}

// Relies on the blending and depth mask set by Draw, and comes last there because it switches to
// the sprite program. Particles are drawn in snapshot order, not sorted by distance.
void SceneRenderer::DrawParticles(const DrawContext&) {
  if (snapshot_.particles.empty()) return;
  // Clearing keeps the vector's capacity, so later frames can refill it without allocating.
  spriteData_.clear();
  for (const SceneSnapshot::Sprite& p : snapshot_.particles)
    spriteData_.insert(spriteData_.end(),
                       {p.position.x, p.position.y, p.position.z, p.size, p.color.r, p.color.g, p.color.b, p.color.a});
  sprites_.Use();
  gl::UniformMatrix4fv(sprites_.Uniform("uView"), 1, GL_FALSE, snapshot_.view.m);
  gl::UniformMatrix4fv(sprites_.Uniform("uProjection"), 1, GL_FALSE, snapshot_.projection.m);
  spriteInstances_.Upload(GL_ARRAY_BUFFER, spriteData_.data(), spriteData_.size() * sizeof(float));
  spriteVao_.Bind();
  gl::DrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(snapshot_.particles.size()));
}

}  // namespace sk::desktop
