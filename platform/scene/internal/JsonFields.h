// Reading and writing declared fields as JSON: scene data into components,
// components into JSON for copies and state dumps.
#pragma once

#include "platform/scene/Fields.h"
#include "platform/files/Json.h"

#include <string>
#include <vector>

namespace pasture {

/// Turns reference values of scene data into live objects.
class RefResolver {
 public:
  virtual ~RefResolver() = default;
  /// The object a reference value names; on failure null and a reason.
  /// The value is a string id, or an engine handle written by a copy.
  virtual Object* Resolve(const Json& value, std::string& error) = 0;
};

class JsonFieldReader final : public FieldVisitor {
 public:
  /// `resolver` may be null: references must then be null in the data.
  JsonFieldReader(const Json& fields, RefResolver* resolver);

  /// One line per fault: `field "a.b[2]": expected a number, got a string`.
  const std::vector<std::string>& Errors() const { return errors_; }
  /// Reports the keys of the data that no declared field took.
  void CheckUnknownKeys();

  void Field(const char* name, bool& v) override;
  void Field(const char* name, std::int32_t& v) override;
  void Field(const char* name, std::uint32_t& v) override;
  void Field(const char* name, float& v) override;
  void Field(const char* name, std::string& v) override;
  void Field(const char* name, Vec2& v) override;
  void Field(const char* name, Vec3& v) override;
  void Field(const char* name, Vec4& v) override;
  void Field(const char* name, Vec2i& v) override;
  void Field(const char* name, Quat& v) override;
  void Field(const char* name, Rgba& v) override;
  void Field(const char* name, ObjectRef& v) override;
  void Field(const char* name, ComponentRef& v, const ComponentTypeCheck& type) override;
  bool BeginStruct(const char* name) override;
  void EndStruct() override;
  bool BeginArray(const char* name, std::size_t& size) override;
  void EndArray() override;

 private:
  struct Frame {
    const Json* node;
    std::size_t nextIndex = 0;  // arrays: the element visited next
    std::vector<std::string> seen;  // objects: keys taken
    std::string path;
  };
  /// The value of `name` in the current frame, or null when absent.
  const Json* Find(const char* name, std::string& path);
  void Fail(const std::string& path, const std::string& what);
  /// The object a reference field names, or null: absent, failed (reported)
  /// or written as null (`cleared`).
  Object* ReadReference(const char* name, std::string& path, bool& cleared);
  template <class Accept>
  void Read(const char* name, const char* expected, Accept accept);
  bool ReadFloats(const char* name, float* out, int count, const char* expected);
  void CheckFrame(const Frame& f);

  RefResolver* resolver_;
  std::vector<Frame> stack_;
  std::vector<std::string> errors_;
};

/// How a writer spells references.
enum class RefStyle {
  Handle,  ///< engine handles, for copies made within the running game
  Name,    ///< object names, for people and tests
};

class JsonFieldWriter final : public FieldVisitor {
 public:
  explicit JsonFieldWriter(RefStyle style) : style_(style) { stack_.push_back(&root_); }
  const Json& Result() const { return root_; }

  void Field(const char* name, bool& v) override { Put(name, v); }
  void Field(const char* name, std::int32_t& v) override { Put(name, v); }
  void Field(const char* name, std::uint32_t& v) override { Put(name, v); }
  void Field(const char* name, float& v) override { Put(name, v); }
  void Field(const char* name, std::string& v) override { Put(name, v); }
  void Field(const char* name, Vec2& v) override { Put(name, Json::array({v.x, v.y})); }
  void Field(const char* name, Vec3& v) override { Put(name, Json::array({v.x, v.y, v.z})); }
  void Field(const char* name, Vec4& v) override { Put(name, Json::array({v.x, v.y, v.z, v.w})); }
  void Field(const char* name, Vec2i& v) override { Put(name, Json::array({v.x, v.y})); }
  void Field(const char* name, Quat& v) override;
  void Field(const char* name, Rgba& v) override { Put(name, Json::array({v.r, v.g, v.b, v.a})); }
  void Field(const char* name, ObjectRef& v) override;
  void Field(const char* name, ComponentRef& v, const ComponentTypeCheck& type) override;
  bool BeginStruct(const char* name) override;
  void EndStruct() override { stack_.pop_back(); }
  bool BeginArray(const char* name, std::size_t& size) override;
  void EndArray() override { stack_.pop_back(); }

 private:
  void Put(const char* name, Json value);
  RefStyle style_;
  Json root_ = Json::object();
  std::vector<Json*> stack_;
};

/// The declared fields of a component as JSON, references by object name.
Json DumpFields(Component& component);

}  // namespace pasture
