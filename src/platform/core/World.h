#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Time.h"
#include "platform/core/WorldService.h"

namespace sk {

// Owns every game object (scene objects, objects that survive loads, templates), runs the
// frame and the lifecycle, and owns the engine services. Main thread only.
class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // A new active root object (or child of `parent`) with a transform. Its components get
  // their lifecycle as they are added.
  GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
  // A template root: never takes part in the frame, invisible to Find, cloned by Instantiate.
  GameObject& CreateTemplate(std::string name);
  const std::vector<GameObject*>& Templates() const { return templates_; }
  GameObject* FindTemplate(std::string_view name) const;

  // Clones `original` with all its children and components; references inside the tree are
  // remapped to the copies. The clone is named "<name>(Clone)".
  GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
  GameObject& Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                          Transform* parent = nullptr);

  // Deferred to the end of the frame (OnDisable, OnDestroy, then freed).
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  // At once; for teardown and scene unloads, not for use during a frame's callbacks.
  void DestroyImmediate(GameObject& object);

  // Only active objects are found. A name with '/' is a path from a root.
  GameObject* Find(std::string_view nameOrPath) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType() const;
  template <class T>
  std::vector<T*> FindObjectsOfType() const;

  const std::vector<GameObject*>& Roots() const { return roots_; }
  // Keeps a root object (and its subtree) alive across scene loads.
  void DontDestroyOnLoad(GameObject& object);
  // Destroys at once every root object that does not survive loads, then tells the services.
  void UnloadSceneObjects();

  // One frame of `unscaledDeltaTime` seconds: fixed steps, input, updates, sequences, tweens,
  // animation, late updates, camera rig, drawing, then deferred destruction.
  void Frame(float unscaledDeltaTime);
  const Time& time() const { return time_; }
  // True while Frame runs (callbacks are being made).
  bool InFrame() const { return inFrame_; }
  void SetTimeScale(float scale);
  void SetFixedDeltaTime(float seconds);

  // While a batch is open, objects that become active wait; when the last batch closes their
  // components get Awake and OnEnable together, sorted by type execution order.
  class ActivationBatch {
   public:
    explicit ActivationBatch(World& world);
    ~ActivationBatch();
    ActivationBatch(const ActivationBatch&) = delete;
    ActivationBatch& operator=(const ActivationBatch&) = delete;

   private:
    World& world_;
  };

  // Engine services, created on first use and destroyed after every object.
  template <class S>
  S& Service();
  template <class S>
  S* FindService() const;

  // Runs every Start that is due (normally done by Frame; loaders call it before the first frame).
  void RunPendingStarts();
  std::size_t ObjectCount() const { return objects_.size(); }

 private:
  friend class GameObject;
  friend class Transform;
  friend class Behaviour;

  enum class Hook { Fixed, Update, Late };
  struct UpdateList {
    std::map<int, std::vector<Component*>> buckets;
    bool dirty = false;
  };

  GameObject& NewObject(std::string name);
  void Reparent(GameObject& object, GameObject* parent);
  void RefreshActive(GameObject& object);
  void CollectActiveChanges(GameObject& object, bool parentActive, std::vector<GameObject*>& activated,
                            std::vector<GameObject*>& deactivated);
  void OnComponentAttached(Component& component);
  void QueueActivation(std::vector<Ref<Component>> components);
  void ActivateComponents(std::vector<Ref<Component>> components);
  void EnableComponent(Component& component);
  void DisableComponent(Component& component);
  void AddToUpdateLists(Component& component);
  void RemoveFromUpdateLists(Component& component);
  void CompactUpdateLists();
  void RunHook(Hook hook);
  void RunPhase(FramePhase phase);
  void FixedStep();
  void ProcessDestroyQueue();
  void DestroyTreeNow(GameObject& object);
  void DestroyComponentNow(Component& component);
  void FreeTree(GameObject& object);
  GameObject* FindInTree(GameObject& object, std::string_view name) const;
  GameObject& CloneTree(const GameObject& original, std::vector<std::pair<ObjectId, ObjectId>>& map);

  Time time_;
  bool inFrame_ = false;
  double fixedAccumulator_ = 0.0;
  std::uint64_t enableCounter_ = 0;

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::vector<GameObject*> templates_;

  int batchDepth_ = 0;
  std::vector<Ref<Component>> batchedActivations_;
  std::vector<Ref<Component>> pendingStarts_;
  std::vector<Ref<GameObject>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;
  std::array<UpdateList, 3> updateLists_;

  std::vector<std::unique_ptr<WorldService>> services_;
  std::map<std::type_index, WorldService*> servicesByType_;
};

template <class S>
S& World::Service() {
  if (S* existing = FindService<S>()) return *existing;
  auto service = std::make_unique<S>(*this);
  S& ref = *service;
  servicesByType_[std::type_index(typeid(S))] = service.get();
  services_.push_back(std::move(service));
  return ref;
}

template <class S>
S* World::FindService() const {
  auto it = servicesByType_.find(std::type_index(typeid(S)));
  return it == servicesByType_.end() ? nullptr : static_cast<S*>(it->second);
}

template <class T>
T* World::FindObjectOfType() const {
  for (const auto& object : objects_)
    if (object->activeInHierarchy())
      if (T* found = object->GetComponent<T>()) return found;
  return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType() const {
  std::vector<T*> found;
  for (const auto& object : objects_)
    if (object->activeInHierarchy())
      for (T* component : object->GetComponents<T>()) found.push_back(component);
  return found;
}

}  // namespace sk
