#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/core/math/Vector2.h"

// The GLU tessellator type, without pulling GL headers into every includer.
struct GLUtesselator;

namespace sk {

// Triangles of a filled 2D area: three indices per triangle, each counter-clockwise.
struct Mesh2D {
  std::vector<Vector2> vertices;
  std::vector<std::int32_t> indices;

  int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
  void Clear() {
    vertices.clear();
    indices.clear();
  }
};

// Owns one GLU tessellator and its scratch storage. Not thread-safe: use one per thread
// (ThisThread) and never share an instance between threads.
class Tessellator {
 public:
  Tessellator();
  ~Tessellator();
  Tessellator(const Tessellator&) = delete;
  Tessellator& operator=(const Tessellator&) = delete;

  // The calling thread's own instance, made on first use and kept until the thread ends.
  static Tessellator& ThisThread();

  // False if GLU could not be set up (out of memory); every triangulation then fails.
  bool IsValid() const { return tess_ != nullptr; }

 private:
  friend bool TriangulateFilled(const std::vector<std::vector<Vector2>>& paths, Mesh2D& out, Tessellator& tess);

  // A point handed to GLU; GLU keeps the pointer until the polygon ends, hence the deque.
  struct Vertex {
    double coords[3];
    std::int32_t outIndex;  // index in the output mesh, -1 until a triangle uses it
  };

  static void OnBegin(unsigned type, void* self);
  static void OnEdgeFlag(unsigned char flag, void* self);
  static void OnVertex(void* vertex, void* self);
  static void OnCombine(const double coords[3], void* neighbours[4], const float weights[4], void** out, void* self);
  static void OnError(unsigned error, void* self);

  void AddContour(const std::vector<Vector2>& path, bool reverse);
  void TraceOutline(const std::vector<Vector2>& path);
  void EmitTriangle();

  GLUtesselator* tess_ = nullptr;
  std::deque<Vertex> vertices_;
  std::vector<std::vector<Vector2>> traced_;  // outlines of self-crossing holes, by TraceOutline
  std::vector<bool> crossing_;                // per path: traced instead of filled directly
  bool tracing_ = false;
  Mesh2D* out_ = nullptr;
  std::int32_t corners_[3] = {};
  int cornerCount_ = 0;
  unsigned error_ = 0;
  bool busy_ = false;
};

// Fills path 0 minus the inside of every further path (holes) into `out`, replacing its
// contents. Orientation of the input does not matter; parts of a hole outside path 0 cut
// nothing. Paths with fewer than 3 points are ignored. Returns false and leaves `out` empty if
// a point is not finite or GLU fails (logged); the caller keeps its previous mesh then.
[[nodiscard]] bool TriangulateFilled(const std::vector<std::vector<Vector2>>& paths, Mesh2D& out, Tessellator& tess);

}  // namespace sk
