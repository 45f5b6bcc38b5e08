/*
 * Owns the game objects, decides which components are active and calls their hooks in order each
 * frame. RefreshActive disables components at once and queues newly active ones for Awake and
 * OnEnable; enabling puts a component in the update lists and, until it has started, in
 * pendingStarts_, and RunHook skips it until then. Destroy only queues, and Frame works the queue
 * off after drawing. Queues hold Ref handles that are checked before use, since callbacks can
 * destroy things, while update lists hold raw pointers that must be nulled before a component is
 * freed.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Log.h"
#include "platform/core/Prefetch.h"
#include "platform/core/Transform.h"

namespace sk {

namespace {

// Appends a node before its children: A with children B and D, where B holds C, gives A, B, C, D.
// DestroyTreeNow walks this backwards to reach children before parents.
void CollectTree(GameObject& object, std::vector<GameObject*>& out) {
  out.push_back(&object);
  for (Transform* child : object.transform().children()) CollectTree(child->gameObject(), out);
}

// Searches the pairs recorded by CloneTree. It keeps only a reference to the vector, which must
// therefore outlive it.
class PairRemapper final : public RefRemapper {
 public:
  explicit PairRemapper(const std::vector<std::pair<ObjectId, ObjectId>>& pairs) : pairs_(pairs) {}
  ObjectId Map(ObjectId original) const override {
    for (const auto& [from, to] : pairs_)
      if (from == original) return to;
    // A handle from outside the cloned tree has no pair and is kept, so the copy refers to the
    // same outside object as the original.
    return original;
  }

 private:
  const std::vector<std::pair<ObjectId, ObjectId>>& pairs_;
};

}  // namespace

World::World() = default;

World::~World() {
  // Objects first (their OnDestroy may still talk to services), then the services.
  while (!roots_.empty()) DestroyImmediate(*roots_.back());
  while (!templates_.empty()) DestroyImmediate(*templates_.back());
  while (!objects_.empty()) DestroyImmediate(*objects_.back());
  // Cleared before the services go, so that FindService no longer returns one being destroyed.
  // Popping from the back then destroys them in reverse order of creation.
  servicesByType_.clear();
  while (!services_.empty()) services_.pop_back();
}

// ---- creation -------------------------------------------------------------------------------

GameObject& World::NewObject(std::string name) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  // Invariant: objects_[i]->storageIndex_ == i. FreeTree uses it to find an object's slot without
  // a search.
  objects_.back()->storageIndex_ = objects_.size() - 1;
  return *objects_.back();
}

GameObject& World::CreateGameObject(std::string name, Transform* parent) {
  GameObject& object = NewObject(std::move(name));
  // Set before Reparent, whose assert and final RefreshActive both read the flag.
  if (parent) object.isTemplate_ = parent->gameObject().isTemplate_;
  Reparent(object, parent ? &parent->gameObject() : nullptr);
  return object;
}

GameObject& World::CreateTemplate(std::string name) {
  GameObject& object = NewObject(std::move(name));
  object.isTemplate_ = true;
  templates_.push_back(&object);
  return object;
}

GameObject* World::FindTemplate(std::string_view name) const {
  for (GameObject* t : templates_)
    if (t->name() == name) return t;
  return nullptr;
}

// Copies one node, then its children recursively, recording a handle pair for each object,
// transform and component. Nothing is activated or entered in a root list here, and references
// still point at the originals until Instantiate remaps them.
GameObject& World::CloneTree(const GameObject& original, std::vector<std::pair<ObjectId, ObjectId>>& map) {
  GameObject& copy = NewObject(original.name());
  copy.tag_ = original.tag_;
  copy.layer_ = original.layer_;
  copy.activeSelf_ = original.activeSelf_;
  map.emplace_back(original.Id(), copy.Id());
  map.emplace_back(original.transform_->Id(), copy.transform_->Id());
  copy.transform_->localPosition_ = original.transform_->localPosition_;
  copy.transform_->localRotation_ = original.transform_->localRotation_;
  copy.transform_->localScale_ = original.transform_->localScale_;

  // Starts at 1 because slot 0 is the transform, which the new object already has and whose values
  // were copied above.
  for (std::size_t i = 1; i < original.components_.size(); ++i) {
    const Component& component = *original.components_[i];
    // A component waiting for deferred destruction is still in the list, but the copy must not
    // bring it back.
    if (component.destroyPending_) continue;
    const TypeInfo& type = component.Type();
    assert(type.clone && "component type cannot be copied");
    std::unique_ptr<Component> clone = type.clone(component);
    clone->BindTo(copy);  // the copy pointed at the original's
    clone->type_ = &type;
    map.emplace_back(component.Id(), clone->Id());
    copy.components_.push_back(std::move(clone));
    copy.CountHooks(type, 1);
  }
  for (Transform* child : original.transform_->children()) {
    GameObject& childCopy = CloneTree(child->gameObject(), map);
    childCopy.transform_->parent_ = copy.transform_;
    copy.transform_->children_.push_back(childCopy.transform_);
  }
  return copy;
}

GameObject& World::Instantiate(const GameObject& original, Transform* parent) {
  // Reparent below marks the copy active, but the batch holds back Awake and OnEnable until this
  // function returns, when references, name and parent are settled.
  ActivationBatch batch(*this);
  std::vector<std::pair<ObjectId, ObjectId>> map;
  GameObject& copy = CloneTree(original, map);
  const PairRemapper remapper(map);
  std::vector<GameObject*> tree;
  CollectTree(copy, tree);
  // Remapping waits for the whole tree, since a component may refer to a sibling cloned after it,
  // whose pair would not be in the map yet.
  for (GameObject* object : tree)
    for (auto& component : object->components_)
      if (component->type_->remapRefs) component->type_->remapRefs(*component, remapper);
  copy.name_ += "(Clone)";
  Reparent(copy, parent ? &parent->gameObject() : nullptr);
  copy.transform_->MarkChanged();
  return copy;
}

GameObject& World::Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                               Transform* parent) {
  // The inner Instantiate opens a second batch. Starting from 0, the depth goes 1, 2, back to 1,
  // and reaches 0 only when this one closes, so Awake already sees the requested position.
  ActivationBatch batch(*this);
  GameObject& copy = Instantiate(original, parent);
  copy.transform_->SetPositionAndRotation(position, rotation);
  return copy;
}

// ---- hierarchy and activation ----------------------------------------------------------------

void World::Reparent(GameObject& object, GameObject* parent) {
  assert(!object.isTemplate_ || !parent || parent->isTemplate_);
  Transform& t = *object.transform_;
  if (t.parent_) {
    t.DetachFromParent();
  } else {
    // A root is taken out even when it stays a root, so it is never listed twice; it then moves to
    // the end of roots_.
    auto it = std::find(roots_.begin(), roots_.end(), &object);
    if (it != roots_.end()) roots_.erase(it);
  }
  if (parent) {
    t.parent_ = parent->transform_;
    parent->transform_->children_.push_back(&t);
    t.Observe();  // the new parent's subtree holds a child it has not marked
    // Only roots carry this flag; whether a child survives a load depends on its root.
    object.persistent_ = false;
  } else if (!object.isTemplate_) {
    roots_.push_back(&object);
  } else if (std::find(templates_.begin(), templates_.end(), &object) == templates_.end()) {
    templates_.push_back(&object);
  }
  RefreshActive(object);
}

void World::CollectActiveChanges(GameObject& object, bool parentActive, std::vector<GameObject*>& activated,
                                 std::vector<GameObject*>& deactivated) {
  const bool active = parentActive && object.activeSelf_ && !object.isTemplate_;
  // An unchanged node ends the walk, because its descendants depend on their ancestors only
  // through this value. When a parent is activated, a child with activeSelf_ false is therefore
  // skipped with its whole subtree.
  if (active == object.activeInHierarchy_) return;
  object.activeInHierarchy_ = active;
  (active ? activated : deactivated).push_back(&object);
  for (Transform* child : object.transform_->children_)
    CollectActiveChanges(child->gameObject(), active, activated, deactivated);
}

void World::RefreshActive(GameObject& object) {
  const Transform* parent = object.transform_->parent_;
  // A parentless object counts as having an active parent unless it is a template, which keeps
  // template trees inactive.
  const bool parentActive = parent ? parent->gameObject().activeInHierarchy_ : !object.isTemplate_;
  std::vector<GameObject*> activated;
  std::vector<GameObject*> deactivated;
  // The whole subtree has its new flags before the first callback below, so hooks never see it
  // half switched.
  CollectActiveChanges(object, parentActive, activated, deactivated);

  for (GameObject* gone : deactivated) {
    for (auto& component : gone->components_)
      if (component->enabledNow_) DisableComponent(*component);
    for (auto& service : services_) service->OnObjectDeactivated(*gone);
  }
  if (activated.empty()) return;
  std::vector<Ref<Component>> components;
  for (GameObject* now : activated)
    for (auto& component : now->components_) components.emplace_back(component.get());
  QueueActivation(std::move(components));
}

void World::OnComponentAttached(Component& component) {
  // On an inactive object nothing is queued; RefreshActive picks up its components when it becomes
  // active.
  if (component.gameObject_->activeInHierarchy_) QueueActivation({Ref<Component>(component)});
}

void World::QueueActivation(std::vector<Ref<Component>> components) {
  if (batchDepth_ > 0) {
    batchedActivations_.insert(batchedActivations_.end(), components.begin(), components.end());
    return;
  }
  ActivateComponents(std::move(components));
}

void World::ActivateComponents(std::vector<Ref<Component>> components) {
  // The sort is stable, so components of equal order keep the order in which they were queued. A
  // dead ref counts as order 0 just to be comparable; the loop below skips it.
  std::stable_sort(components.begin(), components.end(), [](const Ref<Component>& a, const Ref<Component>& b) {
    const Component* ca = a.Get();
    const Component* cb = b.Get();
    const int oa = ca ? ca->type_->executionOrder : 0;
    const int ob = cb ? cb->type_->executionOrder : 0;
    return oa < ob;
  });
  for (const Ref<Component>& ref : components) {
    Component* component = ref.Get();
    if (!component || component->destroyed_ || !component->gameObject_->activeInHierarchy_) continue;
    if (!component->awoken_) {
      // Set before the call, so Awake runs once even if it deactivates and reactivates its own
      // object.
      component->awoken_ = true;
      component->Awake();
    }
    // Awake may have deactivated the object, disabled the component or destroyed it.
    component = ref.Get();
    if (component && component->enabled_ && !component->enabledNow_ && !component->destroyed_ &&
        component->gameObject_->activeInHierarchy_)
      EnableComponent(*component);
  }
}

World::ActivationBatch::ActivationBatch(World& world) : world_(world) { ++world_.batchDepth_; }

World::ActivationBatch::~ActivationBatch() {
  if (--world_.batchDepth_ > 0) return;
  // Moved out first: the depth is 0 now, so whatever these callbacks activate runs at once and
  // does not touch the list being walked.
  std::vector<Ref<Component>> components = std::move(world_.batchedActivations_);
  world_.batchedActivations_.clear();
  world_.ActivateComponents(std::move(components));
}

void World::EnableComponent(Component& component) {
  // State and lists are updated before the hook, so an OnEnable that disables its own component
  // finds it registered and can undo that.
  component.enabledNow_ = true;
  AddToUpdateLists(component);
  // Disabling and enabling again before Start queues the component twice; RunPendingStarts skips
  // the second entry through started_.
  if (!component.started_) pendingStarts_.emplace_back(component);
  component.OnEnable();
}

void World::DisableComponent(Component& component) {
  component.enabledNow_ = false;
  RemoveFromUpdateLists(component);
  component.OnDisable();
}

// ---- update lists ----------------------------------------------------------------------------

void World::AddToUpdateLists(Component& component) {
  const TypeInfo& type = *component.type_;
  const bool wants[3] = {type.hasFixedUpdate, type.hasUpdate, type.hasLateUpdate};
  for (int i = 0; i < 3; ++i) {
    // A slot of 0 or more is the component's index in its bucket, and a negative one means it is
    // not listed, so this check prevents double entries.
    if (!wants[i] || component.updateSlot_[i] >= 0) continue;
    auto& bucket = updateLists_[static_cast<std::size_t>(i)].buckets[type.executionOrder];
    component.updateSlot_[i] = static_cast<std::int32_t>(bucket.size());
    bucket.push_back(&component);
  }
}

void World::RemoveFromUpdateLists(Component& component) {
  for (int i = 0; i < 3; ++i) {
    if (component.updateSlot_[i] < 0) continue;
    UpdateList& list = updateLists_[static_cast<std::size_t>(i)];
    // Nulled, not erased: erasing would shift the entries behind it and break their updateSlot_
    // values as well as the index RunHook may be at.
    list.buckets[component.type_->executionOrder][static_cast<std::size_t>(component.updateSlot_[i])] = nullptr;
    list.dirty = true;
    component.updateSlot_[i] = -1;
  }
}

// Must not run inside RunHook, whose index would skip components once entries move.
void World::CompactUpdateLists() {
  for (std::size_t i = 0; i < updateLists_.size(); ++i) {
    UpdateList& list = updateLists_[i];
    if (!list.dirty) continue;
    for (auto& [order, bucket] : list.buckets) {
      // Closes gaps in place: [A, null, C] becomes [A, C] and C's slot goes from 2 to 1. `kept`
      // never passes the read position, so no unread entry is overwritten.
      std::size_t kept = 0;
      for (Component* component : bucket) {
        if (!component) continue;
        component->updateSlot_[i] = static_cast<std::int32_t>(kept);
        bucket[kept++] = component;
      }
      bucket.resize(kept);
    }
    list.dirty = false;
  }
}

void World::RunHook(Hook hook) {
  UpdateList& list = updateLists_[static_cast<std::size_t>(hook)];
  // A callback may add a bucket for a new order; inserting into a std::map leaves this iteration
  // valid.
  for (auto& [order, bucket] : list.buckets) {
    // Index loop: callbacks may enable components (appended) or disable them (nulled).
    for (std::size_t i = 0; i < bucket.size(); ++i) {
      if (i + kPrefetchAhead < bucket.size())
        if (const Component* ahead = bucket[i + kPrefetchAhead]) Prefetch(ahead, 2);
      // Nearly every behaviour reads its transform: ask for it once the component is here.
      if (i + kPrefetchAhead / 2 < bucket.size())
        if (const Component* soon = bucket[i + kPrefetchAhead / 2]; soon && soon->transform_)
          PrefetchWhole(soon->transform_);
      Component* component = bucket[i];
      // A component first enabled during this pass may be reached here but must wait for its
      // Start; one that had already started can run in the same pass.
      if (!component || !component->started_) continue;
      // The cast holds because MakeTypeInfo sets the frame hook flags only for types derived from
      // Behaviour.
      auto* behaviour = static_cast<Behaviour*>(component);
      switch (hook) {
        case Hook::Fixed:
          behaviour->FixedUpdate();
          break;
        case Hook::Update:
          behaviour->Update();
          break;
        case Hook::Late:
          behaviour->LateUpdate();
          break;
      }
    }
  }
}

void World::RunPendingStarts() {
  // Repeats because a Start may enable further components, which are then started in the same
  // call.
  while (!pendingStarts_.empty()) {
    std::vector<Ref<Component>> due = std::move(pendingStarts_);
    pendingStarts_.clear();
    std::stable_sort(due.begin(), due.end(), [](const Ref<Component>& a, const Ref<Component>& b) {
      const Component* ca = a.Get();
      const Component* cb = b.Get();
      return (ca ? ca->type_->executionOrder : 0) < (cb ? cb->type_->executionOrder : 0);
    });
    for (const Ref<Component>& ref : due) {
      Component* component = ref.Get();
      // A component disabled before its Start is dropped here but not lost: started_ is still
      // false, so EnableComponent queues it again.
      if (!component || component->started_ || !component->enabledNow_) continue;
      component->started_ = true;
      component->Start();
    }
  }
}

// ---- frame -------------------------------------------------------------------------------------

void World::SetTimeScale(float scale) { time_.timeScale = std::max(0.0f, scale); }

void World::SetFixedDeltaTime(float seconds) {
  // The catch-up loop in Frame subtracts the step on each pass, so with a zero or negative step it
  // would never end.
  if (seconds <= 0.0f) {
    Log::Error("World.SetFixedDeltaTime: the step must be positive; kept " + std::to_string(time_.fixedDeltaTime));
    return;
  }
  time_.fixedDeltaTime = seconds;
}

void World::RunPhase(FramePhase phase) {
  // Loops by index because OnPhase may create a service, which is appended to services_ and then
  // gets this phase too.
  for (std::size_t i = 0; i < services_.size(); ++i) services_[i]->OnPhase(phase, *this);
}

void World::FixedStep() {
  // During a fixed step callbacks read the step length from deltaTime; the frame's own value is
  // put back at the end for Update and the later phases.
  const float frameDelta = time_.deltaTime;
  time_.deltaTime = time_.fixedDeltaTime;
  time_.inFixedTimeStep = true;
  time_.fixedTime += time_.fixedDeltaTime;
  RunPendingStarts();
  RunHook(Hook::Fixed);
  RunPhase(FramePhase::FixedStep);
  time_.inFixedTimeStep = false;
  time_.deltaTime = frameDelta;
}

void World::Frame(float unscaledDeltaTime) {
  // Game time uses the clamped value, while real time only has negatives removed. With a maximum
  // of 0.5, a 2 second stall adds 0.5 to unscaledTime but 2 to realtimeSinceStartup.
  const float unscaled = std::clamp(unscaledDeltaTime, 0.0f, time_.maximumDeltaTime);
  time_.unscaledDeltaTime = unscaled;
  time_.deltaTime = unscaled * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.unscaledTime += unscaled;
  time_.realtimeSinceStartup += std::max(0.0f, unscaledDeltaTime);
  ++time_.frameCount;
  inFrame_ = true;

  RunPhase(FramePhase::BeginFrame);
  RunPendingStarts();
  // Fixed steps catch up with game time; the small slack keeps 0.02 s frames at one step each.
  fixedAccumulator_ += time_.deltaTime;
  const double step = time_.fixedDeltaTime;
  // Time short of a step carries over: with a step of 0.02, a 0.05 frame runs two steps and leaves
  // 0.01, and the next 0.05 frame runs three.
  while (fixedAccumulator_ + 1e-7 >= step) {
    fixedAccumulator_ -= step;
    FixedStep();
  }
  RunPhase(FramePhase::Input);
  // Fixed steps and input may have enabled components; without this second round their first
  // Update would wait for the next frame.
  RunPendingStarts();
  RunHook(Hook::Update);
  RunPhase(FramePhase::Sequences);
  RunPhase(FramePhase::Tweens);
  RunPhase(FramePhase::Animation);
  RunHook(Hook::Late);
  RunPhase(FramePhase::CameraRig);
  RunPhase(FramePhase::Draw);
  // Destruction leaves null slots in the update lists, so it comes before the compaction that
  // removes them.
  ProcessDestroyQueue();
  CompactUpdateLists();
  inFrame_ = false;
  RunPhase(FramePhase::EndFrame);
}

// ---- destruction -------------------------------------------------------------------------------

void World::Destroy(GameObject& object) {
  // The object stays active until the queue is processed; the flag keeps a second call from
  // queueing it again.
  if (object.destroyPending_) return;
  object.destroyPending_ = true;
  destroyObjects_.emplace_back(object);
}

void World::Destroy(Component& component) {
  if (&component == component.gameObject_->transform_) {
    Log::Error("Destroy: a transform cannot be removed from '" + component.name() + "'; destroy the object");
    return;
  }
  if (component.destroyPending_) return;
  component.destroyPending_ = true;
  destroyComponents_.emplace_back(component);
}

void World::ProcessDestroyQueue() {
  // OnDestroy may destroy more; keep going until nothing is left.
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    // Each list is moved out before it is walked, so requests made by callbacks land in an empty
    // one and wait for a later pass.
    std::vector<Ref<Component>> components = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (const Ref<Component>& ref : components)
      if (Component* component = ref.Get()) DestroyComponentNow(*component);
    std::vector<Ref<GameObject>> objects = std::move(destroyObjects_);
    destroyObjects_.clear();
    for (const Ref<GameObject>& ref : objects)
      if (GameObject* object = ref.Get()) DestroyTreeNow(*object);
  }
}

void World::DestroyComponentNow(Component& component) {
  GameObject& owner = *component.gameObject_;
  if (component.enabledNow_) DisableComponent(component);
  if (component.awoken_) component.OnDestroy();
  component.destroyed_ = true;
  // Services hear of it after the component's own OnDestroy but while it still exists; the erase
  // below frees it.
  for (auto& service : services_) service->OnComponentDestroyed(component);
  auto& list = owner.components_;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == &component; });
  if (it != list.end()) {
    owner.CountHooks(component.Type(), -1);
    list.erase(it);
  }
}

void World::DestroyImmediate(GameObject& object) { DestroyTreeNow(object); }

void World::DestroyTreeNow(GameObject& object) {
  std::vector<GameObject*> tree;
  CollectTree(object, tree);
  // With the flag set, a Destroy call on one of these nodes from a callback is ignored and not
  // queued.
  for (GameObject* node : tree) node->destroyPending_ = true;
  // Detach first so that the subtree reads as inactive and disables its components.
  if (object.transform_->parent_) {
    object.transform_->DetachFromParent();
  } else {
    auto root = std::find(roots_.begin(), roots_.end(), &object);
    if (root != roots_.end()) roots_.erase(root);
    auto t = std::find(templates_.begin(), templates_.end(), &object);
    if (t != templates_.end()) templates_.erase(t);
  }
  object.activeSelf_ = false;
  RefreshActive(object);
  // Backwards, so children get OnDestroy before their parents. Components that never had Awake get
  // no OnDestroy.
  for (auto node = tree.rbegin(); node != tree.rend(); ++node) {
    for (auto& component : (*node)->components_) {
      if (component->destroyed_) continue;
      if (component->awoken_) component->OnDestroy();
      component->destroyed_ = true;
    }
  }
  for (GameObject* node : tree)
    for (auto& component : node->components_)
      for (auto& service : services_) service->OnComponentDestroyed(*component);
  // Children attached during OnDestroy go with the tree (FreeTree collects it again).
  FreeTree(object);
}

void World::FreeTree(GameObject& object) {
  std::vector<GameObject*> tree;
  CollectTree(object, tree);
  for (GameObject* node : tree) {
    // Update lists hold raw pointers, so any slot still in use must be nulled before the memory
    // goes.
    for (auto& component : node->components_) RemoveFromUpdateLists(*component);
    node->transform_->children_.clear();
    node->transform_->parent_ = nullptr;
  }
  for (GameObject* node : tree) {
    // Swap-remove: the storage order carries no meaning.
    const std::size_t index = node->storageIndex_;
    assert(index < objects_.size() && objects_[index].get() == node);
    // Freeing index 1 of 4 moves the last object from 3 to 1 and corrects its storageIndex_. That
    // object may be a later node of this same tree, which is why each index is read only when its
    // turn comes.
    if (index + 1 != objects_.size()) {
      std::swap(objects_[index], objects_.back());
      objects_[index]->storageIndex_ = index;
    }
    objects_.pop_back();
  }
}

// ---- scenes and lookup -------------------------------------------------------------------------

void World::DontDestroyOnLoad(GameObject& object) {
  if (object.transform_->parent_) {
    Log::Error("DontDestroyOnLoad: '" + object.name() + "' is not a root object; only roots survive loads");
    return;
  }
  object.persistent_ = true;
}

void World::UnloadSceneObjects() {
  // Collected first because DestroyTreeNow erases from roots_, and as refs because one root's
  // OnDestroy may destroy another.
  std::vector<Ref<GameObject>> doomed;
  for (GameObject* root : roots_)
    if (!root->persistent_) doomed.emplace_back(*root);
  for (const Ref<GameObject>& ref : doomed)
    if (GameObject* object = ref.Get()) DestroyTreeNow(*object);
  destroyObjects_.clear();
  destroyComponents_.clear();
  // Drops entries whose component is gone; components of surviving objects keep their pending
  // Start.
  pendingStarts_.erase(
      std::remove_if(pendingStarts_.begin(), pendingStarts_.end(), [](const Ref<Component>& ref) { return !ref; }),
      pendingStarts_.end());
  CompactUpdateLists();
  for (std::size_t i = 0; i < services_.size(); ++i) services_[i]->OnSceneUnloaded(*this);
}

GameObject* World::FindInTree(GameObject& object, std::string_view name) const {
  // An inactive node cuts off its subtree, since nothing below it can be active in the hierarchy.
  if (!object.activeInHierarchy_) return nullptr;
  if (object.name_ == name) return &object;
  for (Transform* child : object.transform_->children_)
    if (GameObject* found = FindInTree(child->gameObject(), name)) return found;
  return nullptr;
}

GameObject* World::Find(std::string_view nameOrPath) const {
  const std::size_t slash = nameOrPath.find('/');
  if (slash == std::string_view::npos) {
    for (GameObject* root : roots_)
      if (GameObject* found = FindInTree(*root, nameOrPath)) return found;
    return nullptr;
  }
  const std::string_view rootName = nameOrPath.substr(0, slash);
  for (GameObject* root : roots_) {
    if (root->name_ != rootName) continue;
    // For "a/b/c" the root must be named "a", and "b/c" is looked up below it. If nothing is found
    // or the result is inactive, the next root with that name is tried.
    Transform* found = root->transform_->Find(nameOrPath.substr(slash + 1));
    if (found && found->gameObject().activeInHierarchy_) return &found->gameObject();
  }
  return nullptr;
}

// Scans in storage order, which the swap-remove in FreeTree changes, so with several matches the
// result follows neither creation nor hierarchy order.
GameObject* World::FindWithTag(std::string_view tag) const {
  for (const auto& object : objects_)
    if (object->activeInHierarchy_ && object->tag_ == tag) return object.get();
  return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> found;
  for (const auto& object : objects_)
    if (object->activeInHierarchy_ && object->tag_ == tag) found.push_back(object.get());
  return found;
}

}  // namespace sk
