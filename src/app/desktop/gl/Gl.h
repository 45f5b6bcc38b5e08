/*
 * Keeps one table of GL functions and expands it twice with different macros: here into null
 * function pointers, and in Load into the lookups that fill them. Window::Open calls Load once its
 * context exists, and refuses to open the window if a single entry is missing. Before that a call
 * through one of these names is a call through a null pointer, so code that draws or creates GL
 * objects has to run after Open has succeeded. The pointers are one set for the whole program, not
 * one per window or context.
 */
#pragma once

// OpenGL 3.3 core entry points, loaded at run time through the window's context. Include this
// instead of <GL/gl.h>: the functions live in sk::gl without their "gl" prefix (gl::Clear), so
// nothing here clashes with a system header that declares the real symbols.
#include <GL/glcorearb.h>

namespace sk::gl {

// Each row gives the pointer type, the name used in sk::gl and the driver's symbol. The row for
// Clear becomes a null PFNGLCLEARPROC variable named Clear below, and in Load a lookup of
// "glClear" that returns that string if it finds nothing. The type must belong to the symbol on
// its row: Load casts whatever address it gets, so the compiler cannot notice a mismatch. Every
// row is required under GLES 3.0 as well as 3.3 core, so a function that one of them lacks can
// stop the window from opening there. All rows but the last need the trailing backslash.
#define SK_GL_FUNCTIONS(X)                                                                \
  X(PFNGLGETSTRINGPROC, GetString, glGetString)                                           \
  X(PFNGLGETERRORPROC, GetError, glGetError)                                              \
  X(PFNGLGETINTEGERVPROC, GetIntegerv, glGetIntegerv)                                     \
  X(PFNGLVIEWPORTPROC, Viewport, glViewport)                                              \
  X(PFNGLSCISSORPROC, Scissor, glScissor)                                                 \
  X(PFNGLCLEARCOLORPROC, ClearColor, glClearColor)                                        \
  X(PFNGLCLEARPROC, Clear, glClear)                                                       \
  X(PFNGLENABLEPROC, Enable, glEnable)                                                    \
  X(PFNGLDISABLEPROC, Disable, glDisable)                                                 \
  X(PFNGLBLENDFUNCPROC, BlendFunc, glBlendFunc)                                           \
  X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate, glBlendFuncSeparate)                   \
  X(PFNGLDEPTHFUNCPROC, DepthFunc, glDepthFunc)                                           \
  X(PFNGLDEPTHMASKPROC, DepthMask, glDepthMask)                                           \
  X(PFNGLCULLFACEPROC, CullFace, glCullFace)                                              \
  X(PFNGLPOLYGONOFFSETPROC, PolygonOffset, glPolygonOffset)                               \
  X(PFNGLFINISHPROC, Finish, glFinish)                                                    \
  X(PFNGLREADPIXELSPROC, ReadPixels, glReadPixels)                                        \
  X(PFNGLPIXELSTOREIPROC, PixelStorei, glPixelStorei)                                     \
  X(PFNGLCREATESHADERPROC, CreateShader, glCreateShader)                                  \
  X(PFNGLSHADERSOURCEPROC, ShaderSource, glShaderSource)                                  \
  X(PFNGLCOMPILESHADERPROC, CompileShader, glCompileShader)                               \
  X(PFNGLGETSHADERIVPROC, GetShaderiv, glGetShaderiv)                                     \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog, glGetShaderInfoLog)                      \
  X(PFNGLDELETESHADERPROC, DeleteShader, glDeleteShader)                                  \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram, glCreateProgram)                               \
  X(PFNGLATTACHSHADERPROC, AttachShader, glAttachShader)                                  \
  X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation, glBindAttribLocation)                \
  X(PFNGLLINKPROGRAMPROC, LinkProgram, glLinkProgram)                                     \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv, glGetProgramiv)                                  \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog, glGetProgramInfoLog)                   \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram, glDeleteProgram)                               \
  X(PFNGLUSEPROGRAMPROC, UseProgram, glUseProgram)                                        \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation, glGetUniformLocation)                \
  X(PFNGLUNIFORM1IPROC, Uniform1i, glUniform1i)                                           \
  X(PFNGLUNIFORM1FPROC, Uniform1f, glUniform1f)                                           \
  X(PFNGLUNIFORM2FPROC, Uniform2f, glUniform2f)                                           \
  X(PFNGLUNIFORM3FPROC, Uniform3f, glUniform3f)                                           \
  X(PFNGLUNIFORM4FPROC, Uniform4f, glUniform4f)                                           \
  X(PFNGLUNIFORM4FVPROC, Uniform4fv, glUniform4fv)                                        \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv, glUniformMatrix4fv)                      \
  X(PFNGLGENBUFFERSPROC, GenBuffers, glGenBuffers)                                        \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers, glDeleteBuffers)                               \
  X(PFNGLBINDBUFFERPROC, BindBuffer, glBindBuffer)                                        \
  X(PFNGLBUFFERDATAPROC, BufferData, glBufferData)                                        \
  X(PFNGLBUFFERSUBDATAPROC, BufferSubData, glBufferSubData)                               \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays, glGenVertexArrays)                         \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays, glDeleteVertexArrays)                \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray, glBindVertexArray)                         \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray, glEnableVertexAttribArray) \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer, glVertexAttribPointer)             \
  X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor, glVertexAttribDivisor)             \
  X(PFNGLDRAWARRAYSPROC, DrawArrays, glDrawArrays)                                        \
  X(PFNGLDRAWELEMENTSPROC, DrawElements, glDrawElements)                                  \
  X(PFNGLDRAWARRAYSINSTANCEDPROC, DrawArraysInstanced, glDrawArraysInstanced)             \
  X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced, glDrawElementsInstanced)       \
  X(PFNGLGENTEXTURESPROC, GenTextures, glGenTextures)                                     \
  X(PFNGLDELETETEXTURESPROC, DeleteTextures, glDeleteTextures)                            \
  X(PFNGLBINDTEXTUREPROC, BindTexture, glBindTexture)                                     \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture, glActiveTexture)                               \
  X(PFNGLTEXIMAGE2DPROC, TexImage2D, glTexImage2D)                                        \
  X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D, glTexSubImage2D)                               \
  X(PFNGLTEXPARAMETERIPROC, TexParameteri, glTexParameteri)                               \
  X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap, glGenerateMipmap)

// The inline keyword makes each pointer a single variable shared by every source file that
// includes this header. Plain definitions would collide at link time, and static ones would give
// each file its own copy, of which Load would fill only the one in Gl.cpp. The symbol argument is
// unused here but must stay, because the rows pass three arguments. The semicolon belongs to the
// macro since the rows have no separators between them.
#define SK_GL_DECLARE(type, name, symbol) inline type name = nullptr;
// Declares the whole table inside the namespace, which is why code in sk::gl can write
// BindBuffer(...) with no prefix while code in sk::desktop writes gl::GetString(...). A new row
// needs no further edit here or in Load, as both expand the same list. The pointers start null
// before any constructor of a global object runs, so such a constructor must not call GL.
SK_GL_FUNCTIONS(SK_GL_DECLARE)
#undef SK_GL_DECLARE

// Resolves every entry point with `getProc` (SDL_GL_GetProcAddress) for the current context.
// Returns the name of the first one missing, or null when all were found.
const char* Load(void* (*getProc)(const char* name));

}  // namespace sk::gl
