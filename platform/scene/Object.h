// Scene objects: a name, an active flag, a layer, a tag, a transform in a
// parent/child hierarchy, and the components that give it behaviour.
//
// An object is active in the hierarchy when it and all its parents are
// active. Destroy() takes effect at the end of the frame; until then the object
// stays usable, afterwards every handle to it reads as none.
#pragma once

#include "common/Quat.h"
#include "common/Vec.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace pasture {

class Scene;
class Engine;

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ~Object();

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  /// Layer 0..31; values outside are clamped.
  int Layer() const { return layer_; }
  void SetLayer(int layer);

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const;
  /// Switches the object on or off; its components get OnEnable / OnDisable
  /// (and Awake the first time they become active).
  void SetActive(bool active);

  Scene* GetScene() const { return scene_; }
  bool IsDestroyed() const { return pendingDestroy_; }
  /// Ends this object and all its children at the end of the frame.
  void Destroy();

  // Transform. Local values are relative to the parent.
  Vec3 LocalPosition() const { return localPosition_; }
  Quat LocalRotation() const { return localRotation_; }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(const Quat& q);
  void SetLocalScale(Vec3 s);
  void SetLocalEuler(Vec3 degrees) { SetLocalRotation(quat::Euler(degrees)); }

  Vec3 Position() const;
  Quat Rotation() const;
  /// World scale as the product of the local scales (no shear).
  Vec3 LossyScale() const;
  void SetPosition(Vec3 world);
  void SetRotation(const Quat& world);
  void SetPositionAndRotation(Vec3 world, const Quat& rotation);

  Vec3 Forward() const { return quat::Forward(Rotation()); }
  Vec3 Right() const { return quat::Right(Rotation()); }
  Vec3 Up() const { return quat::Up(Rotation()); }
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  /// Rotates to look at `target` with the up axis near world up.
  void LookAt(Vec3 target);
  /// Counts changes of the world transform of this object or a parent; the
  /// physics glue uses it to move only bodies whose objects moved.
  std::uint64_t TransformVersion() const;

  Object* Parent() const { return parent_; }
  /// Re-parents; with `keepWorld` the world pose stays, else the local one.
  /// A null parent makes the object a root of its scene.
  void SetParent(Object* parent, bool keepWorld = true);
  const std::vector<Object*>& Children() const { return children_; }
  /// Room for this many children, for an object that gathers others under it
  /// while a stage runs.
  void ReserveChildren(std::size_t count) { children_.reserve(count); }
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  /// First descendant (depth first) with this name, or null; `path` may be
  /// "a/b/c" to name a child of a child.
  Object* Find(std::string_view path) const;

  // Components.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    Attach(std::move(owned));
    return raw;
  }
  /// Adds a component made elsewhere (the scene loader's registry).
  Component* Attach(std::unique_ptr<Component> component);
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->destroyed_) return t;
    }
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Object* child : children_) {
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->destroyed_) out.push_back(t);
    }
    for (Object* child : children_) child->GetComponentsInChildren(out, includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Object* o = this; o != nullptr; o = o->parent_) {
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }

  ObjectRef Ref() const { return ObjectRef(this); }

 private:
  friend class Engine;
  friend class ObjectRef;
  friend class SceneManager;
  friend class Component;
  Object() = default;

  void MarkTransformDirty();
  void UpdateWorld() const;
  void NotifyActiveChanged(bool wasActive);

  std::string name_;
  std::string tag_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool pendingDestroy_ = false;
  Scene* scene_ = nullptr;
  Engine* engine_ = nullptr;
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
  // The template of a reusable copy (root only): the engine keeps the tree
  // for the next copy instead of freeing it.
  ObjectRef reuseSource_;

  Vec3 localPosition_{0.0f};
  Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 localScale_{1.0f};
  mutable bool worldDirty_ = true;
  mutable Vec3 worldPosition_{0.0f};
  mutable Quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable Vec3 worldScale_{1.0f};
  std::uint64_t localVersion_ = 1;

  Object* parent_ = nullptr;
  std::vector<Object*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace pasture
