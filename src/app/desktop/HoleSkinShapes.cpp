#include "app/desktop/HoleSkinShapes.h"

#include <cmath>
#include <numbers>

namespace sk::desktop {
namespace {

constexpr int kSegments = 36;         // blocks of the band; a multiple of the stripe and stud spacing
constexpr float kBandWidth = 0.16f;   // of the radius
constexpr float kBandHeight = 0.05f;  // world units: low enough that nothing seems to trip on it
constexpr int kStripeLength = 3;      // blocks per stripe
constexpr int kStudSpacing = 4;
constexpr int kToothSpacing = 2;

Vector3 OnCircle(Vector3 centre, float radius, float degrees, float y) {
  const float a = degrees * std::numbers::pi_v<float> / 180.0f;
  return {centre.x + radius * std::sin(a), y, centre.z + radius * std::cos(a)};
}

// One block of a band of `width` whose inner edge lies at `inner`, at `degrees` round the circle.
void AddBlock(Vector3 centre, float inner, float width, float degrees, Color color, SceneSnapshot& out) {
  const float mid = inner + 0.5f * width;
  // A little longer than the arc, so that neighbours meet without a seam.
  const float length = 2.0f * std::numbers::pi_v<float> * mid / kSegments * 1.08f;
  out.Of(Shape::Cube)
      .push_back({Matrix4x4::TRS(OnCircle(centre, mid, degrees, 0.5f * kBandHeight),
                                 Quaternion::Euler(0.0f, degrees, 0.0f), {length, kBandHeight, width}),
                  color});
}

}  // namespace

void AddHoleSkin(const SkinLook& look, Vector3 centre, float radius, float seconds, SceneSnapshot& out) {
  if (radius <= 0.0f) return;
  const float width = kBandWidth * radius;
  const float turn = std::fmod(seconds * look.spin, 1.0f) * 360.0f;
  const float step = 360.0f / kSegments;
  using Pattern = SkinLook::Pattern;
  for (int i = 0; i < kSegments; ++i) {
    const float degrees = turn + step * static_cast<float>(i);
    const bool second = look.pattern == Pattern::Stripes && (i / kStripeLength) % 2 == 1;
    AddBlock(centre, radius, width, degrees, second ? look.accent : look.rim, out);
    switch (look.pattern) {
      case Pattern::Studs:
        if (i % kStudSpacing == 0) {
          const float r = 0.45f * width;
          out.Of(Shape::Sphere)
              .push_back({Matrix4x4::TRS(OnCircle(centre, radius + 0.5f * width, degrees, kBandHeight),
                                         Quaternion::Identity(), {r, 0.6f * r, r}),
                          look.accent});
        }
        break;
      case Pattern::Teeth:
        if (i % kToothSpacing == 0) {
          // A block turned by 45 degrees, half over the opening: a row of points round the edge.
          const float side = 0.55f * width;
          out.Of(Shape::Cube)
              .push_back(
                  {Matrix4x4::TRS(OnCircle(centre, radius, degrees, 0.5f * kBandHeight),
                                  Quaternion::Euler(0.0f, degrees + 45.0f, 0.0f), {side, 1.2f * kBandHeight, side}),
                   look.accent});
        }
        break;
      case Pattern::Rings:
        AddBlock(centre, radius + 1.5f * width, 0.6f * width, degrees, look.accent, out);
        break;
      case Pattern::Band:
      case Pattern::Stripes:
        break;
    }
  }
  for (int m = 0; m < look.motes; ++m) {
    // Evenly spread, orbiting against the band's turn, each bobbing on its own phase.
    const float phase = static_cast<float>(m) / static_cast<float>(look.motes);
    const float degrees = phase * 360.0f - 1.5f * turn + seconds * 40.0f;
    const float bob = 0.5f + 0.5f * std::sin(seconds * 3.0f + phase * 2.0f * std::numbers::pi_v<float>);
    out.particles.push_back({OnCircle(centre, radius * 1.08f, degrees, 0.15f + 0.35f * bob * radius), 0.22f * radius,
                             Color{look.accent.r, look.accent.g, look.accent.b, 0.9f}});
  }
}

}  // namespace sk::desktop
