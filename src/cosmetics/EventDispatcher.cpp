#include "cosmetics/EventDispatcher.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace sk {

namespace {

// Destroyed already in the game's eyes: the component, its object or one above it is queued.
bool IsGoing(const Component& component) {
  if (component.IsDestroyPending()) return true;
  for (const Transform* node = &component.transform(); node; node = node->parent())
    if (node->gameObject().IsDestroyPending()) return true;
  return false;
}

}  // namespace

EventDispatcher* EventDispatcher::Live() {
  EventDispatcher* live = s_instance.Get();
  return live && !IsGoing(*live) ? live : nullptr;
}

EventDispatcher& EventDispatcher::Instance(World& world) {
  if (EventDispatcher* live = Live()) return *live;
  GameObject& holder = world.CreateGameObject("Singleton - EventDispatcher");
  EventDispatcher& made = holder.AddComponent<EventDispatcher>();
  // Awake waits while an activation batch is open (a scene being built); the record cannot.
  s_instance = made;
  return made;
}

void EventDispatcher::Awake() {
  // A dispatcher can also come from a scene: the first one made wins, a later one removes itself.
  if (EventDispatcher* live = Live(); live && live != this) {
    world().Destroy(gameObject());
    return;
  }
  s_instance = this;
}

void EventDispatcher::OnDestroy() {
  if (s_instance.Get() != this) return;
  ClearAllListener();
  s_instance.Reset();
}

void EventDispatcher::RegisterListener(EventId event, EventCallback callback) {
  CallbackList& stored = listeners_[event];
  auto grown =
      stored ? std::make_shared<std::vector<EventCallback>>(*stored) : std::make_shared<std::vector<EventCallback>>();
  grown->push_back(callback);
  stored = std::move(grown);
}

void EventDispatcher::RemoveListener(EventId event, const EventCallback& callback) {
  auto entry = listeners_.find(event);
  if (entry == listeners_.end()) return;
  auto shrunk = std::make_shared<std::vector<EventCallback>>(*entry->second);
  if (auto last = std::find(shrunk->rbegin(), shrunk->rend(), callback); last != shrunk->rend())
    shrunk->erase(std::next(last).base());
  entry->second = std::move(shrunk);
}

void EventDispatcher::PostEvent(EventId event, const std::any& param) {
  auto entry = listeners_.find(event);
  if (entry == listeners_.end()) return;
  if (entry->second->empty()) {
    listeners_.erase(entry);
    return;
  }
  // The snapshot keeps the list alive even if a callback clears the map or ends this dispatcher.
  const CallbackList snapshot = entry->second;
  for (const EventCallback& callback : *snapshot) callback(param);
}

void EventDispatcher::ClearAllListener() { listeners_.clear(); }

void EventDispatcherExtension::RegisterListener(Component& listener, EventId event, EventCallback callback) {
  EventDispatcher::Instance(listener.world()).RegisterListener(event, callback);
}

void EventDispatcherExtension::PostEvent(Component& sender, EventId event, const std::any& param) {
  EventDispatcher::Instance(sender.world()).PostEvent(event, param);
}

}  // namespace sk
