/*
 * Binds the five authored values by name; the header's EnumNames table supplies the names for
 * `state`.
 */
#include "effects/PropertyHolder.h"

#include "platform/content/Reflector.h"

namespace sk {

void PropertyHolder::Reflect(Reflector<PropertyHolder>& r) {
  r.Field("state", &PropertyHolder::state)
      .Field("valForAB", &PropertyHolder::valForAB)
      .Field("valForA", &PropertyHolder::valForA)
      .Field("valForC", &PropertyHolder::valForC)
      .Field("controllable", &PropertyHolder::controllable);
}

}  // namespace sk
