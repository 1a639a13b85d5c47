// Handles to scene objects and components. A handle holds a slot number and a
// generation; once its target is destroyed (at the end of the frame) the slot's
// generation moves on and every handle to it reads as none. Game code keeps
// handles across frames, never raw pointers.
#pragma once

#include <cstdint>

namespace pasture {

class Object;
class Component;

/// Handle to a scene object. Default-constructed handles are none.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(const Object* object);  // NOLINT: handles convert from live objects
  ObjectRef(std::nullptr_t) {}       // NOLINT

  /// The object, or nullptr once it has been destroyed (or for none).
  Object* Get() const;
  Object* operator->() const { return Get(); }
  Object& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }

  friend bool operator==(const ObjectRef& a, const ObjectRef& b) {
    return a.index_ == b.index_ && a.generation_ == b.generation_;
  }
  friend bool operator==(const ObjectRef& a, std::nullptr_t) { return !a; }

  std::uint32_t Index() const { return index_; }
  std::uint32_t Generation() const { return generation_; }

 private:
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;  // 0 never names a live slot
};

/// Type-erased handle to a component.
class ComponentRef {
 public:
  ComponentRef() = default;
  ComponentRef(const Component* component);  // NOLINT
  ComponentRef(std::nullptr_t) {}             // NOLINT

  Component* Get() const;
  explicit operator bool() const { return Get() != nullptr; }

  friend bool operator==(const ComponentRef& a, const ComponentRef& b) {
    return a.index_ == b.index_ && a.generation_ == b.generation_;
  }

  std::uint32_t Index() const { return index_; }
  std::uint32_t Generation() const { return generation_; }

 private:
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

/// Typed handle to a component of type T (or a type derived from it).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(const T* component) : ref_(component) {}  // NOLINT
  Ref(std::nullptr_t) {}                         // NOLINT

  T* Get() const { return static_cast<T*>(ref_.Get()); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.ref_ == b.ref_; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return !a; }

  const ComponentRef& Erased() const { return ref_; }
  /// Sets the handle from a component already known to be a T.
  void SetErased(const ComponentRef& ref) { ref_ = ref; }

 private:
  ComponentRef ref_;
};

}  // namespace pasture
