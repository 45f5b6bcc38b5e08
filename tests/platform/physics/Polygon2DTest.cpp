/*
 * Checks the triangulation of an outline minus its holes, then the component that stores such
 * paths and its reading from JSON. The first path is the outline and the later ones are holes. A
 * result is judged in two ways: its total area must match a value worked out by hand, and each
 * triangle must be well formed and lie in the right place. Either check alone would miss errors,
 * such as overlapping triangles or a filled spot in the wrong place. The helpers at the top build
 * the shapes and the expected areas.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "platform/content/ReadContext.h"
#include "platform/content/RegisterType.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Polygon2D.h"

namespace sk {
namespace {

using Path = std::vector<Vector2>;
using Paths = std::vector<Path>;

Path Reversed(Path path) {
  std::reverse(path.begin(), path.end());
  return path;
}

// Axis-aligned rectangle, counter-clockwise.
Path Rect(float minX, float minY, float maxX, float maxY) {
  return {{minX, minY}, {maxX, minY}, {maxX, maxY}, {minX, maxY}};
}

// `half` is half the side, so a half of 1 gives area 4. Centred on the edge x = 5 of the ground,
// such a square removes only 2.
Path Square(Vector2 centre, float half) {
  return Rect(centre.x - half, centre.y - half, centre.x + half, centre.y + half);
}

// `count` points on a circle at angles start, start + step, ...
Path OnCircle(Vector2 centre, float radius, int count, double start, double step) {
  Path path;
  for (int i = 0; i < count; ++i) {
    // Each angle is computed from the index instead of by repeated adding, so rounding does not
    // build up around the circle.
    const double a = start + step * i;
    path.push_back(
        {centre.x + radius * static_cast<float>(std::cos(a)), centre.y + radius * static_cast<float>(std::sin(a))});
  }
  return path;
}

// Regular n-gon, counter-clockwise, a vertex on +x: symmetric about both axes through its centre.
Path Circle(Vector2 centre, float radius, int n) {
  return OnCircle(centre, radius, n, 0.0, 2.0 * std::numbers::pi / n);
}

// Sum of n triangles with two sides `radius` and the angle 2π / n between them. For radius 2 and
// 64 sides it gives about 12.546, where a true circle has 12.566; that gap is larger than the area
// tolerance, so the circle formula would not do.
double NGonArea(float radius, int n) { return 0.5 * n * radius * radius * std::sin(2.0 * std::numbers::pi / n); }

// Five-pointed star drawn in one stroke: its centre is wound twice. Symmetric about the
// vertical through its centre.
Path Star(Vector2 centre, float radius) {
  // A step of 144° skips every other point: 90°, 234°, 18°, 162°, 306°.
  return OnCircle(centre, radius, 5, std::numbers::pi / 2, 4.0 * std::numbers::pi / 5);
}

// Covered area: ten triangles of the centre, a point and a neighbouring inner corner.
double StarArea(float radius) {
  const double deg = std::numbers::pi / 180;
  // Distance from the centre to an inner corner. For radius 2 it is about 0.764, and the star's
  // area comes to about 4.49.
  const double inner = radius * std::cos(72 * deg) / std::cos(36 * deg);
  return 5.0 * radius * inner * std::sin(36 * deg);
}

// Twice the signed area of the triangle, positive when a, b, c turn counter-clockwise. The
// coordinates are widened to double before subtracting, so that thin triangles keep their sign.
double Cross(Vector2 a, Vector2 b, Vector2 c) {
  return (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
         (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - a.x);
}

// The areas are signed and simply added: a clockwise triangle lowers the sum and an overlap counts
// twice, so both show up as a wrong total. An empty mesh gives 0.
double MeshArea(const Mesh2D& mesh) {
  double sum = 0.0;
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
    sum += 0.5 * Cross(mesh.vertices[mesh.indices[i]], mesh.vertices[mesh.indices[i + 1]],
                       mesh.vertices[mesh.indices[i + 2]]);
  return sum;
}

// Strictly inside, by crossing count; points on the boundary may go either way.
bool Inside(const Path& path, Vector2 p) {
  bool inside = false;
  for (std::size_t i = 0, j = path.size() - 1; i < path.size(); j = i++) {
    const Vector2 a = path[i], b = path[j];
    // One end counts as above and the other as not above, so a level edge is skipped and the
    // division is never by zero, and a corner at the height of p is not counted twice. Crossings
    // are even-odd: the middle of a star, wound twice, reads as outside, and there only the area
    // check can notice wrong filling.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

// Every index in range, every triangle counter-clockwise with area, every centroid inside the
// outline and outside every hole.
void ExpectWellFormed(const Mesh2D& mesh, const Paths& paths) {
  // A failed ASSERT leaves this function, not the calling test. The indices are checked first
  // because the loop below uses them to read vertices.
  ASSERT_EQ(mesh.indices.size() % 3, 0u);
  for (std::int32_t index : mesh.indices) {
    ASSERT_GE(index, 0);
    ASSERT_LT(static_cast<std::size_t>(index), mesh.vertices.size());
  }
  for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
    const Vector2 a = mesh.vertices[mesh.indices[i]], b = mesh.vertices[mesh.indices[i + 1]],
                  c = mesh.vertices[mesh.indices[i + 2]];
    EXPECT_GT(Cross(a, b, c), 0.0) << "triangle " << i / 3 << " is clockwise or flat";
    // The centroid lies strictly within a triangle that has area, which keeps it off the edges
    // shared with the outline, where Inside may answer either way.
    const Vector2 centroid = (a + b + c) / 3.0f;
    EXPECT_TRUE(Inside(paths[0], centroid)) << "triangle " << i / 3 << " lies outside the outline";
    for (std::size_t h = 1; h < paths.size(); ++h)
      EXPECT_FALSE(Inside(paths[h], centroid)) << "triangle " << i / 3 << " lies in hole " << h;
  }
}

// The shapes must stay above kCutCases, which copies them while globals are initialised from top
// to bottom.
const Path kGround = Square({0, 0}, 5);                                // 10 x 10, area 100
const Path kL = {{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}};  // area 75, concave at (5, 5)
constexpr float kR = 2.0f;
constexpr int kSides = 64;

// `paths` holds the outline first, then the holes; `area` is what must remain. The name becomes
// part of the test's name, so it must be unique and made of letters and digits.
struct CutCase {
  const char* name;
  Paths paths;
  double area;
};
// Makes GoogleTest print the name in messages instead of the raw bytes of the struct.
void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

// Expected areas take off only what the holes share with the outline, and shared parts once. Two
// overlapping 2 x 2 squares with 2 in common remove 4 + 4 - 2 = 6, leaving 94. A square of area 4
// on the concave corner of kL has a quarter outside it, so 75 - 3 = 72. Twice-wound and oppositely
// wound parts of a hole are removed like any other part.
const CutCase kCutCases[] = {
    {"NoHole", {kGround}, 100.0},
    {"SquareInside", {kGround, Square({1, -1}, 1)}, 96.0},
    {"SquareHalfOverEdge", {kGround, Square({5, 0}, 1)}, 98.0},
    {"SquareOverCorner", {kGround, Square({5, 5}, 1)}, 99.0},
    {"SquareOutside", {kGround, Square({20, 0}, 1)}, 100.0},
    {"SquareTouchingOutsideEdge", {kGround, Square({6, 0}, 1)}, 100.0},
    {"SquareFlushWithEdgeInside", {kGround, Square({4, 0}, 1)}, 96.0},
    {"RepeatedAndCollinearPoints",
     {{{-5, -5}, {0, -5}, {0, -5}, {5, -5}, {5, 5}, {-5, 5}, {-5, 5}},
      {{-1, -1}, {-1, -1}, {1, -1}, {1, 1}, {0, 1}, {-1, 1}}},
     96.0},
    {"HoleCoversGround", {kGround, Square({0, 0}, 15)}, 0.0},
    {"HoleAcrossWholeGround", {kGround, Rect(-1, -10, 1, 10)}, 80.0},
    {"OverlappingHoles", {kGround, Rect(-2, -1, 0, 1), Rect(-1, -1, 1, 1)}, 94.0},
    {"CircleInside", {kGround, Circle({0, 0}, kR, kSides)}, 100.0 - NGonArea(kR, kSides)},
    {"CircleHalfOverEdge", {kGround, Circle({5, 1}, kR, kSides)}, 100.0 - NGonArea(kR, kSides) / 2},
    {"CircleQuarterOverCorner", {kGround, Circle({-5, -5}, kR, kSides)}, 100.0 - NGonArea(kR, kSides) / 4},
    {"ConcaveOutline", {kL}, 75.0},
    {"HoleOverConcaveCorner", {kL, Square({5, 5}, 1)}, 72.0},
    {"DegenerateHoleIgnored", {kGround, {{0, 0}, {1, 1}}}, 100.0},
    {"StarHoleHalfOverEdge", {kGround, Star({5, 0}, 2)}, 100.0 - StarArea(2) / 2},
    // Lobes of opposite winding, area 2 each.
    {"SelfCrossingHoleInside", {kGround, {{-3, -1}, {1, 1}, {1, -1}, {-3, 1}}}, 96.0},
    {"SelfCrossingHoleOverEdge", {kGround, {{3, -1}, {7, 1}, {7, -1}, {3, 1}}}, 98.0},
};

class Polygon2DCutTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(Polygon2DCutTest, FillsOutlineMinusHoles) {
  const CutCase& c = GetParam();
  Mesh2D mesh;
  ASSERT_TRUE(TriangulateFilled(c.paths, mesh, Tessellator::ThisThread()));
  EXPECT_NEAR(MeshArea(mesh), c.area, 1e-3);
  ExpectWellFormed(mesh, c.paths);
}

// The caller may hand paths in either orientation; the result must not change.
TEST_P(Polygon2DCutTest, IgnoresInputOrientation) {
  const CutCase& c = GetParam();
  // Bit 0 reverses the outline and bit 1 the holes, so 1, 2 and 3 cover one, the other and both.
  // Zero is the case of the test above.
  for (int flips = 1; flips < 4; ++flips) {
    Paths paths = c.paths;
    if (flips & 1) paths[0] = Reversed(paths[0]);
    if (flips & 2)
      for (std::size_t h = 1; h < paths.size(); ++h) paths[h] = Reversed(paths[h]);
    Mesh2D mesh;
    ASSERT_TRUE(TriangulateFilled(paths, mesh, Tessellator::ThisThread()));
    EXPECT_NEAR(MeshArea(mesh), c.area, 1e-3) << "flips " << flips;
    ExpectWellFormed(mesh, paths);
  }
}

// The function supplies the suffix, as in Cases/Polygon2DCutTest.FillsOutlineMinusHoles/NoHole, in
// place of a bare index.
INSTANTIATE_TEST_SUITE_P(Cases, Polygon2DCutTest, ::testing::ValuesIn(kCutCases),
                         [](const ::testing::TestParamInfo<CutCase>& param) { return std::string(param.param.name); });

// The hole moves every physics step: one tessellator and one mesh are reused, and nothing of
// the previous result may leak into the next.
TEST(Polygon2DTessellatorTest, ReuseReplacesThePreviousResult) {
  Tessellator tess;
  Mesh2D mesh;
  // The circle of radius 2 starts and ends outside, touching an edge at one point, and in between
  // overlaps the edge or lies wholly inside. Steps of 0.5 are exact in float, so 7 is reached.
  for (float x = -7.0f; x <= 7.0f; x += 0.5f) {
    const Paths paths = {kGround, Circle({x, 0.3f}, kR, kSides)};
    ASSERT_TRUE(TriangulateFilled(paths, mesh, tess));
    Mesh2D fresh;
    ASSERT_TRUE(TriangulateFilled(paths, fresh, Tessellator::ThisThread()));
    // Exact equality is meant: the reused objects must give the same vertices in the same order as
    // a new mesh.
    EXPECT_EQ(mesh.vertices, fresh.vertices) << "x " << x;
    EXPECT_EQ(mesh.indices, fresh.indices) << "x " << x;
    ExpectWellFormed(mesh, paths);
  }
}

TEST(Polygon2DTessellatorTest, NothingToFillIsAnEmptySuccess) {
  Mesh2D mesh;
  // Leftover contents, so that an empty result proves the mesh was cleared and not merely left
  // alone.
  mesh.vertices = {{1, 2}};
  mesh.indices = {0, 0, 0};
  for (const Paths& paths : {Paths{}, Paths{{{0, 0}, {1, 0}}}, Paths{{}, Square({0, 0}, 1)}}) {
    EXPECT_TRUE(TriangulateFilled(paths, mesh, Tessellator::ThisThread()));
    EXPECT_TRUE(mesh.vertices.empty());
    EXPECT_TRUE(mesh.indices.empty());
  }
}

TEST(Polygon2DTessellatorTest, NonFinitePointFailsWithEmptyMesh) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // The bad value sits once in the outline and once in a hole, as NaN and as infinity.
  for (const Paths& paths : {Paths{{{0, 0}, {kNaN, 0}, {0, 1}}}, Paths{kGround, {{0, 0}, {1, kInf}, {0, 1}}}}) {
    // Made anew for each case, so each one has to log its own message.
    LogCapture log;
    Mesh2D mesh;
    mesh.vertices = {{1, 2}};
    EXPECT_FALSE(TriangulateFilled(paths, mesh, Tessellator::ThisThread()));
    EXPECT_TRUE(mesh.vertices.empty());
    EXPECT_TRUE(mesh.indices.empty());
    EXPECT_TRUE(log.Contains("not finite"));
  }
  // A failure leaves the tessellator usable.
  Mesh2D mesh;
  ASSERT_TRUE(TriangulateFilled({kGround}, mesh, Tessellator::ThisThread()));
  EXPECT_NEAR(MeshArea(mesh), 100.0, 1e-3);
}

class Polygon2DComponentTest : public ::testing::Test {
 protected:
  World world;
  Polygon2D& polygon = world.CreateGameObject("Ground2D").AddComponent<Polygon2D>();
};

TEST_F(Polygon2DComponentTest, PathCountKeepsExistingPaths) {
  EXPECT_EQ(polygon.pathCount(), 0);
  polygon.SetPathCount(2);
  EXPECT_EQ(polygon.pathCount(), 2);
  EXPECT_TRUE(polygon.GetPath(1).empty());
  polygon.SetPath(0, kGround);
  polygon.SetPath(1, Square({0, 0}, 1));
  // Shrinking drops path 1 for good: growing again brings back empty paths, not the old square.
  polygon.SetPathCount(1);
  polygon.SetPathCount(3);
  EXPECT_EQ(polygon.GetPath(0), kGround);
  EXPECT_TRUE(polygon.GetPath(1).empty());
  EXPECT_TRUE(polygon.GetPath(2).empty());
}

TEST_F(Polygon2DComponentTest, GetPathIsACopy) {
  polygon.SetPathCount(1);
  polygon.SetPath(0, kGround);
  Path copy = polygon.GetPath(0);
  copy[0] = {100, 100};
  EXPECT_EQ(polygon.GetPath(0), kGround);
}

TEST_F(Polygon2DComponentTest, MisuseIsLoggedAndChangesNothing) {
  polygon.SetPathCount(1);
  polygon.SetPath(0, kGround);
  // Starts after the valid calls, so the count below covers misuse alone.
  LogCapture log;
  polygon.SetPath(1, Square({0, 0}, 1));
  polygon.SetPath(-1, Square({0, 0}, 1));
  EXPECT_TRUE(polygon.GetPath(1).empty());
  EXPECT_TRUE(polygon.GetPath(-1).empty());
  polygon.SetPathCount(-1);
  // Two SetPath and two GetPath calls out of range and one negative count make five errors.
  EXPECT_EQ(log.Errors().size(), 5u);
  EXPECT_EQ(polygon.pathCount(), 1);
  EXPECT_EQ(polygon.GetPath(0), kGround);
}

// The rebuild as the ground cut does it: authored outline, path 1 rewritten as the hole moves.
TEST_F(Polygon2DComponentTest, BuildsTheCutGroundAsTheHoleMoves) {
  polygon.SetPathCount(1);
  polygon.SetPath(0, kGround);
  // Growing the count must keep the outline set before; afterwards just path 1 is rewritten, and
  // each build has to pick up its new position.
  polygon.SetPathCount(2);
  Mesh2D mesh;
  polygon.SetPath(1, Square({0, 0}, 1));
  ASSERT_TRUE(polygon.BuildFilledMesh(mesh));
  EXPECT_NEAR(MeshArea(mesh), 96.0, 1e-3);
  polygon.SetPath(1, Square({5, 0}, 1));
  ASSERT_TRUE(polygon.BuildFilledMesh(mesh));
  EXPECT_NEAR(MeshArea(mesh), 98.0, 1e-3);
  ExpectWellFormed(mesh, polygon.paths());
}

class Polygon2DContentTest : public Polygon2DComponentTest {
 protected:
  void SetUp() override { registry.Register<Polygon2D>("Polygon2D"); }
  // Reads `json` into the component; returns the error message or "".
  std::string Read(const std::string& json) {
    // The file name given here is what RejectsAMalformedPoint looks for in the error text.
    ReadContext ctx(world, ".", "Ground.json");
    const FieldTable<Component>* fields = TypeRegistry::FieldsOf(TypeOf<Polygon2D>());
    // A failed read returns false and leaves its reason in the context, from which the message is
    // taken.
    if (!fields->ReadObject(polygon, Json::parse(json), ctx)) return ctx.Error()->Message();
    return "";
  }
  TypeRegistry registry;
};

TEST_F(Polygon2DContentTest, ReadsAuthoredPaths) {
  ASSERT_EQ(Read(R"({"paths": [[[-5, -5], [5, -5], [5, 5], [-5, 5]], [[0, 0], [1, 0], [0, 1]]]})"), "");
  ASSERT_EQ(polygon.pathCount(), 2);
  // The authored points match kGround in order as well as in place, since paths are compared
  // element by element.
  EXPECT_EQ(polygon.GetPath(0), kGround);
  EXPECT_EQ(polygon.GetPath(1), (Path{{0, 0}, {1, 0}, {0, 1}}));
}

TEST_F(Polygon2DContentTest, RejectsAMalformedPoint) {
  // The second point has three numbers. The message must name both the file and the form expected,
  // so that an author can find the mistake.
  const std::string error = Read(R"({"paths": [[[0, 0], [1, 0, 2]]]})");
  EXPECT_NE(error.find("Ground.json"), std::string::npos) << error;
  EXPECT_NE(error.find("[x, y]"), std::string::npos) << error;
}

}  // namespace
}  // namespace sk
