/*
 * Turns the name of an animation state into a body pose: PoseFromState picks a kind by how the
 * name begins, and PoseAt works out that kind's offset, tilt and limb angles. Looping kinds read
 * only `cycle`, one-off kinds only `progress`, and fields a kind does not set keep their defaults.
 * Nothing is kept between calls, so equal arguments give equal poses.
 */
#include "app/desktop/CrowdPose.h"

#include <algorithm>
#include <cmath>

namespace sk::desktop {

namespace {

constexpr float kTau = 6.2831853f;

// substr stops at the end of a shorter text, so a short or empty state compares unequal instead of
// throwing.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// 0 → 0, 0.5 → 1, 1 → 0, smooth: a there-and-back motion over a one-off state.
float Bump(float t) { return std::sin(std::clamp(t, 0.0f, 1.0f) * 3.1415927f); }

}  // namespace

PoseKind PoseFromState(std::string_view state) {
  struct Prefix {
    std::string_view name;
    PoseKind kind;
  };
  static constexpr Prefix kPrefixes[] = {
      {"Idle", PoseKind::Idle},         {"Walk", PoseKind::Walk},         {"Run", PoseKind::Walk},
      {"Attack", PoseKind::Attack},     {"Floating", PoseKind::Floating}, {"Landing", PoseKind::Landing},
      {"FaceDown", PoseKind::FaceDown}, {"Dead", PoseKind::Dead},         {"Dancing", PoseKind::Dance},
  };
  // Case matters and the first hit wins. No entry begins another, so their order is free; a longer
  // name added later must stand before its own beginning.
  for (const Prefix& p : kPrefixes)
    if (StartsWith(state, p.name)) return p.kind;
  return PoseKind::Rest;
}

BodyPose PoseAt(PoseKind kind, float cycle, float progress) {
  BodyPose pose;
  const Vector3 right = Vector3::Right();
  const Vector3 forward = Vector3::Forward();
  switch (kind) {
    case PoseKind::Rest:
      break;
    case PoseKind::Idle:
      pose.heightScale = 1.0f + 0.02f * std::sin(cycle * kTau * 0.8f);  // breathing
      pose.lean = 3.0f * std::sin(cycle * kTau * 0.4f);
      break;
    case PoseKind::Walk: {
      const float step = std::sin(cycle * kTau * 1.7f);
      pose.legSwing = 35.0f * step;
      // Highest as the legs pass each other (step 0) and zero at full swing, so twice per stride.
      pose.offset.y = 0.012f * std::fabs(std::cos(cycle * kTau * 1.7f));  // a bounce per step
      pose.lean = 8.0f;
      pose.tilt = Quaternion::AngleAxis(4.0f * step, forward);
      break;
    }
    case PoseKind::Attack: {
      const float swing = Bump(progress);
      pose.lean = 40.0f * swing;
      pose.legSwing = 20.0f * swing;
      pose.offset.z = 0.03f * swing;  // a lunge
      break;
    }
    case PoseKind::Floating:
      pose.legSpread = 25.0f + 10.0f * std::sin(cycle * kTau * 2.0f);
      pose.legSwing = 20.0f * std::sin(cycle * kTau * 3.0f);
      pose.tilt = Quaternion::AngleAxis(15.0f * std::sin(cycle * kTau * 1.3f), forward);
      break;
    case PoseKind::Landing:
      // Squashed to 0.7 at progress 0, 0.85 halfway, full height at the end.
      pose.heightScale = 1.0f - 0.3f * (1.0f - std::clamp(progress, 0.0f, 1.0f));
      pose.legSpread = 15.0f * (1.0f - progress);
      break;
    case PoseKind::FaceDown: {
      // Flat on the face for the first half, then back up.
      const float down = progress < 0.5f ? 1.0f : std::max(0.0f, 1.0f - (progress - 0.5f) * 2.0f);
      // Progress 0.75 gives down 0.5, so a tilt of 42.5 degrees.
      pose.tilt = Quaternion::AngleAxis(85.0f * down, right);
      pose.offset.y = 0.04f * down;
      break;
    }
    case PoseKind::Dead: {
      // Falls within the first third, then stays down: progress 0.2 gives fall 0.6, a tilt of
      // -52.8 degrees.
      const float fall = std::min(1.0f, progress * 3.0f);
      pose.tilt = Quaternion::AngleAxis(-88.0f * fall, right);
      pose.offset.y = 0.04f * fall;
      pose.legSpread = 10.0f * fall;
      break;
    }
    case PoseKind::Dance: {
      const float beat = std::sin(cycle * kTau * 2.0f);
      pose.tilt = Quaternion::AngleAxis(12.0f * beat, forward) *
                  Quaternion::AngleAxis(25.0f * std::sin(cycle * kTau), Vector3::Up());
      // Both signs of the beat lift the body, so it hops four times per second of cycle.
      pose.offset.y = 0.02f * std::fabs(beat);
      pose.legSpread = 12.0f * std::fabs(beat);
      pose.lean = -10.0f * std::fabs(beat);
      break;
    }
  }
  return pose;
}

}  // namespace sk::desktop
