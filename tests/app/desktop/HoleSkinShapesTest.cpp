/*
 * Checks the geometry that AddHoleSkin appends to a SceneSnapshot, without opening a window. Dress
 * builds a skin around one fixed opening, and the helpers then sort the resulting shapes by colour
 * and measure how far they lie from that opening's centre.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/desktop/HoleSkinShapes.h"

namespace sk::desktop {
namespace {

// Must differ from kAccent, since colour is what tells band blocks from pattern pieces in the
// counts.
constexpr Color kRim{0.2f, 0.1f, 0.1f};
constexpr Color kAccent{1.0f, 0.8f, 0.0f};

// The centre is off the origin, so a shape placed without the offset fails the distance checks.
SceneSnapshot Dress(SkinLook::Pattern pattern, int motes = 0, float spin = 0.0f, float seconds = 0.0f) {
  SkinLook look;
  look.pattern = pattern;
  look.rim = kRim;
  look.accent = kAccent;
  look.motes = motes;
  look.spin = spin;
  SceneSnapshot out;
  AddHoleSkin(look, {2.0f, 0.0f, -3.0f}, 1.5f, seconds, out);
  return out;
}

// Matches exactly, so a tinted or shaded colour is not counted.
int CountColour(const std::vector<ShapeInstance>& shapes, Color c) {
  int n = 0;
  for (const ShapeInstance& s : shapes) n += s.color.r == c.r && s.color.g == c.g && s.color.b == c.b;
  return n;
}

// Measured flat on the ground, ignoring height; the constants undo the centre (2, -3) that Dress
// uses.
float DistanceFromCentre(const ShapeInstance& s) {
  const Vector3 p = s.model.MultiplyPoint3x4(Vector3::Zero());
  return std::hypot(p.x - 2.0f, p.z + 3.0f);
}

TEST(HoleSkinShapes, EachPatternDressesTheEdgeItsOwnWay) {
  using Pattern = SkinLook::Pattern;
  struct Case {
    Pattern pattern;
    int rimBlocks, accentCubes, accentSpheres;
  };
  // A band of 36 blocks, then what each pattern puts on it or beside it.
  const Case cases[] = {
      {Pattern::Band, 36, 0, 0},   {Pattern::Stripes, 18, 18, 0}, {Pattern::Studs, 36, 0, 9},
      {Pattern::Teeth, 36, 18, 0}, {Pattern::Rings, 36, 36, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.pattern));
    const SceneSnapshot out = Dress(c.pattern);
    EXPECT_EQ(CountColour(out.Of(Shape::Cube), kRim), c.rimBlocks);
    EXPECT_EQ(CountColour(out.Of(Shape::Cube), kAccent), c.accentCubes);
    EXPECT_EQ(CountColour(out.Of(Shape::Sphere), kAccent), c.accentSpheres);
    EXPECT_TRUE(out.particles.empty());
    // Everything lies round the edge, outside the opening or (teeth) reaching just over it.
    for (const ShapeInstance& s : out.Of(Shape::Cube)) {
      // For radius 1.5 the centres must lie between 1.425 and 2.4.
      EXPECT_GT(DistanceFromCentre(s), 1.5f * 0.95f);
      EXPECT_LT(DistanceFromCentre(s), 1.5f * 1.6f);
    }
  }
}

TEST(HoleSkinShapes, MotesCircleOverTheEdgeAndThePatternTurnsWithItsSpin) {
  const SceneSnapshot motes = Dress(SkinLook::Pattern::Band, 12);
  ASSERT_EQ(motes.particles.size(), 12u);
  for (const SceneSnapshot::Sprite& m : motes.particles) {
    EXPECT_GT(m.position.y, 0.0f);
    EXPECT_NEAR(std::hypot(m.position.x - 2.0f, m.position.z + 3.0f), 1.5f * 1.08f, 1e-3f);
  }

  // Compares the first cube of separate snapshots, so it relies on blocks being added in the same
  // order each time.
  const auto firstBlock = [](float spin, float seconds) {
    return Dress(SkinLook::Pattern::Stripes, 0, spin, seconds).Of(Shape::Cube)[0].model.MultiplyPoint3x4({});
  };
  const Vector3 still = firstBlock(0.0f, 0.0f);
  EXPECT_EQ(firstBlock(0.0f, 0.7f), still);
  EXPECT_GT(Vector3::Distance(firstBlock(0.25f, 0.7f), still), 0.1f);
  // Opposite spins must end apart, which shows that the sign sets the direction.
  EXPECT_GT(Vector3::Distance(firstBlock(-0.25f, 0.7f), firstBlock(0.25f, 0.7f)), 0.1f);
}

TEST(HoleSkinShapes, AnOpeningWithNoSizeGetsNothing) {
  SkinLook look;
  // Motes are requested so that the empty particle list comes from the zero radius.
  look.motes = 5;
  SceneSnapshot out;
  AddHoleSkin(look, {}, 0.0f, 0.0f, out);
  EXPECT_TRUE(out.Of(Shape::Cube).empty());
  EXPECT_TRUE(out.particles.empty());
}

}  // namespace
}  // namespace sk::desktop
