#include "game/RegisterGameTypes.h"

void RegisterGameTypes(sk::TypeRegistry&) {}
