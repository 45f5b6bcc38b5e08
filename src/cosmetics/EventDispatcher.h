#pragma once

#include <any>
#include <map>
#include <memory>
#include <vector>

#include "cosmetics/EventCallback.h"
#include "cosmetics/EventId.h"
#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace sk {

class World;

// The game's publish/subscribe bus: a sender posts an event with one argument and every callback
// registered for that event is called with it, in order of registration. The sender knows no
// receivers. One dispatcher is live at a time; it lives on a scene object and so goes with its
// scene, and the next use after that makes a fresh, empty one. Main thread only.
class EventDispatcher : public Behaviour {
 public:
  EventDispatcher() = default;
  // A clone starts without listeners: registrations belong to the live dispatcher only.
  EventDispatcher(const EventDispatcher& other) : Behaviour(other) {}

  // The live dispatcher; makes one on a new root object of `world` if none is live (a destroyed
  // one, or one whose destruction is pending, does not count). Never null.
  static EventDispatcher& Instance(World& world);

  // Appends; registering the same callback twice makes it run twice per post.
  void RegisterListener(EventId event, EventCallback callback);
  // Takes out the last equal callback, if any; an emptied list stays stored until the next post.
  void RemoveListener(EventId event, const EventCallback& callback);
  // Calls every callback registered at the moment of the post, even one that a callback removes
  // meanwhile; one registered meanwhile runs from the next post on. The argument is passed
  // through untouched and not kept. A post that finds an emptied list drops the entry.
  void PostEvent(EventId event, const std::any& param = {});
  void ClearAllListener();
  bool HasEntry(EventId event) const { return listeners_.contains(event); }

  void Awake() override;
  void OnDestroy() override;

  static void Reflect(Reflector<EventDispatcher>&) {}

 private:
  // Lists are never changed in place: each change stores a new list, so a post in progress keeps
  // walking the one it took.
  using CallbackList = std::shared_ptr<const std::vector<EventCallback>>;

  static inline Ref<EventDispatcher> s_instance;
  static EventDispatcher* Live();

  std::map<EventId, CallbackList> listeners_;
};

// Forwarders for components: each goes to the live dispatcher of the caller's world, made if
// there is none. Removal has no forwarder; listeners call Instance(...).RemoveListener.
struct EventDispatcherExtension {
  static void RegisterListener(Component& listener, EventId event, EventCallback callback);
  static void PostEvent(Component& sender, EventId event, const std::any& param = {});
};

}  // namespace sk
