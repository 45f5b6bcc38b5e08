/*
 * Fills the shared GL function pointers in list order, stopping at the first the driver cannot
 * supply.
 */
#include "app/desktop/gl/Gl.h"

namespace sk::gl {

const char* Load(void* (*getProc)(const char* name)) {
#define SK_GL_LOAD(type, name, symbol)             \
  name = reinterpret_cast<type>(getProc(#symbol)); \
  if (!name) return #symbol;
  SK_GL_FUNCTIONS(SK_GL_LOAD)
#undef SK_GL_LOAD
  return nullptr;
}

}  // namespace sk::gl
