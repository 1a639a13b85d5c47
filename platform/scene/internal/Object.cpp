/*
 * Keeps a tree of objects whose activity and world transforms follow from their ancestors, and
 * turns handles into live pointers. Setters store local values, take a new version from the engine
 * and mark the subtree dirty; the world getters then recompute on demand, going up until they meet
 * a clean ancestor. A change of activity runs down the tree as component call-backs, through
 * scratch lists that nested calls share. Handles hold a slot and a generation and ask the live
 * engine at each Get.
 */
#include "platform/scene/Object.h"

#include "platform/scene/Scene.h"
#include "platform/scene/internal/EngineInternals.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

namespace pasture {

Object::~Object() = default;

void Object::SetLayer(int layer) { layer_ = std::clamp(layer, 0, 31); }

bool Object::ActiveInHierarchy() const {
  for (const Object* o = this; o != nullptr; o = o->parent_) {
    if (!o->activeSelf_) return false;
  }
  return true;
}

void Object::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // Must be read before the flag changes, because NotifyActiveChanged compares before with after.
  // Under an inactive parent both are false, so no call-back runs.
  const bool wasActive = ActiveInHierarchy();
  activeSelf_ = active;
  NotifyActiveChanged(wasActive);
}

void Object::NotifyActiveChanged(bool wasActive) {
  const bool isActive = ActiveInHierarchy();
  if (wasActive == isActive) return;
  // Snapshots: call-backs may add components or children, or switch other
  // objects (whose calls stack their own snapshots above these). Indices, not
  // references, since a nested call may grow the scratch list.
  std::vector<Component*>& comps = EngineInternals::ActivationComponents(*engine_);
  const std::size_t compsBase = comps.size();
  for (const auto& c : components_) comps.push_back(c.get());
  // The end is fixed here, so components that a call-back adds to this object are not visited by
  // this loop.
  const std::size_t compsEnd = comps.size();
  for (std::size_t i = compsBase; i < compsEnd; ++i) {
    Component* c = comps[i];
    if (c->destroyed_) continue;
    if (isActive) {
      EngineInternals::WakeComponent(*engine_, c);
    } else {
      if (c->onEnableCalled_) {
        // Cleared before the call, so that switching off again from within OnDisable does not run
        // it twice.
        c->onEnableCalled_ = false;
        c->OnDisable();
      }
      // Switching an object off ends its routines.
      c->StopAllRoutines();
    }
  }
  // Cuts back to this call's own base; the entries below belong to outer calls that are still
  // looping over them.
  comps.resize(compsBase);
  std::vector<Object*>& kids = EngineInternals::ActivationChildren(*engine_);
  const std::size_t kidsBase = kids.size();
  kids.insert(kids.end(), children_.begin(), children_.end());
  const std::size_t kidsEnd = kids.size();
  for (std::size_t i = kidsBase; i < kidsEnd; ++i) {
    // A child that is itself on had the same activity as its parent before the change, so
    // wasActive holds for it too.
    Object* child = kids[i];
    // A child that is itself off stays inactive either way.
    if (child->activeSelf_) child->NotifyActiveChanged(wasActive);
  }
  kids.resize(kidsBase);
}

void Object::Destroy() {
  if (pendingDestroy_) return;
  EngineInternals::QueueDestroy(*engine_, this);
}

void Object::MarkTransformDirty() {
  worldDirty_ = true;
  for (Object* c : children_) {
    // UpdateWorld cleans a parent before its child, so everything below a dirty object is dirty
    // already and the walk can stop there.
    if (!c->worldDirty_) c->MarkTransformDirty();
  }
}

void Object::UpdateWorld() const {
  if (!worldDirty_) return;
  if (parent_ == nullptr) {
    worldPosition_ = localPosition_;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  } else {
    parent_->UpdateWorld();
    // Normalized at each level so that rounding does not build up down a deep tree.
    worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
    worldScale_ = parent_->worldScale_ * localScale_;
    // With the parent at x = 10, unrotated and scaled by 2, a local x of 1 gives 10 + 2 * 1 = 12.
    worldPosition_ = parent_->worldPosition_ + parent_->worldRotation_ * (parent_->worldScale_ * localPosition_);
  }
  worldDirty_ = false;
}

void Object::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  localVersion_ = EngineInternals::NextTransformVersion(*engine_);
  MarkTransformDirty();
}

void Object::SetLocalRotation(const Quat& q) {
  localRotation_ = glm::normalize(q);
  localVersion_ = EngineInternals::NextTransformVersion(*engine_);
  MarkTransformDirty();
}

void Object::SetLocalScale(Vec3 s) {
  localScale_ = s;
  localVersion_ = EngineInternals::NextTransformVersion(*engine_);
  MarkTransformDirty();
}

Vec3 Object::Position() const {
  UpdateWorld();
  return worldPosition_;
}

Quat Object::Rotation() const {
  UpdateWorld();
  return worldRotation_;
}

Vec3 Object::LossyScale() const {
  UpdateWorld();
  return worldScale_;
}

namespace {
Vec3 SafeInverseScale(Vec3 s) {
  // An axis scaled to nearly nothing has no usable inverse; 0 keeps infinities out of the local
  // values computed from it.
  auto inv = [](float v) { return std::abs(v) > 1e-12f ? 1.0f / v : 0.0f; };
  return {inv(s.x), inv(s.y), inv(s.z)};
}
}  // namespace

void Object::SetPosition(Vec3 world) {
  if (parent_ == nullptr) {
    SetLocalPosition(world);
    return;
  }
  SetLocalPosition(parent_->InverseTransformPoint(world));
}

void Object::SetRotation(const Quat& world) {
  if (parent_ == nullptr) {
    SetLocalRotation(world);
    return;
  }
  SetLocalRotation(glm::inverse(parent_->Rotation()) * world);
}

