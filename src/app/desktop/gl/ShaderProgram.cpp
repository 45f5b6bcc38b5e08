/*
 * Compiles and links shader programs and manages the lifetime of GL programs, buffers and vertex
 * arrays. Each wrapper holds one GL name, with 0 meaning that it owns nothing, and moving hands
 * the name over and leaves 0 behind. Build passes both sources through Compile, which puts the
 * matching header in front, and returns either the linked program or an error text.
 */
#include "app/desktop/gl/ShaderProgram.h"

#include <utility>

namespace sk::gl {

namespace {

std::string ShaderLog(GLuint shader) {
  GLint length = 0;
  GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // GL's length counts the terminating null, and is 0 when there is no log; one byte is kept even
  // then, so the result is an empty string. Returning through c_str() drops the padding.
  std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  GetShaderInfoLog(shader, length, nullptr, log.data());
  return log.c_str();
}

// The shader object, or 0 with the log in `error`.
GLuint Compile(GLenum kind, std::string_view source, bool gles, std::string& error) {
  const std::string full = std::string(ShaderHeader(gles)) + std::string(source);
  const GLuint shader = CreateShader(kind);
  const char* text = full.c_str();
  ShaderSource(shader, 1, &text, nullptr);
  CompileShader(shader);
  GLint ok = GL_FALSE;
  GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + ShaderLog(shader);
  DeleteShader(shader);
  return 0;
}

}  // namespace

std::string_view ShaderHeader(bool gles) {
  return gles ? "#version 300 es\nprecision mediump float;\n" : "#version 330 core\n";
}

ShaderProgram::~ShaderProgram() {
  if (id_) DeleteProgram(id_);
}

// Zeroing the source keeps its destructor from deleting the program that now belongs here.
ShaderProgram::ShaderProgram(ShaderProgram&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& other) noexcept {
  if (this != &other) {
    if (id_) DeleteProgram(id_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

std::variant<ShaderProgram, std::string> ShaderProgram::Build(std::string_view vertex, std::string_view fragment,
                                                              bool gles) {
  std::string error;
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, gles, error);
  if (!vs) return error;
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, gles, error);
  if (!fs) {
    DeleteShader(vs);
    return error;
  }
  const GLuint program = CreateProgram();
  AttachShader(program, vs);
  AttachShader(program, fs);
  LinkProgram(program);
  // A shader deleted while attached is only marked, and goes when the program does, so neither
  // outcome of the link has shaders left to free.
  DeleteShader(vs);
  DeleteShader(fs);
  GLint ok = GL_FALSE;
  GetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint length = 0;
    GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    GetProgramInfoLog(program, length, nullptr, log.data());
    DeleteProgram(program);
    return "link: " + std::string(log.c_str());
  }
  return ShaderProgram(program);
}

Buffer::~Buffer() {
  if (id_) DeleteBuffers(1, &id_);
}

Buffer::Buffer(Buffer&& other) noexcept
    : id_(std::exchange(other.id_, 0)), capacity_(std::exchange(other.capacity_, 0)) {}

Buffer& Buffer::operator=(Buffer&& other) noexcept {
  if (this != &other) {
    if (id_) DeleteBuffers(1, &id_);
    id_ = std::exchange(other.id_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

Buffer Buffer::Create() {
  Buffer buffer;
  GenBuffers(1, &buffer.id_);
  return buffer;
}

void Buffer::Upload(GLenum target, const void* data, std::size_t bytes, GLenum usage) {
  BindBuffer(target, id_);
  // Growing by half again spares slowly growing data a new size each time: 1000 bytes reserve
  // 1500, 1400 then fit, and 1600 raise it to 2400. It never shrinks.
  if (bytes > capacity_) capacity_ = bytes + bytes / 2;
  // Orphaned before each upload, so that the driver need not wait for the last frame's draw.
  BufferData(target, static_cast<GLsizeiptr>(capacity_), nullptr, usage);
  if (bytes) BufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

VertexArray::~VertexArray() {
  if (id_) DeleteVertexArrays(1, &id_);
}

VertexArray::VertexArray(VertexArray&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

VertexArray& VertexArray::operator=(VertexArray&& other) noexcept {
  if (this != &other) {
    if (id_) DeleteVertexArrays(1, &id_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

VertexArray VertexArray::Create() {
  VertexArray array;
  GenVertexArrays(1, &array.id_);
  return array;
}

// GL records this in the vertex array bound at the time, so call Bind first.
void VertexArray::Attribute(GLuint location, int components, std::size_t stride, std::size_t offset, GLuint divisor) {
  EnableVertexAttribArray(location);
  VertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                      reinterpret_cast<const void*>(offset));
  VertexAttribDivisor(location, divisor);
}

}  // namespace sk::gl
