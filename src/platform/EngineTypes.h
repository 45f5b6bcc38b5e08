#pragma once

namespace sk {

class TypeRegistry;

// Makes the engine's own components (physics, animation, cameras, UI, ...) known to content.
void RegisterEngineTypes(TypeRegistry& registry);

}  // namespace sk
