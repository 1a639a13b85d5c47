#include "platform/scene/Engine.h"

#include "platform/files/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/internal/ReuseScratch.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace pasture {
namespace {
Engine* g_current = nullptr;

template <class T>
void KeepCapacity(std::vector<T>& list, std::size_t n) {
  if (list.capacity() < n) list.reserve(n);
}
}  // namespace

Engine::Engine() {
  if (g_current != nullptr) log::Error("a second engine was made while one is live");
  g_current = this;
  objectSlots_.emplace_back();  // slot 0 is never used, so a zero handle is none
  componentSlots_.emplace_back();
  reuse_ = std::make_unique<ReuseScratch>();
  scenes_ = std::make_unique<SceneManager>(*this);
  persistent_ = scenes_->CreatePersistentScene();
}

Engine::~Engine() {
  // Objects go first (their components may still use the systems), without
  // call-backs: the game is over.
  while (!objects_.empty()) {
    Object* root = objects_.back();
    while (root->parent_ != nullptr) root = root->parent_;
    FreeObjectTree(root, false);
  }
  for (const KeptCopy& k : kept_) DeleteKeptTree(k.root);
  kept_.clear();
  systems_.clear();
  scenes_.reset();
  if (g_current == this) g_current = nullptr;
}

Engine& Engine::Current() {
  assert(g_current != nullptr && "no engine is live");
  return *g_current;
}

Engine* Engine::CurrentOrNull() { return g_current; }

std::uint32_t Engine::AllocSlot(std::vector<Slot>& slots, std::vector<std::uint32_t>& free, void* ptr) {
  std::uint32_t index;
  if (!free.empty()) {
    index = free.back();
    free.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots.size());
    slots.emplace_back();
    // Room for every slot on the free list, so that freeing one never allocates.
    KeepCapacity(free, slots.capacity());
  }
  slots[index].ptr = ptr;
  return index;
}

void Engine::FreeSlot(std::vector<Slot>& slots, std::vector<std::uint32_t>& free, std::uint32_t index) {
  slots[index].ptr = nullptr;
  // Generation 0 is reserved for "none"; skip it when the counter wraps.
  if (++slots[index].generation == 0) slots[index].generation = 1;
  free.push_back(index);
}

Object* Engine::ResolveObject(std::uint32_t slot, std::uint32_t generation) const {
  if (slot >= objectSlots_.size()) return nullptr;
  const Slot& s = objectSlots_[slot];
  return s.generation == generation ? static_cast<Object*>(s.ptr) : nullptr;
}

Component* Engine::ResolveComponent(std::uint32_t slot, std::uint32_t generation) const {
  if (slot >= componentSlots_.size()) return nullptr;
  const Slot& s = componentSlots_[slot];
  return s.generation == generation ? static_cast<Component*>(s.ptr) : nullptr;
}

Object* Engine::CreateObject(std::string name, Scene* scene, Object* parent) {
  auto* o = new Object();
  o->engine_ = this;
  o->name_ = std::move(name);
  o->slot_ = AllocSlot(objectSlots_, freeObjectSlots_, o);
  o->generation_ = objectSlots_[o->slot_].generation;
  o->localVersion_ = NextTransformVersion();
  objects_.push_back(o);
  const std::size_t objects = objects_.capacity();
  KeepCapacity(destroyQueue_, objects);
  KeepCapacity(destroyingObjects_, objects);
  KeepCapacity(destroyStack_, objects);
  KeepCapacity(activationChildren_, objects);
  KeepCapacity(awakeStack_, objects);
  if (parent != nullptr) {
    o->scene_ = parent->scene_;
    o->parent_ = parent;
    parent->children_.push_back(o);
  } else {
    o->scene_ = scene != nullptr ? scene : wakingScene_ != nullptr ? wakingScene_ : scenes_->ActiveScene();
    if (o->scene_ == nullptr) o->scene_ = persistent_;
    o->scene_->AddRoot(o);
  }
  return o;
}

void Engine::RegisterComponent(Component* c) {
  c->profileSlot_ = c->ProfileFamily();
  c->slot_ = AllocSlot(componentSlots_, freeComponentSlots_, c);
  c->generation_ = componentSlots_[c->slot_].generation;
  components_.push_back(c);
  const std::size_t components = components_.capacity();
  KeepCapacity(pendingStart_, components);
  KeepCapacity(startBatch_, components);
  KeepCapacity(startWaiting_, components);
  KeepCapacity(componentDestroyQueue_, components);
  KeepCapacity(destroyingComponents_, components);
  KeepCapacity(activationComponents_, components);
  KeepCapacity(awakeOrder_, components);
  if (!AwakeHeld() && c->object_->ActiveInHierarchy()) WakeComponent(c);
}

