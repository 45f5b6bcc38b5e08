#include "app/desktop/ui/UiDrawBuilder.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/desktop/ActiveComponents.h"
#include "app/desktop/ui/SpriteDrawing.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/DynamicJoystick.h"
#include "platform/ui/Button.h"
#include "platform/ui/ButtonFocus.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace sk::desktop {
namespace {

constexpr float kHandleShare = 0.45f;  // the joystick handle's radius in handle ranges

// Whether one of the root canvases found so far holds `canvas` (the walk finds parents first).
bool UnderCanvas(const Canvas& canvas, const std::vector<const Canvas*>& roots) {
  for (const Transform* up = canvas.transform().parent(); up; up = up->parent())
    for (const Canvas* root : roots)
      if (&root->transform() == up) return true;
  return false;
}

Rect ToScreen(const Rect& canvasRect, float scale) {
  return {canvasRect.x * scale, canvasRect.y * scale, canvasRect.width * scale, canvasRect.height * scale};
}

Color Apply(Color c, float alpha, float shade) { return {c.r * shade, c.g * shade, c.b * shade, c.a * alpha}; }

float OwnAlpha(const GameObject& object) {
  float alpha = 1.0f;
  for (const CanvasGroup* group : object.GetComponents<CanvasGroup>())
    if (group->enabled()) alpha *= std::isnan(group->alpha) ? 0.0f : std::clamp(group->alpha, 0.0f, 1.0f);
  return alpha;
}

}  // namespace

void UiDrawBuilder::Build(const World& world, UiDrawList& out) {
  out.Clear();
  glyphs_.BeginFrame();
  // Root canvases (a canvas inside another is drawn as part of it), in hierarchy order: the same
  // order as the pointer's hits, so that what is on top is also what is hit. One walk finds the
  // joysticks too; with a big crowd each walk is a visible share of the frame.
  std::vector<const Canvas*> canvases;
  std::vector<const DynamicJoystick*> sticks;
  ForEachActiveComponent(world, [&](const Component& component) {
    if (const DynamicJoystick* stick = Exactly<DynamicJoystick>(component)) sticks.push_back(stick);
    const Canvas* canvas = Exactly<Canvas>(component);
    if (canvas && canvas->IsActiveAndEnabled() && !UnderCanvas(*canvas, canvases)) canvases.push_back(canvas);
  });
  const ButtonFocus* focus = world.FindService<ButtonFocus>();
  heldByKey_ = focus ? focus->Held() : nullptr;
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  for (const Canvas* canvas : canvases) {
    const Transform* parent = canvas->transform().parent();
    const float above = parent ? CanvasGroup::EffectiveAlpha(parent->gameObject()) : 1.0f;
    DrawNode(canvas->transform(), above, 1.0f, canvas->ScaleFactor(), out);
  }
  if (focus)
    if (const std::optional<Rect> focused = focus->FocusedScreenRect()) DrawFocusMark(*focused, out);
  DrawJoysticks(sticks, out);
}