void Object::SetPositionAndRotation(Vec3 world, const Quat& rotation) {
  SetPosition(world);
  SetRotation(rotation);
}

Vec3 Object::TransformPoint(Vec3 local) const {
  UpdateWorld();
  return worldPosition_ + worldRotation_ * (worldScale_ * local);
}

Vec3 Object::InverseTransformPoint(Vec3 world) const {
  UpdateWorld();
  // Undoes TransformPoint in reverse order: offset, rotation, scale. For an object at x = 10 with
  // scale 2 and no rotation, world x = 12 gives (12 - 10) / 2 = 1.
  return SafeInverseScale(worldScale_) * (glm::inverse(worldRotation_) * (world - worldPosition_));
}

void Object::LookAt(Vec3 target) { SetRotation(quat::LookRotation(target - Position())); }

std::uint64_t Object::TransformVersion() const {
  std::uint64_t v = 0;
  // Takes the highest stamp up to the root, so moving an ancestor also shows in the version of its
  // descendants.
  for (const Object* o = this; o != nullptr; o = o->parent_) v = std::max(v, o->localVersion_);
  return v;
}

void Object::SetParent(Object* parent, bool keepWorld) {
  if (parent == parent_ || parent == this) return;
  for (Object* p = parent; p != nullptr; p = p->parent_) {
    if (p == this) return;  // would make a loop
  }
  // Activity and world pose depend on the old parent, so they are taken before the links change.
  const bool wasActive = ActiveInHierarchy();
  const Vec3 pos = Position();
  const Quat rot = Rotation();
  const Vec3 scale = LossyScale();

  if (parent_ != nullptr) {
    std::erase(parent_->children_, this);
  } else if (scene_ != nullptr) {
    scene_->RemoveRoot(this);
  }
  parent_ = parent;
  if (parent_ != nullptr) {
    parent_->children_.push_back(this);
    scene_ = parent_->scene_;
  } else if (scene_ != nullptr) {
    scene_->AddRoot(this);
  }
  if (keepWorld) {
    if (parent_ != nullptr) {
      // World scale 6 under a parent scaled by 2 becomes local 3. Where the parent's scale is
      // about 0, the local scale becomes 0.
      localScale_ = scale * SafeInverseScale(parent_->LossyScale());
      localRotation_ = glm::normalize(glm::inverse(parent_->Rotation()) * rot);
      localPosition_ = parent_->InverseTransformPoint(pos);
    } else {
      localScale_ = scale;
      localRotation_ = rot;
      localPosition_ = pos;
    }
  }
  // Stamped even if the pose is kept: leaving a parent with stamp 7 while holding stamp 3 would
  // otherwise make TransformVersion drop to 3.
  localVersion_ = EngineInternals::NextTransformVersion(*engine_);
  MarkTransformDirty();
  // Comes last, so that call-backs see the finished links and transforms.
  NotifyActiveChanged(wasActive);
}

int Object::SiblingIndex() const {
  const std::vector<Object*>* list = parent_ != nullptr ? &parent_->children_
                                     : scene_ != nullptr ? &scene_->Roots()
                                                         : nullptr;
  if (list == nullptr) return 0;
  const auto it = std::find(list->begin(), list->end(), this);
  return static_cast<int>(it - list->begin());
}

void Object::SetSiblingIndex(int index) {
  std::vector<Object*>* list = parent_ != nullptr ? &parent_->children_
                               : scene_ != nullptr ? &scene_->MutableRoots()
                                                   : nullptr;
  if (list == nullptr) return;
  std::erase(*list, this);
  // The range is taken after the object left the list: index 5 among three siblings is clamped to
  // 2, which puts it at the end.
  index = std::clamp(index, 0, static_cast<int>(list->size()));
  list->insert(list->begin() + index, this);
}

// Direct children are tried before deeper ones. A name before a slash must match a direct child,
// but the last name may lie at any depth: "a/b" finds a "b" anywhere below a child "a". Children
// sharing a name are tried in turn.
Object* Object::Find(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (Object* child : children_) {
    if (child->name_ == head) {
      if (slash == std::string_view::npos) return child;
      if (Object* found = child->Find(path.substr(slash + 1))) return found;
    }
  }
  if (slash == std::string_view::npos) {
    for (Object* child : children_) {
      if (Object* found = child->Find(path)) return found;
    }
  }
  return nullptr;
}

Component* Object::Attach(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  // The owner is set and the component stored before registration, so the engine is given a
  // component that already belongs to its object.
  raw->object_ = this;
  components_.push_back(std::move(component));
  EngineInternals::RegisterComponent(*engine_, raw);
  return raw;
}

// --- handles ------------------------------------------------------------------

ObjectRef::ObjectRef(const Object* object) {
  // A handle to an object on its way out still works until the frame ends.
  if (object != nullptr) {
    index_ = object->slot_;
    generation_ = object->generation_;
  }
}

Object* ObjectRef::Get() const {
  // Generation 0 marks an empty handle, which reads as null without asking the engine.
  if (generation_ == 0) return nullptr;
  Engine* e = EngineInternals::Live();
  return e != nullptr ? EngineInternals::ResolveObject(*e, index_, generation_) : nullptr;
}

ComponentRef::ComponentRef(const Component* component) {
  if (component != nullptr) {
    index_ = component->slot_;
    generation_ = component->generation_;
  }
}

Component* ComponentRef::Get() const {
  if (generation_ == 0) return nullptr;
  Engine* e = EngineInternals::Live();
  return e != nullptr ? EngineInternals::ResolveComponent(*e, index_, generation_) : nullptr;
}

}  // namespace pasture
