#include "platform/camera/VirtualCamera.h"

#include <cmath>

#include "platform/camera/CameraRig.h"
#include "platform/content/ContentCheck.h"
#include "platform/content/Reflector.h"
#include "platform/core/World.h"

namespace sk {
namespace {

// ln(100): after `damping` seconds 1% of a jump is left.
constexpr float kDampingRate = 4.60517019f;

// Each noise channel is three sines at unrelated frequency ratios, so the sum never visibly
// repeats; the weights add up to 1, so a channel stays within [-1, 1].
constexpr float kWaveRatios[3] = {1.0f, 2.31f, 4.73f};
constexpr float kWaveWeights[3] = {0.5f, 0.3f, 0.2f};
// Per channel (position x, y, z, then pitch, yaw, roll) and wave: fixed phases, radians.
constexpr float kPhases[6][3] = {{0.0f, 1.7f, 4.1f}, {2.3f, 5.2f, 0.9f}, {4.4f, 0.6f, 2.8f},
                                 {1.1f, 3.9f, 5.7f}, {3.4f, 2.2f, 1.5f}, {5.5f, 4.6f, 3.3f}};

float Channel(int channel, double cycles) {
  float sum = 0.0f;
  for (int k = 0; k < 3; ++k) {
    // The double product keeps the phase precise after hours of play.
    const double angle = 2.0 * 3.14159265358979323846 * cycles * kWaveRatios[k] + kPhases[channel][k];
    sum += kWaveWeights[k] * static_cast<float>(std::sin(angle));
  }
  return sum;
}

}  // namespace

void VirtualCamera::Noise::Reflect(RecordReflector<Noise>& r) {
  r.Field("amplitudeGain", &Noise::amplitudeGain)
      .Field("frequencyGain", &Noise::frequencyGain)
      .Field("positionAmplitude", &Noise::positionAmplitude)
      .Field("rotationAmplitude", &Noise::rotationAmplitude)
      .Field("frequency", &Noise::frequency);
}

void VirtualCamera::Reflect(Reflector<VirtualCamera>& r) {
  r.Field("priority", &VirtualCamera::priority)
      .Field("follow", &VirtualCamera::follow)
      .Field("followOffset", &VirtualCamera::followOffset)
      .Field("offsetScale", &VirtualCamera::offsetScale)
      .Field("damping", &VirtualCamera::damping)
      .Field("lookAt", &VirtualCamera::lookAt)
      .Field("lookAtOffset", &VirtualCamera::lookAtOffset)
      .Field("fieldOfView", &VirtualCamera::fieldOfView)
      .Field("noise", &VirtualCamera::noise);
}

bool VirtualCamera::CheckContent(ContentCheck& check) const {
  return check.Positive(offsetScale, 100.0f, "offsetScale", "a follow offset scale");
}

void VirtualCamera::OnEnable() { world().Service<CameraRig>().Add(*this); }

void VirtualCamera::OnDisable() {
  // At world teardown the rig may already be gone.
  if (CameraRig* rig = world().FindService<CameraRig>()) rig->Remove(*this);
}

CameraState VirtualCamera::Evaluate(float deltaTime, std::uint64_t frame) {
  const bool continuous = evaluated_ && frame - lastFrame_ <= 1;
  evaluated_ = true;
  lastFrame_ = frame;

  Transform& own = transform();
  Vector3 position = own.position();
  Quaternion rotation = own.rotation();
  if (const Transform* target = follow.Get()) {
    const Vector3 desired = target->position() + followOffset * offsetScale;
    if (continuous && damping > 0.0f && deltaTime > 0.0f)
      position = desired + (position - desired) * std::exp(-kDampingRate * deltaTime / damping);
    else
      position = desired;
  }
  if (const Transform* aim = lookAt.Get()) {
    const Vector3 direction = aim->position() + lookAtOffset - position;
    // Standing on the target gives no direction: keep the last rotation instead of snapping to +z.
    if (direction.SqrMagnitude() > 1e-12f) rotation = Quaternion::LookRotation(direction);
  }
  if (follow || lookAt) own.SetPositionAndRotation(position, rotation);

  if (std::isfinite(noise.frequencyGain)) noiseTime_ += static_cast<double>(deltaTime) * noise.frequencyGain;
  CameraState state{position, rotation, fieldOfView};
  // Skipped, not multiplied by zero, so that a still view stays bit for bit where it is.
  if (noise.amplitudeGain != 0.0f && std::isfinite(noise.amplitudeGain)) AddNoise(state);
  return state;
}

void VirtualCamera::AddNoise(CameraState& state) const {
  const double cycles = noiseTime_ * noise.frequency;
  const float move = noise.amplitudeGain * noise.positionAmplitude;
  const float turn = noise.amplitudeGain * noise.rotationAmplitude;
  const Vector3 offset{Channel(0, cycles) * move, Channel(1, cycles) * move, Channel(2, cycles) * move};
  const Quaternion shake =
      Quaternion::Euler(Channel(3, cycles) * turn, Channel(4, cycles) * turn, Channel(5, cycles) * turn);
  // Along and about the view's own axes.
  state.position += state.rotation * offset;
  state.rotation = state.rotation * shake;
}

}  // namespace sk
