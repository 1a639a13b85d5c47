// Declared fields. Each component lists its fields once, in a Fields() method:
//
//   void Fields(FieldVisitor& v) override {
//     v("currentSpeed", currentSpeed);
//     v("pathTemplete", pathTemplete);
//   }
//
// The same list reads scene data, copies a component when an object is cloned
// and dumps state for tests. A field may be a bool, int, unsigned, float,
// string, Vec2/3/4, Vec2i, Quat, Rgba, an enumeration, an ObjectRef, a Ref<T>,
// a struct with its own `template <class V> void Fields(V&)`, or a std::vector
// or std::array of any of these.
#pragma once

#include "common/Quat.h"
#include "common/Rgba.h"
#include "common/Vec.h"
#include "platform/scene/Ref.h"

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace pasture {

/// What a component reference field accepts: a test for the component type.
struct ComponentTypeCheck {
  const char* typeName;
  bool (*accepts)(const Component*);
};

template <class T>
const ComponentTypeCheck& TypeCheckFor();

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  virtual void Field(const char* name, bool& v) = 0;
  virtual void Field(const char* name, std::int32_t& v) = 0;
  virtual void Field(const char* name, std::uint32_t& v) = 0;
  virtual void Field(const char* name, float& v) = 0;
  virtual void Field(const char* name, std::string& v) = 0;
  virtual void Field(const char* name, Vec2& v) = 0;
  virtual void Field(const char* name, Vec3& v) = 0;
  virtual void Field(const char* name, Vec4& v) = 0;
  virtual void Field(const char* name, Vec2i& v) = 0;
  /// Rotations are written as Euler angles in degrees.
  virtual void Field(const char* name, Quat& v) = 0;
  virtual void Field(const char* name, Rgba& v) = 0;
  virtual void Field(const char* name, ObjectRef& v) = 0;
  virtual void Field(const char* name, ComponentRef& v, const ComponentTypeCheck& type) = 0;

  /// Structures and arrays. Begin* returns false when the visitor skips the
  /// value (absent from the data); End* is then not called.
  virtual bool BeginStruct(const char* name) = 0;
  virtual void EndStruct() = 0;
  /// `size` is the array's current length; the visitor sets it to the length
  /// the caller must resize to before visiting the elements (named nullptr).
  virtual bool BeginArray(const char* name, std::size_t& size) = 0;
  virtual void EndArray() = 0;

  template <class T>
  void operator()(const char* name, T& value) {
    Visit(name, value);
  }

 private:
  template <class T>
  void Visit(const char* name, T& value) {
    if constexpr (std::is_enum_v<T>) {
      auto raw = static_cast<std::int32_t>(value);
      Field(name, raw);
      value = static_cast<T>(raw);
    } else if constexpr (std::is_same_v<T, double>) {
      auto f = static_cast<float>(value);
      Field(name, f);
      value = f;
    } else if constexpr (requires(T& t, FieldVisitor& v) { t.Fields(v); }) {
      if (BeginStruct(name)) {
        value.Fields(*this);
        EndStruct();
      }
    } else {
      Field(name, value);
    }
  }

  template <class T>
  void Visit(const char* name, Ref<T>& value) {
    ComponentRef erased = value.Erased();
    Field(name, erased, TypeCheckFor<T>());
    value.SetErased(erased);
  }

  template <class T>
  void Visit(const char* name, std::vector<T>& values) {
    std::size_t size = values.size();
    if (!BeginArray(name, size)) return;
    values.resize(size);
    for (T& v : values) Visit(nullptr, v);
    EndArray();
  }

  // std::vector<bool> hands out proxies, so its elements go through a copy.
  void Visit(const char* name, std::vector<bool>& values) {
    std::size_t size = values.size();
    if (!BeginArray(name, size)) return;
    values.resize(size);
    for (std::size_t i = 0; i < size; ++i) {
      bool b = values[i];
      Field(nullptr, b);
      values[i] = b;
    }
    EndArray();
  }

  template <class T, std::size_t N>
  void Visit(const char* name, std::array<T, N>& values) {
    std::size_t size = N;
    if (!BeginArray(name, size)) return;
    // Arrays of fixed length take as many elements as the data gives, up to N.
    const std::size_t n = size < N ? size : N;
    for (std::size_t i = 0; i < n; ++i) Visit(nullptr, values[i]);
    EndArray();
  }
};

template <class T>
const ComponentTypeCheck& TypeCheckFor() {
  static const ComponentTypeCheck check{
      T::kTypeName, [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; }};
  return check;
}

}  // namespace pasture