void Engine::WakeComponent(Component* c) {
  if (c->destroyed_) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    Scene* outer = std::exchange(wakingScene_, c->object_->scene_);
    c->Awake();
    wakingScene_ = outer;
    pendingStart_.push_back(c);
  }
  // Awake may have switched the object or the component off.
  if (c->enabled_ && !c->onEnableCalled_ && !c->destroyed_ && c->object_->ActiveInHierarchy()) {
    c->onEnableCalled_ = true;
    c->OnEnable();
  }
}

void Engine::AwakeTrees(const std::vector<Object*>& roots) { AwakeTrees(roots.data(), roots.size()); }

void Engine::AwakeTrees(Object* const* roots, std::size_t count) {
  // Awake for the whole tree first, then OnEnable, so that every Awake of a
  // scene has run before any component hears that it is switched on. The
  // scratch lists are members with room for every object and component, so
  // that waking a copy allocates nothing; a call nested in an Awake (one that
  // makes a copy) works above the entries of the call around it.
  const std::size_t orderBase = awakeOrder_.size();
  const std::size_t stackBase = awakeStack_.size();
  for (std::size_t i = count; i > 0; --i) awakeStack_.push_back(roots[i - 1]);
  while (awakeStack_.size() > stackBase) {
    Object* o = awakeStack_.back();
    awakeStack_.pop_back();
    if (!o->ActiveInHierarchy()) continue;
    for (const auto& c : o->components_) awakeOrder_.push_back(c.get());
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) awakeStack_.push_back(*it);
  }
  const std::size_t orderEnd = awakeOrder_.size();
  for (std::size_t i = orderBase; i < orderEnd; ++i) {
    Component* c = awakeOrder_[i];
    if (!c->awoken_ && !c->destroyed_ && c->object_->ActiveInHierarchy()) {
      c->awoken_ = true;
      Scene* outer = std::exchange(wakingScene_, c->object_->scene_);
      c->Awake();
      wakingScene_ = outer;
      pendingStart_.push_back(c);
    }
  }
  for (std::size_t i = orderBase; i < orderEnd; ++i) {
    Component* c = awakeOrder_[i];
    if (c->awoken_ && c->enabled_ && !c->onEnableCalled_ && !c->destroyed_ &&
        c->object_->ActiveInHierarchy()) {
      c->onEnableCalled_ = true;
      c->OnEnable();
    }
  }
  awakeOrder_.resize(orderBase);
}

void Engine::StartPending() {
  // Start runs once, before the component's first Update, when it is active
  // and enabled; components still off wait in the list. The lists are members
  // so that waiting components cost no allocation per frame.
  if (pendingStart_.empty()) return;
  startBatch_.swap(pendingStart_);
  pendingStart_.clear();
  startWaiting_.clear();
  // By index: a Start that makes objects may grow the list's room.
  for (std::size_t i = 0; i < startBatch_.size(); ++i) {
    Component* c = startBatch_[i];
    if (c == nullptr || c->destroyed_ || c->started_) continue;
    if (c->IsActiveAndEnabled()) {
      c->started_ = true;
      Scene* outer = std::exchange(wakingScene_, c->object_->scene_);
      c->Start();
      wakingScene_ = outer;
    } else {
      startWaiting_.push_back(c);
    }
  }
  // Components woken during the Start calls join the waiting ones.
  startWaiting_.insert(startWaiting_.end(), pendingStart_.begin(), pendingStart_.end());
  pendingStart_.swap(startWaiting_);
  startBatch_.clear();
}

void Engine::Step(float dt) {
  deltaTime_ = dt;
  ++frameCount_;
  time_ += dt;

  // Each call is charged to its callee's slot; the engine's own work (loads,
  // starts, destruction) to the default one.
  FrameProfile& profile = profile_;
  profile.BeginFrame();
  scenes_->Poll();
  StartPending();
  for (const auto& s : systems_) {
    profile.Switch(s->ProfileFamily());
    s->BeforeUpdate(dt);
  }

  // Components added during this pass start next frame: iterate a fixed count.
  const std::size_t n = components_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c != nullptr && c->started_ && c->IsActiveAndEnabled()) {
      profile.Switch(c->profileSlot_);
      c->Update();
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c != nullptr && !c->routines_.empty() && !c->destroyed_) {
      profile.Switch(c->profileSlot_);
      c->ResumeRoutines();
    }
  }
  const std::size_t m = components_.size();
  for (std::size_t i = 0; i < m; ++i) {
    Component* c = components_[i];
    if (c != nullptr && c->started_ && c->IsActiveAndEnabled()) {
      profile.Switch(c->profileSlot_);
      c->LateUpdate();
    }
  }
  for (const auto& s : systems_) {
    profile.Switch(s->ProfileFamily());
    s->AfterLateUpdate(dt);
  }

  profile.Switch(ProfileSlot{});
  FinishDestroy();
  scenes_->FinishUnloads();
  profile.EndFrame();
}

