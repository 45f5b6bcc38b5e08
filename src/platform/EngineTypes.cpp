#include "platform/EngineTypes.h"

#include "platform/content/TypeRegistry.h"

namespace sk {

void RegisterEngineTypes(TypeRegistry&) {}

}  // namespace sk
