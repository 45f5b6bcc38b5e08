/*
 * Draws the whole 2D interface in one pass over the finished picture. Init builds the shader, the
 * two atlases with their textures, and the vertex layout, and must succeed before Draw. Each Draw
 * has the builder rebuild the list from the world, appends the ad and the pause, uploads glyph
 * rows that changed, and then issues one draw call per batch. Both calls and the destructor need
 * the GL context to be current.
 */
#include "app/desktop/ui/UiPass.h"

#include <string>
#include <type_traits>

#include "app/desktop/gl/ShaderProgram.h"
#include "app/desktop/ui/AdOverlay.h"
#include "app/desktop/ui/TtfRasterizer.h"
#include "platform/content/ContentLibrary.h"
#include "platform/core/Log.h"

namespace sk::desktop {
namespace {

// Draw uploads the vertex array as raw bytes, so padding or a new field in UiVertex must stop the
// build here.
static_assert(sizeof(UiVertex) == 8 * sizeof(float) && std::is_standard_layout_v<UiVertex>,
              "the vertex buffer takes UiVertex as 8 packed floats");

// Maps screen pixels to clip space: x = 0 goes to -1 and x = uScreen.x to 1. Both spaces have y
// up, so nothing is flipped.
constexpr const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Glyph coverage is a one-channel texture swizzled to (1, 1, 1, coverage), so one shader serves.
constexpr const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

const Color kShade{0.0f, 0.0f, 0.0f, 0.82f};
const Color kPanel = Color::FromBytes(36, 40, 58);
const Color kButton = Color::FromBytes(90, 200, 110);
const Color kPauseShade{0.0f, 0.0f, 0.0f, 0.6f};
const Color kPauseHint = Color::FromBytes(255, 226, 122);

// The ad as the overlay lays it out, in screen pixels.
void AddAd(const AdOverlay& overlay, UiDrawBuilder& builder, UiDrawList& out) {
  const AdOverlay::Layout& l = overlay.layout();
  // Sizes below are written for a screen 1080 pixels wide; at 540 the factor is 0.5 and the
  // 64-pixel title becomes 32.
  const float s = l.screen.width / 1080.0f;
  builder.AddSprite(out, "", l.screen, kShade);
  builder.AddSprite(out, "ui/panel", l.panel, kPanel, s);
  // Since y points up, the title box is measured down from the panel's top edge: at scale 1 it
  // spans from 160 to 40 pixels below it.
  const Rect title{l.panel.x, l.panel.YMax() - 160.0f * s, l.panel.width, 120.0f * s};
  const AdOverlay::Words words = overlay.Labels();
  if (overlay.Rewarded()) {
    builder.AddText(out, words.title, title, 64.0f * s, Color::White());
    const Rect middle{l.panel.x, l.panel.y + 60.0f * s, l.panel.width, 300.0f * s};
    builder.AddText(out, std::to_string(overlay.SecondsLeft()), middle, 200.0f * s, Color::White());
    builder.AddSprite(out, "ui/button", l.skip, kButton, s);
    builder.AddText(out, words.button, l.skip, 60.0f * s, Color::White());
  } else {
    builder.AddText(out, words.title, {l.panel.x, l.panel.y, l.panel.width, l.panel.height}, 72.0f * s, Color::White());
    builder.AddSprite(out, "ui/circle", l.close, Color::FromBytes(220, 70, 60), s);
    builder.AddText(out, words.button, l.close, 64.0f * s, Color::White());
  }
}

// The pause over everything: the picture dimmed, what it is and, when the player paused, the keys.
void AddPause(const DrawContext& context, UiDrawBuilder& builder, UiDrawList& out) {
  const float w = static_cast<float>(context.width), h = static_cast<float>(context.height);
  const float s = w / 1080.0f;
  builder.AddSprite(out, "", {0.0f, 0.0f, w, h}, kPauseShade);
  // At scale 1 the title box starts at mid-height and rises 200 pixels, while the hint's box lies
  // 140 to 20 pixels below mid-height, so the two never overlap.
  builder.AddText(out, "暂停", {0.0f, h * 0.5f, w, 200.0f * s}, 150.0f * s, Color::White());
  if (context.pauseKeysShown)
    builder.AddText(out, "Esc 继续    Q 退出", {0.0f, h * 0.5f - 140.0f * s, w, 120.0f * s}, 64.0f * s, kPauseHint);
}

// Leaves the new texture bound, which Init relies on when it sets the glyph swizzle. No mipmaps
// are made, so the minifying filter must be one that needs none.
GLuint MakeTexture(GLint internalFormat, GLenum format, int width, int height, const void* pixels) {
  GLuint texture = 0;
  gl::GenTextures(1, &texture);
  gl::BindTexture(GL_TEXTURE_2D, texture);
  // Rows are tightly packed. GL's default alignment of 4 would misread one-channel rows whose
  // width is not a multiple of 4.
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::TexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

class UiPass final : public DrawPass {
 public:
  explicit UiPass(UiPassDef def) : def_(std::move(def)) {}
  ~UiPass() override {
    if (spriteTexture_) gl::DeleteTextures(1, &spriteTexture_);
    if (glyphTexture_) gl::DeleteTextures(1, &glyphTexture_);
  }

  // Returns an error text, or an empty string on success. Only a shader failure is fatal; a bad
  // sprite file or a missing font is logged and the pass carries on with what it has.
  std::string Init(bool gles) override {
    auto program = gl::ShaderProgram::Build(kVertex, kFragment, gles);
    if (auto* error = std::get_if<std::string>(&program)) return "UI shader: " + *error;
    program_ = std::move(std::get<gl::ShaderProgram>(program));
    screenUniform_ = program_.Uniform("uScreen");
    textureUniform_ = program_.Uniform("uTexture");

    std::vector<SpriteDef> defs = DefaultSpriteDefs();
    const std::filesystem::path root = def_.contentRoot.empty() ? FindContentRoot("/proc/self/exe") : def_.contentRoot;
    const SpriteDefsResult loaded = LoadSpriteDefs(root / "ui" / "sprites.json");
    if (loaded.error.empty())
      defs = MergeSpriteDefs(std::move(defs), loaded.defs);
    else
      Log::Error("UI: " + loaded.error + "; using the built-in sprites");
    sprites_ = std::make_unique<SpriteAtlas>(defs);

    const std::filesystem::path fontFile = def_.fontFile.empty() ? FindUiFont() : def_.fontFile;
    if (fontFile.empty()) {
      Log::Error("UI: no font with Chinese glyphs found (install fonts-wqy-microhei or set SINKHOLE_FONT)");
    } else if (TtfRasterizer::OpenResult opened = TtfRasterizer::Open(fontFile, def_.faceIndex); opened.font) {
      font_ = std::move(opened.font);
    } else {
      Log::Error("UI: " + opened.error);
    }
    // The pointer is null when no font opened, and UiDrawBuilder then skips the world's texts
    // after logging once.
    glyphs_ = std::make_unique<GlyphAtlas>(font_.get());
    builder_ = std::make_unique<UiDrawBuilder>(*sprites_, *glyphs_);

    spriteTexture_ = MakeTexture(GL_RGBA8, GL_RGBA, sprites_->width(), sprites_->height(), sprites_->pixels().data());
    glyphTexture_ = MakeTexture(GL_R8, GL_RED, glyphs_->size(), glyphs_->size(), glyphs_->pixels().data());
    // These calls act on the glyph texture, still bound from MakeTexture just above.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    // The texture was created from the atlas's current pixels, so the first Draw need send only
    // rows changed since.
    glyphs_->MarkUploaded();

    vertices_ = gl::Buffer::Create();
    layout_ = gl::VertexArray::Create();
    // The vertex array records each attribute together with the buffer bound to GL_ARRAY_BUFFER at
    // that moment, so it has to be bound before the attributes are described.
    layout_.Bind();
    vertices_.Upload(GL_ARRAY_BUFFER, nullptr, 0);
    gl::VertexArray::Attribute(0, 2, sizeof(UiVertex), offsetof(UiVertex, position));
    gl::VertexArray::Attribute(1, 2, sizeof(UiVertex), offsetof(UiVertex, uv));
    gl::VertexArray::Attribute(2, 4, sizeof(UiVertex), offsetof(UiVertex, color));
    gl::BindVertexArray(0);
    return {};
  }

  void Draw(const DrawContext& context) override {
    // Build clears the list, so it must come first. The ad and then the pause are appended after
    // it and therefore cover what came before.
    builder_->Build(context.world, list_);
    if (def_.overlay && def_.overlay->Active()) AddAd(*def_.overlay, *builder_, list_);
    if (context.paused) AddPause(context, *builder_, list_);
    // A zero width or height would also make the vertex shader divide by zero.
    if (list_.Empty() || context.width <= 0 || context.height <= 0) return;

    gl::BindTexture(GL_TEXTURE_2D, glyphTexture_);
    // Laying out text may add glyphs to the atlas, so this upload waits until the list is complete
    // and comes before any draw that samples them.
    if (glyphs_->dirtyEnd() > glyphs_->dirtyBegin()) {
      const int y = glyphs_->dirtyBegin(), rows = glyphs_->dirtyEnd() - y;
      gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
      // Whole rows are sent, so the source is one contiguous block: dirty rows 10 up to but not
      // including 14 give y = 10, four rows, starting at byte 10 * size.
      gl::TexSubImage2D(GL_TEXTURE_2D, 0, 0, y, glyphs_->size(), rows, GL_RED, GL_UNSIGNED_BYTE,
                        glyphs_->pixels().data() + static_cast<std::size_t>(y) * glyphs_->size());
      glyphs_->MarkUploaded();
    }

    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_CULL_FACE);
    gl::DepthMask(GL_FALSE);
    gl::Enable(GL_BLEND);
    // Colours carry straight alpha, so the source is weighted here. Alpha has its own factors to
    // keep an opaque target opaque: 0.5 over 1 gives 0.5 + 0.5 = 1, where the colour factors would
    // give 0.75.
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.Use();
    gl::Uniform2f(screenUniform_, static_cast<float>(context.width), static_cast<float>(context.height));
    gl::Uniform1i(textureUniform_, 0);
    gl::ActiveTexture(GL_TEXTURE0);
    layout_.Bind();
    vertices_.Upload(GL_ARRAY_BUFFER, list_.Vertices().data(), list_.Vertices().size() * sizeof(UiVertex));
    // Batches must be drawn in list order, because with the depth test off later triangles simply
    // cover earlier ones.
    for (const UiBatch& batch : list_.Batches()) {
      const GLuint texture = batch.texture.kind == UiTexture::Kind::Sprites  ? spriteTexture_
                             : batch.texture.kind == UiTexture::Kind::Glyphs ? glyphTexture_
                                                                             : batch.texture.handle;
      gl::BindTexture(GL_TEXTURE_2D, texture);
      gl::DrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.firstVertex), static_cast<GLsizei>(batch.vertexCount));
    }
    gl::BindVertexArray(0);
    gl::Disable(GL_BLEND);
    // Depth writes go back on because the mask also governs glClear; left off, a later depth clear
    // would do nothing.
    gl::DepthMask(GL_TRUE);
  }

 private:
  UiPassDef def_;
  // Declaration order matters: the builder refers to both atlases and the glyph atlas is given the
  // font's pointer, so reverse destruction removes each user before what it uses.
  std::unique_ptr<SpriteAtlas> sprites_;
  std::unique_ptr<TtfRasterizer> font_;
  std::unique_ptr<GlyphAtlas> glyphs_;
  std::unique_ptr<UiDrawBuilder> builder_;
  UiDrawList list_;
  gl::ShaderProgram program_;
  gl::Buffer vertices_;
  gl::VertexArray layout_;
  // GL silently ignores a uniform set at location -1.
  GLint screenUniform_ = -1;
  GLint textureUniform_ = -1;
  // Zero means not created yet, so the destructor also works after an Init that stopped early.
  GLuint spriteTexture_ = 0;
  GLuint glyphTexture_ = 0;
};

}  // namespace

std::unique_ptr<DrawPass> MakeUiPass(UiPassDef def) { return std::make_unique<UiPass>(std::move(def)); }

}  // namespace sk::desktop