void Engine::QueueDestroy(Object* object) {
  if (object->pendingDestroy_) return;
  std::vector<Object*>& stack = destroyStack_;
  stack.clear();
  stack.push_back(object);
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    o->pendingDestroy_ = true;
    for (Object* c : o->children_) stack.push_back(c);
  }
  destroyQueue_.push_back(object);
}

void Engine::QueueDestroy(Component* component) {
  if (component->destroyed_) return;
  componentDestroyQueue_.push_back(component);
}

void Engine::FinishDestroy() {
  // Each round works through a copy of the queues, which OnDestroy may fill
  // again. The outermost call copies into member lists that have room; a
  // call nested in an OnDestroy (a flush) takes lists of its own, so as not to
  // overwrite the outer call's.
  const bool outermost = !finishingDestroy_;
  finishingDestroy_ = true;
  std::vector<Component*> nestedComps;
  std::vector<Object*> nestedQueue;
  std::vector<Component*>& comps = outermost ? destroyingComponents_ : nestedComps;
  std::vector<Object*>& queue = outermost ? destroyingObjects_ : nestedQueue;
  // OnDestroy may destroy more objects; they go in the same frame.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    comps.assign(componentDestroyQueue_.begin(), componentDestroyQueue_.end());
    componentDestroyQueue_.clear();
    for (Component* c : comps) {
      if (c->destroyed_) continue;
      FreeComponent(c, true);
      auto& list = c->object_->components_;
      std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
    comps.clear();
    queue.assign(destroyQueue_.begin(), destroyQueue_.end());
    destroyQueue_.clear();
    for (Object* o : queue) {
      // A child destroyed with its parent in the same frame is already gone.
      if (ResolveObject(o->slot_, o->generation_) == o) FreeObjectTree(o, true);
    }
    queue.clear();
  }
  if (outermost) finishingDestroy_ = false;
  CompactComponents();
}

void Engine::FreeComponent(Component* c, bool callBacks) {
  c->StopAllRoutines();
  if (callBacks) {
    if (c->onEnableCalled_) {
      c->onEnableCalled_ = false;
      c->OnDisable();
    }
    if (c->awoken_) c->OnDestroy();
  }
  c->destroyed_ = true;
  c->routines_.clear();
  FreeSlot(componentSlots_, freeComponentSlots_, c->slot_);
  const auto it = std::find(components_.begin(), components_.end(), c);
  if (it != components_.end()) *it = nullptr;
  std::erase(pendingStart_, c);
  std::replace(startBatch_.begin(), startBatch_.end(), c, static_cast<Component*>(nullptr));
  componentsDirty_ = true;
}

void Engine::FreeObjectTree(Object* o, bool callBacks) {
  // A reusable copy destroyed during the game is kept for its template's next
  // copy, as long as the template is there to copy from.
  if (callBacks && o->reuseSource_.Get() != nullptr) {
    KeepTree(o, callBacks);
    return;
  }
  if (o->reuseSource_ != ObjectRef() && reusableCopies_ > 0) --reusableCopies_;
  // Detach first so that the parent no longer lists it.
  if (o->parent_ != nullptr) {
    std::erase(o->parent_->children_, o);
    o->parent_ = nullptr;
  } else if (o->scene_ != nullptr) {
    o->scene_->RemoveRoot(o);
  }
  o->pendingDestroy_ = true;
  while (!o->children_.empty()) FreeObjectTree(o->children_.back(), callBacks);
  for (const auto& c : o->components_) {
    if (!c->destroyed_) FreeComponent(c.get(), callBacks);
  }
  FreeSlot(objectSlots_, freeObjectSlots_, o->slot_);
  std::erase(objects_, o);
  delete o;
}

void Engine::CompactComponents() {
  if (!componentsDirty_) return;
  std::erase(components_, nullptr);
  componentsDirty_ = false;
}

void Engine::DestroyImmediate(Object* object) {
  if (object == nullptr) return;
  FreeObjectTree(object, false);
  CompactComponents();
}

void Engine::DontDestroyOnLoad(Object* object) {
  if (object == nullptr) return;
  if (object->parent_ != nullptr) object->SetParent(nullptr, true);
  if (object->scene_ == persistent_) return;
  std::vector<Object*> stack{object};
  object->scene_->RemoveRoot(object);
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    o->scene_ = persistent_;
    for (Object* c : o->children_) stack.push_back(c);
  }
  persistent_->AddRoot(object);
}

Object* Engine::FindObject(std::string_view name) const {
  Object* inactive = nullptr;
  for (Object* o : objects_) {
    if (o->pendingDestroy_ || o->name_ != name) continue;
    if (o->ActiveInHierarchy()) return o;
    if (inactive == nullptr) inactive = o;
  }
  return inactive;
}

std::vector<Object*> Engine::AllObjects() const { return objects_; }

EngineSystem* Engine::AddSystem(std::unique_ptr<EngineSystem> system) {
  systems_.push_back(std::move(system));
  return systems_.back().get();
}

}  // namespace pasture
