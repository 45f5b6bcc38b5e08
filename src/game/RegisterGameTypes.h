#pragma once

namespace sk {
class TypeRegistry;
}

// Makes every game component known to the content loader.
void RegisterGameTypes(sk::TypeRegistry& registry);
