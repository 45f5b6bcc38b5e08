#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Object.h"
#include "platform/core/TypeInfo.h"

namespace sk {

class GameObject;
class Transform;
class World;
struct Time;

// Something attached to a game object. Lifecycle hooks are called by the world:
// Awake once when its object is first active, OnEnable/OnDisable as it starts or stops
// taking part, Start once before its first frame, OnDestroy at the end of the frame of Destroy.
class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other);
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const { return *transform_; }
  World& world() const { return *world_; }
  // Named so that game fields such as `time` or `clock` do not hide it.
  const Time& worldTime() const;
  const TypeInfo& Type() const { return *type_; }
  const TypeInfo* TypeRecord() const { return type_; }  // null until attached
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  // True between OnEnable and OnDisable: the object is active and the component enabled.
  bool IsActiveAndEnabled() const { return enabledNow_; }
  bool IsDestroyPending() const { return destroyPending_; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 protected:
  bool enabled_ = true;

 private:
  friend class GameObject;
  friend class World;
  friend class Behaviour;

  // Sets the three pointers below: the component belongs to `owner` from now on.
  void BindTo(GameObject& owner);

  GameObject* gameObject_ = nullptr;
  // The owner's, kept here: reaching them through the owner is one more cache line per call.
  Transform* transform_ = nullptr;
  World* world_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledNow_ = false;
  bool destroyPending_ = false;
  bool destroyed_ = false;
  std::int32_t updateSlot_[3] = {-1, -1, -1};  // position in the world's fixed/update/late lists
};

}  // namespace sk
