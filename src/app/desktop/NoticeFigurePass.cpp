#include "app/desktop/NoticeFigurePass.h"

#include <cmath>
#include <optional>

#include "app/desktop/SceneRenderer.h"
#include "app/desktop/SceneSnapshot.h"
#include "app/desktop/gl/Gl.h"
#include "crowd/CrowdMember.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "progression/NewCharacterNotice.h"

namespace sk::desktop {
namespace {

// A crowd member is about 0.3 m tall: the camera stands a little above its chest, in front of it.
constexpr Vector3 kLookAt{0.0f, 0.15f, 0.0f};
constexpr Vector3 kEye{0.0f, 0.24f, 0.95f};
constexpr float kFieldOfView = 24.0f;
constexpr float kTurnDegrees = 25.0f;  // shown a little from the side, so that it reads as a body

struct Figure {
  const GameObject* member = nullptr;
  Rect screen;  // view pixels, y up
};

std::optional<Figure> FindFigure(const World& world) {
  const NewCharacterNotice* notice = world.FindObjectOfType<NewCharacterNotice>();
  const Transform* holder = notice ? notice->CharHolder.Get() : nullptr;
  if (!holder || !holder->gameObject().activeInHierarchy()) return std::nullopt;
  const RectTransform* rect = holder->gameObject().GetComponent<RectTransform>();
  const Canvas* canvas = rect ? rect->ParentCanvas() : nullptr;
  if (!canvas) return std::nullopt;
  // The last copy is the one the notice placed this time.
  for (int i = holder->childCount() - 1; i >= 0; --i) {
    const GameObject& child = holder->GetChild(i)->gameObject();
    if (!child.activeInHierarchy() || !child.GetComponent<CrowdMember>()) continue;
    const Rect r = rect->WorldRect();
    const float s = canvas->ScaleFactor();
    return Figure{&child, {r.x * s, r.y * s, r.width * s, r.height * s}};
  }
  return std::nullopt;
}

class NoticeFigurePass final : public DrawPass {
 public:
  std::string Init(bool gles) override { return renderer_.Init(gles); }

  void Draw(const DrawContext& context) override {
    if (context.paused) return;  // under the pause's dimming, as the rest of the interface
    const std::optional<Figure> figure = FindFigure(context.world);
    if (!figure) return;
    const int x = static_cast<int>(std::floor(figure->screen.x)), y = static_cast<int>(std::floor(figure->screen.y));
    const int w = static_cast<int>(std::ceil(figure->screen.width)),
              h = static_cast<int>(std::ceil(figure->screen.height));
    if (w <= 0 || h <= 0) return;

    CollectFigure(*figure->member, static_cast<float>(context.realSeconds),
                  Matrix4x4::Rotate(Quaternion::Euler({0.0f, kTurnDegrees, 0.0f})), snapshot_);
    snapshot_.hasView = true;
    snapshot_.eye = kEye;
    snapshot_.view = Matrix4x4::WorldToCamera(kEye, Quaternion::LookRotation(kLookAt - kEye));
    snapshot_.projection =
        Matrix4x4::Perspective(kFieldOfView, static_cast<float>(w) / static_cast<float>(h), 0.05f, 10.0f);

    // Its own depth inside the holder only; the UI below stays as drawn.
    gl::Enable(GL_SCISSOR_TEST);
    gl::Scissor(context.x + x, context.y + y, w, h);
    gl::DepthMask(GL_TRUE);
    gl::Clear(GL_DEPTH_BUFFER_BIT);
    gl::Viewport(context.x + x, context.y + y, w, h);
    renderer_.DrawSolids(snapshot_);
    gl::Viewport(context.x, context.y, context.width, context.height);
    gl::Disable(GL_SCISSOR_TEST);
  }

 private:
  SceneRenderer renderer_;
  SceneSnapshot snapshot_;
};

}  // namespace

std::unique_ptr<DrawPass> MakeNoticeFigurePass() { return std::make_unique<NoticeFigurePass>(); }

}  // namespace sk::desktop
