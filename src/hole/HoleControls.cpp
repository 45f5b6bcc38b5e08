#include "hole/HoleControls.h"

#include "hole/GroundCutter.h"
#include "hole/HoleStats.h"
#include "platform/content/Reflector.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/core/math/Mathf.h"
#include "platform/input/Input.h"
#include "platform/tween/Tweens.h"
#include "progression/UiManager.h"
#include "stage/GameManager.h"
#include "stage/MatchPhase.h"

namespace sk {
namespace {

constexpr float kReleaseBand = 0.5f;  // |x| of the hole while the boss stage releases the crowd
constexpr float kBackToCentreSeconds = 1.0f;

}  // namespace

void HoleControls::Start() {
  DynamicJoystick* joystick = _joystick.Get();
  if (!joystick) {
    Log::Error("HoleControls on \"" + name() +
               "\": no joystick; the hole cannot be steered and the match clock will not start");
    return;
  }
  // The listener may outlive this component; it holds a handle, not `this`.
  joystick->onPointerDown = [self = Ref<HoleControls>(this)] {
    if (HoleControls* controls = self.Get()) controls->OnJoystickDown();
  };
}

void HoleControls::FixedUpdate() {
  const MatchPhase phase = CurrentMatchPhase();
  const bool boss = phase != MatchPhase::crowd;
  const bool releasing = ReleaseUnderway();
  Rigidbody* body = _rb.Get();
  const DynamicJoystick* joystick = _joystick.Get();
  const float h = joystick ? joystick->Horizontal() : 0.0f;
  const float v = joystick ? joystick->Vertical() : 0.0f;

  if (world().Service<Input>().GetMouseButton(0)) {
    isUsing = true;
    if (body && !boss) {
      const HoleStats* stats = HoleStats::instance.Get();
      const UiManager* ui = UiManager::instance.Get();
      const float pace = (stats ? stats->speed : 0.0f) * (ui ? ui->adsSpeed : 1.0f);
      body->SetVelocity({h * pace, body->velocity().y, v * pace});
    } else if (body && releasing) {
      Transform& hole = transform();
      Vector3 at = hole.position();
      if (at.x < -kReleaseBand || at.x > kReleaseBand) {
        at.x = Clamp(at.x, -kReleaseBand, kReleaseBand);
        hole.SetPosition(at);
      }
      // Limit the sideways speed as well, so that the coming step cannot carry the hole out of
      // the band either; clamping the position alone lets it overshoot by one step.
      const float dt = worldTime().deltaTime;
      float vx = h;
      if (dt > 0.0f) vx = Clamp(vx, (-kReleaseBand - at.x) / dt, (kReleaseBand - at.x) / dt);
      const Vector3 velocity = body->velocity();
      body->SetVelocity({vx, velocity.y, velocity.z});
    }
  } else {
    isUsing = false;
    if (body) body->SetVelocity(Vector3::Zero());
  }

  if (phase == MatchPhase::arena && !releasing) {
    // One started on the centre line with the body still writes the centre for its whole run,
    // and it runs after every older one: another on top of it each step would write the same.
    const bool still = transform().position().x == 0.0f && (!body || body->velocity().x == 0.0f);
    if (!(still && centringStill_ && world().Service<Tweens>().manager().IsActive(centring_))) {
      centring_ = DoMoveX(transform(), 0.0f, kBackToCentreSeconds);
      centringStill_ = still;
    }
  }
  KeepOnGround(body);
}

void HoleControls::KeepOnGround(Rigidbody* body) {
  const GroundCutter* cut = gameObject().GetComponent<GroundCutter>();
  const std::optional<Rect> area = cut ? cut->CentreArea() : std::nullopt;
  if (!area) return;
  Transform& hole = transform();
  const Vector3 at = hole.position();
  const Vector3 inside{Clamp(at.x, area->XMin(), area->XMax()), at.y, Clamp(at.z, area->YMin(), area->YMax())};
  if (inside.x != at.x || inside.z != at.z) hole.SetPosition(inside);
  const float dt = worldTime().deltaTime;
  if (!body || !(dt > 0.0f)) return;
  const Vector3 velocity = body->velocity();
  const float vx = Clamp(velocity.x, (area->XMin() - inside.x) / dt, (area->XMax() - inside.x) / dt);
  const float vz = Clamp(velocity.z, (area->YMin() - inside.z) / dt, (area->YMax() - inside.z) / dt);
  if (vx != velocity.x || vz != velocity.z) body->SetVelocity({vx, velocity.y, vz});
}

void HoleControls::OnJoystickDown() {
  GameManager* game = GameManager::instance.Get();
  UiManager* ui = UiManager::instance.Get();
  if (!game || !ui) {
    Log::Error("HoleControls: joystick press without GameManager or UIManger; ignored");
    return;
  }
  if (!InBossStage()) {
    if (GameObject* restart = ui->_RestartBtn.Get()) restart->SetActive(true);
    if (GameObject* intro = game->_hideUI.Get()) intro->SetActive(false);
    ui->timeOn = true;
  }
  if (!loaded) {
    ui->originTime = ui->TimeLeft;
    ui->joystickTouched = true;
    loaded = true;
  }
}

void HoleControls::Reflect(Reflector<HoleControls>& r) {
  r.Field("_rb", &HoleControls::_rb).Field("_joystick", &HoleControls::_joystick);
}

bool HoleControls::CheckContent(ContentCheck& check) const {
  return check.Set(_rb, "_rb", "the hole's Rigidbody") && check.Set(_joystick, "_joystick", "the DynamicJoystick");
}

}  // namespace sk
