#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "app/desktop/gl/Gl.h"

namespace sk::gl {

// The line that starts every shader. Sources are written once for both: GLSL 330 core on the
// desktop, GLSL ES 300 (with a default float precision) where only GLES 3 is available.
std::string_view ShaderHeader(bool gles);

// A linked program. Move-only; deletes the program when it goes (the context must be current).
class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(ShaderProgram&& other) noexcept;
  ShaderProgram& operator=(ShaderProgram&& other) noexcept;
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // Sources without a #version line; attributes use layout(location = n). On failure the
  // message holds the compiler's or linker's log.
  static std::variant<ShaderProgram, std::string> Build(std::string_view vertex, std::string_view fragment,
                                                        bool gles = false);

  GLuint id() const { return id_; }
  void Use() const { UseProgram(id_); }
  // -1 (which GL ignores) for a name the linker dropped.
  GLint Uniform(const char* name) const { return GetUniformLocation(id_, name); }

 private:
  explicit ShaderProgram(GLuint id) : id_(id) {}
  GLuint id_ = 0;
};

// A buffer object. Move-only; deletes the buffer when it goes.
class Buffer {
 public:
  Buffer() = default;
  ~Buffer();
  Buffer(Buffer&& other) noexcept;
  Buffer& operator=(Buffer&& other) noexcept;
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  static Buffer Create();
  GLuint id() const { return id_; }
  // Replaces the whole contents; a stream buffer for data rewritten every frame.
  void Upload(GLenum target, const void* data, std::size_t bytes, GLenum usage = GL_STREAM_DRAW);

 private:
  GLuint id_ = 0;
  std::size_t capacity_ = 0;
};

// A vertex array object. Move-only; deletes it when it goes.
class VertexArray {
 public:
  VertexArray() = default;
  ~VertexArray();
  VertexArray(VertexArray&& other) noexcept;
  VertexArray& operator=(VertexArray&& other) noexcept;
  VertexArray(const VertexArray&) = delete;
  VertexArray& operator=(const VertexArray&) = delete;

  static VertexArray Create();
  GLuint id() const { return id_; }
  void Bind() const { BindVertexArray(id_); }

  // Float attribute `location` of `components` floats at `offset` bytes, `stride` bytes apart, in
  // the buffer bound to GL_ARRAY_BUFFER now; divisor 1 makes it per instance.
  static void Attribute(GLuint location, int components, std::size_t stride, std::size_t offset, GLuint divisor = 0);

 private:
  GLuint id_ = 0;
};

}  // namespace sk::gl
