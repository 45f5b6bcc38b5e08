#include "platform/physics/Tessellator.h"

#include <GL/glu.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "platform/core/Log.h"

namespace sk {

namespace {

// Twice the signed area; positive for counter-clockwise.
double DoubledArea(const std::vector<Vector2>& path) {
  double sum = 0.0;
  for (std::size_t i = 0, j = path.size() - 1; i < path.size(); j = i++)
    sum += static_cast<double>(path[j].x) * path[i].y - static_cast<double>(path[i].x) * path[j].y;
  return sum;
}

bool AllFinite(const std::vector<Vector2>& path) {
  for (Vector2 p : path)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  return true;
}

double Orient(Vector2 a, Vector2 b, Vector2 c) {
  return (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
         (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - a.x);
}

// Closed segments ab and cd share a point (touching counts).
bool SegmentsMeet(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
  if (std::max(a.x, b.x) < std::min(c.x, d.x) || std::max(c.x, d.x) < std::min(a.x, b.x) ||
      std::max(a.y, b.y) < std::min(c.y, d.y) || std::max(c.y, d.y) < std::min(a.y, b.y))
    return false;
  const double d1 = Orient(a, b, c), d2 = Orient(a, b, d), d3 = Orient(c, d, a), d4 = Orient(c, d, b);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  // Collinear or touching: the boxes overlap, so a zero orientation means contact.
  return d1 == 0 || d2 == 0 || d3 == 0 || d4 == 0;
}

int Sign(double v) { return (v > 0) - (v < 0); }

// Turns one way only and the edge direction sweeps round once (its x and y signs flip at most
// twice each): convex, so no edge can cross another. The usual hole, in linear time.
bool ConvexOnce(const std::vector<Vector2>& path) {
  const std::size_t n = path.size();
  int turn = 0, flipsX = 0, flipsY = 0, firstX = 0, firstY = 0, lastX = 0, lastY = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Vector2 a = path[i], b = path[(i + 1) % n], c = path[(i + 2) % n];
    const int t = Sign(Orient(a, b, c));
    if (t != 0 && turn != 0 && t != turn) return false;
    if (t != 0) turn = t;
    const int dx = Sign(static_cast<double>(b.x) - a.x), dy = Sign(static_cast<double>(b.y) - a.y);
    if (dx != 0) {
      if (lastX != 0 && dx != lastX) ++flipsX;
      if (firstX == 0) firstX = dx;
      lastX = dx;
    }
    if (dy != 0) {
      if (lastY != 0 && dy != lastY) ++flipsY;
      if (firstY == 0) firstY = dy;
      lastY = dy;
    }
  }
  flipsX += lastX != firstX;
  flipsY += lastY != firstY;
  return flipsX <= 2 && flipsY <= 2;
}

// Whether two edges that are not neighbours meet. Quadratic, so only for holes that are not
// convex; a false alarm costs no more than an extra pass.
bool SelfCrossing(const std::vector<Vector2>& path) {
  if (ConvexOnce(path)) return false;
  const std::size_t n = path.size();
  for (std::size_t i = 0; i + 2 < n; ++i)
    for (std::size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;
      if (SegmentsMeet(path[i], path[i + 1], path[j], path[(j + 1) % n])) return true;
    }
  return false;
}

template <class F>
_GLUfuncptr Callback(F* function) {
  return reinterpret_cast<_GLUfuncptr>(function);
}

}  // namespace

Tessellator::Tessellator() : tess_(gluNewTess()) {
  if (!tess_) {
    Log::Error("Tessellator: gluNewTess failed; ground meshes cannot be built");
    return;
  }
  // Outline counter-clockwise (+1), holes clockwise (-1): POSITIVE keeps exactly the outline
  // minus the holes, also where a hole sticks out. ODD and NONZERO would fill the part of a
  // hole outside the outline.
  gluTessProperty(tess_, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_POSITIVE);
  gluTessProperty(tess_, GLU_TESS_BOUNDARY_ONLY, GL_FALSE);
  gluTessNormal(tess_, 0.0, 0.0, 1.0);
  gluTessCallback(tess_, GLU_TESS_BEGIN_DATA, Callback(&Tessellator::OnBegin));
  // Merely having an edge-flag callback makes GLU emit separate triangles, never fans or strips.
  gluTessCallback(tess_, GLU_TESS_EDGE_FLAG_DATA, Callback(&Tessellator::OnEdgeFlag));
  gluTessCallback(tess_, GLU_TESS_VERTEX_DATA, Callback(&Tessellator::OnVertex));
  gluTessCallback(tess_, GLU_TESS_COMBINE_DATA, Callback(&Tessellator::OnCombine));
  gluTessCallback(tess_, GLU_TESS_ERROR_DATA, Callback(&Tessellator::OnError));
}

Tessellator::~Tessellator() {
  if (tess_) gluDeleteTess(tess_);
}

Tessellator& Tessellator::ThisThread() {
  thread_local Tessellator tess;
  return tess;
}

// The callbacks run inside GLU's C code: nothing may throw through it, so an allocation
// failure is recorded as an error instead.

void Tessellator::OnBegin(unsigned type, void* self) {
  auto& t = *static_cast<Tessellator*>(self);
  assert(type == (t.tracing_ ? GL_LINE_LOOP : GL_TRIANGLES));
  (void)type;
  t.cornerCount_ = 0;
  if (!t.tracing_ || t.error_) return;
  try {
    t.traced_.emplace_back();
  } catch (...) {
    t.error_ = GLU_OUT_OF_MEMORY;
  }
}

void Tessellator::OnEdgeFlag(unsigned char, void*) {}

void Tessellator::OnVertex(void* vertex, void* self) {
  auto& t = *static_cast<Tessellator*>(self);
  if (t.error_) return;
  if (!vertex) {  // a combine that could not allocate
    t.error_ = GLU_OUT_OF_MEMORY;
    return;
  }
  auto& v = *static_cast<Vertex*>(vertex);
  try {
    if (t.tracing_) {
      t.traced_.back().push_back({static_cast<float>(v.coords[0]), static_cast<float>(v.coords[1])});
      return;
    }
    if (v.outIndex < 0) {
      v.outIndex = static_cast<std::int32_t>(t.out_->vertices.size());
      t.out_->vertices.push_back({static_cast<float>(v.coords[0]), static_cast<float>(v.coords[1])});
    }
    t.corners_[t.cornerCount_++] = v.outIndex;
    if (t.cornerCount_ == 3) {
      t.EmitTriangle();
      t.cornerCount_ = 0;
    }
  } catch (...) {
    t.error_ = GLU_OUT_OF_MEMORY;
  }
}

void Tessellator::OnCombine(const double coords[3], void* [4], const float[4], void** out, void* self) {
  auto& t = *static_cast<Tessellator*>(self);
  *out = nullptr;
  try {
    t.vertices_.push_back({{coords[0], coords[1], 0.0}, -1});
    *out = &t.vertices_.back();
  } catch (...) {
    t.error_ = GLU_OUT_OF_MEMORY;
  }
}

void Tessellator::OnError(unsigned error, void* self) {
  auto& t = *static_cast<Tessellator*>(self);
  if (!t.error_) t.error_ = error;
}

// Rounding intersection points to float can flatten a sliver; a collision mesh wants none of
// those, and a flipped one would overlap its neighbours.
void Tessellator::EmitTriangle() {
  const Vector2 a = out_->vertices[static_cast<std::size_t>(corners_[0])];
  const Vector2 b = out_->vertices[static_cast<std::size_t>(corners_[1])];
  const Vector2 c = out_->vertices[static_cast<std::size_t>(corners_[2])];
  if (Orient(a, b, c) <= 0.0) return;
  out_->indices.insert(out_->indices.end(), corners_, corners_ + 3);
}

// Every contour of a polygon goes through here: GLU keeps the vertex pointers until the
// polygon ends.
void Tessellator::AddContour(const std::vector<Vector2>& path, bool reverse) {
  gluTessBeginContour(tess_);
  for (std::size_t i = 0; i < path.size() && !error_; ++i) {
    const Vector2 point = path[reverse ? path.size() - 1 - i : i];
    try {
      vertices_.push_back({{point.x, point.y, 0.0}, -1});
    } catch (...) {
      error_ = GLU_OUT_OF_MEMORY;
      break;
    }
    Vertex& v = vertices_.back();
    gluTessVertex(tess_, v.coords, &v);
  }
  gluTessEndContour(tess_);
}

// A self-crossing hole has lobes of both windings; reversing it as a whole would fill one of
// them, also outside the ground. Its outline under NONZERO is simple: exterior contours come
// out counter-clockwise, interior ones clockwise, so that each point is covered at most once.
void Tessellator::TraceOutline(const std::vector<Vector2>& path) {
  gluTessProperty(tess_, GLU_TESS_BOUNDARY_ONLY, GL_TRUE);
  gluTessProperty(tess_, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
  tracing_ = true;
  vertices_.clear();
  gluTessBeginPolygon(tess_, this);
  AddContour(path, false);
  gluTessEndPolygon(tess_);
  tracing_ = false;
  gluTessProperty(tess_, GLU_TESS_BOUNDARY_ONLY, GL_FALSE);
  gluTessProperty(tess_, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_POSITIVE);
}

bool TriangulateFilled(const std::vector<std::vector<Vector2>>& paths, Mesh2D& out, Tessellator& tess) {
  out.Clear();
  if (!tess.IsValid()) return false;
  assert(!tess.busy_ && "TriangulateFilled re-entered on the same tessellator");
  for (std::size_t p = 0; p < paths.size(); ++p) {
    if (!AllFinite(paths[p])) {
      Log::Error("TriangulateFilled: path " + std::to_string(p) + " has a point that is not finite");
      return false;
    }
  }
  if (paths.empty() || paths[0].size() < 3) return true;

  tess.busy_ = true;
  tess.out_ = &out;
  tess.error_ = 0;
  tess.cornerCount_ = 0;
  tess.traced_.clear();
  tess.crossing_.assign(paths.size(), false);
  for (std::size_t p = 1; p < paths.size() && !tess.error_; ++p) {
    if (paths[p].size() < 3 || !SelfCrossing(paths[p])) continue;
    tess.crossing_[p] = true;
    tess.TraceOutline(paths[p]);
  }

  if (!tess.error_) {
    tess.vertices_.clear();
    gluTessBeginPolygon(tess.tess_, &tess);
    tess.AddContour(paths[0], DoubledArea(paths[0]) < 0.0);
    for (std::size_t p = 1; p < paths.size() && !tess.error_; ++p)
      if (paths[p].size() >= 3 && !tess.crossing_[p]) tess.AddContour(paths[p], DoubledArea(paths[p]) > 0.0);
    for (std::size_t c = 0; c < tess.traced_.size() && !tess.error_; ++c) tess.AddContour(tess.traced_[c], true);
    gluTessEndPolygon(tess.tess_);
  }
  tess.out_ = nullptr;
  tess.busy_ = false;

  if (tess.error_) {
    const GLubyte* text = gluErrorString(tess.error_);
    Log::Error(std::string("TriangulateFilled: GLU failed: ") +
               (text ? reinterpret_cast<const char*>(text) : std::to_string(tess.error_)));
    out.Clear();
    return false;
  }
  return true;
}

}  // namespace sk