void UiDrawBuilder::DrawNode(const Transform& node, float alpha, float shade, float scale, UiDrawList& out) {
  const GameObject& object = node.gameObject();
  if (!object.activeInHierarchy() || object.IsDestroyPending()) return;
  alpha *= OwnAlpha(object);
  if (alpha <= 0.0f) return;  // nothing below can show
  if (const Button* button = object.GetComponent<Button>();
      button && button->IsActiveAndEnabled() && (button->IsPressed() || button == heldByKey_))
    shade *= kPressedShade;

  const std::size_t firstVertex = out.Vertices().size();
  const RectTransform* rectTransform = object.GetComponent<RectTransform>();
  if (rectTransform) {
    const Rect screen = ToScreen(rectTransform->WorldRect(), scale);
    for (const auto& component : object.components()) {
      if (component->IsDestroyPending() || !component->IsActiveAndEnabled()) continue;
      if (const auto* image = dynamic_cast<const Image*>(component.get())) {
        const SpriteRegion& region = sprites_.Find(image->sprite);
        const Color color = Apply(image->color, alpha, shade);
        if (image->fillAmount >= 1.0f)
          desktop::AddSprite(out, region, screen, color, scale);
        else
          AddFilledSprite(out, region, screen, image->FilledShape(screen), color, scale);
      } else if (const auto* raw = dynamic_cast<const RawImage*>(component.get())) {
        const Color color = Apply(raw->color, alpha, shade);
        const std::optional<std::uint32_t> texture = resolveTexture_ ? resolveTexture_(raw->texture) : std::nullopt;
        if (texture) {
          // Render textures keep their first row at the bottom, as the uv rect counts.
          const Rect& uv = raw->uvRect;
          out.AddQuad(screen, {uv.x, uv.y + uv.height, uv.width, -uv.height}, color,
                      {UiTexture::Kind::External, *texture});
        } else {
          if (missingTextures_.insert(raw->texture).second)
            Log::Error("UI: no texture named \"" + raw->texture + "\" for raw image '" + object.name() +
                       "'; drawing a plain rect");
          desktop::AddSprite(out, sprites_.White(), screen, color, scale);
        }
      } else if (const auto* text = dynamic_cast<const Text*>(component.get())) {
        if (!glyphs_.HasRasterizer()) {
          if (!reportedNoFont_) Log::Error("UI: no font; texts are not drawn");
          reportedNoFont_ = true;
          continue;
        }
        LayoutText(text->Runs(), {screen, scale, {}, Color{shade, shade, shade, alpha}}, glyphs_, sprites_, out);
      }
    }
  }
  for (const Transform* child : node.children()) DrawNode(*child, alpha, shade, scale, out);
  // The layout leaves rotation out (hits stay upright rectangles); the picture turns the object's
  // drawing and its children's about its pivot by its own turn, so that a turned parent carries
  // its children round (a wheel's sectors and labels) and a lone needle swings in place.
  if (!rectTransform) return;
  const float z = node.localEulerAngles().z;
  if (std::fabs(z) > 1e-3f && std::fabs(z - 360.0f) > 1e-3f) {
    const Rect screen = ToScreen(rectTransform->WorldRect(), scale);
    out.Rotate(firstVertex,
               {screen.x + rectTransform->pivot.x * screen.width, screen.y + rectTransform->pivot.y * screen.height},
               z);
  }
}

void UiDrawBuilder::DrawFocusMark(const Rect& button, UiDrawList& out) {
  // A frame just outside the button, so that the button's own picture stays as it is; a dark rim
  // round the yellow keeps it plain on yellow and orange buttons too.
  const float t = std::max(3.0f, 0.06f * std::min(button.width, button.height));
  const auto frame = [&](float outset, float width, Color color) {
    const Rect r{button.x - outset, button.y - outset, button.width + 2 * outset, button.height + 2 * outset};
    AddSprite(out, "", {r.x, r.y, r.width, width}, color);
    AddSprite(out, "", {r.x, r.YMax() - width, r.width, width}, color);
    AddSprite(out, "", {r.x, r.y + width, width, r.height - 2 * width}, color);
    AddSprite(out, "", {r.XMax() - width, r.y + width, width, r.height - 2 * width}, color);
  };
  frame(1.5f * t, 0.5f * t, kFocusRim);
  frame(t, t, kFocusMark);
}

void UiDrawBuilder::DrawJoysticks(const std::vector<const DynamicJoystick*>& sticks, UiDrawList& out) {
  for (const DynamicJoystick* stick : sticks) {
    if (!stick->IsActiveAndEnabled() || !stick->IsVisible()) continue;
    const float range = stick->ReachPixels();
    const Vector2 base = stick->BasePosition(), handle = stick->HandlePosition();
    AddSprite(out, "ui/joystick_base", {base.x - range, base.y - range, 2 * range, 2 * range}, Color::White());
    const float r = range * kHandleShare;
    AddSprite(out, "ui/joystick_handle", {handle.x - r, handle.y - r, 2 * r, 2 * r}, Color::White());
  }
}

void UiDrawBuilder::AddSprite(UiDrawList& out, std::string_view sprite, const Rect& screen, Color color, float scale) {
  desktop::AddSprite(out, sprites_.Find(sprite), screen, color, scale);
}

void UiDrawBuilder::AddText(UiDrawList& out, std::string_view utf8, const Rect& screen, float pixelSize, Color color,
                            TextAlign align) {
  TextRun run;
  run.text = std::string(utf8);
  run.color = color;
  run.size = pixelSize;
  LayoutText({run}, {screen, 1.0f, align, Color::White()}, glyphs_, sprites_, out);
}

}  // namespace sk::desktop
