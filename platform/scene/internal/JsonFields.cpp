/*
 * Moves component fields to and from JSON through one visitor interface, so that a component's
 * single Fields method serves reading, writing and copying. Reader and writer each keep a stack
 * whose top is the object or array in work: a named field belongs to an object, a null name stands
 * for an array element. The reader collects errors with the path of the field instead of stopping,
 * and a field that is missing or refused keeps its value. Begin and End calls must pair up, and
 * CheckUnknownKeys belongs after the last field.
 */
#include "platform/scene/internal/JsonFields.h"

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pasture {

// --- reader -------------------------------------------------------------------

JsonFieldReader::JsonFieldReader(const Json& fields, RefResolver* resolver) : resolver_(resolver) {
  // The frame points into the caller's JSON, which must outlive the reader.
  stack_.push_back(Frame{&fields, 0, {}, ""});
  if (!fields.is_object() && !fields.is_null()) {
    errors_.push_back(std::string("fields: expected an object, got ") + JsonKind(fields));
    // With no node, Find returns nothing for every field, so wrong input gives this one error and
    // not one per field. A JSON null gives no error and reads as having no fields.
    stack_.back().node = nullptr;
  }
}

// Returns the value for a field, or null if there is none, and sets path for error messages. For
// an array element it also moves on to the next index, so an element of the wrong type does not
// throw the following ones out of step.
const Json* JsonFieldReader::Find(const char* name, std::string& path) {
  Frame& f = stack_.back();
  if (f.node == nullptr) return nullptr;
  if (name == nullptr) {
    // An array element.
    path = f.path + "[" + std::to_string(f.nextIndex) + "]";
    if (!f.node->is_array() || f.nextIndex >= f.node->size()) return nullptr;
    return &(*f.node)[f.nextIndex++];
  }
  path = f.path.empty() ? std::string(name) : f.path + "." + name;
  if (!f.node->is_object()) return nullptr;
  // Noted before the value is looked at, so a key with a bad value is reported once and not also
  // as an unknown field.
  f.seen.emplace_back(name);
  const auto it = f.node->find(name);
  return it == f.node->end() ? nullptr : &*it;
}

void JsonFieldReader::Fail(const std::string& path, const std::string& what) {
  errors_.push_back("field \"" + path + "\": " + what);
}

// A missing field is no error and leaves the variable alone. accept must not change it when it
// returns false. Numbers appear in the message by value, since their kind alone would not explain
// why 2.5 is no whole number.
template <class Accept>
void JsonFieldReader::Read(const char* name, const char* expected, Accept accept) {
  std::string path;
  const Json* j = Find(name, path);
  if (j == nullptr) return;
  // `accept` takes the value or returns false; the message then shows what came.
  if (!accept(*j)) {
    Fail(path, std::string("expected ") + expected + ", got " + (j->is_number() ? DumpJson(*j) : JsonKind(*j)));
  }
}

namespace {

// Takes a value of JSON kind `Is` as it stands.
template <class T, bool (Json::*Is)() const noexcept>
auto Plain(T& v) {
  return [&v](const Json& j) {
    if (!(j.*Is)()) return false;
    v = j.get<T>();
    return true;
  };
}

}  // namespace

void JsonFieldReader::Field(const char* name, bool& v) { Read(name, "true or false", Plain<bool, &Json::is_boolean>(v)); }

void JsonFieldReader::Field(const char* name, std::int32_t& v) {
  Read(name, "a whole number", [&](const Json& j) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    // Checked as a double, which holds every 32-bit integer exactly: 3.0 is taken, 3.5 is not. The
    // range test has to precede the cast, as casting a double beyond the int range is undefined.
    if (d != std::floor(d) || d < std::numeric_limits<std::int32_t>::min() ||
        d > std::numeric_limits<std::int32_t>::max()) {
      return false;
    }
    v = static_cast<std::int32_t>(d);
    return true;
  });
}

void JsonFieldReader::Field(const char* name, std::uint32_t& v) {
  Read(name, "a whole number of 0 or more", [&](const Json& j) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    if (d != std::floor(d) || d < 0 || d > std::numeric_limits<std::uint32_t>::max()) return false;
    v = static_cast<std::uint32_t>(d);
    return true;
  });
}

namespace {

// A number a float can hold: not beyond its range (which would read as
// infinity) and finite.
bool FitsFloat(const Json& j) {
  // For example, 1e39 is a valid double but is refused here. NaN fails the comparison as well.
  return j.is_number() && std::fabs(j.get<double>()) <= static_cast<double>(std::numeric_limits<float>::max());
}

}  // namespace

// Does not go through Read because it has two messages, one for a value that is no number and one
// for a number out of range.
void JsonFieldReader::Field(const char* name, float& v) {
  std::string path;
  const Json* j = Find(name, path);
  if (j == nullptr) return;
  if (!j->is_number()) return Fail(path, std::string("expected a number, got ") + JsonKind(*j));
  if (!FitsFloat(*j)) return Fail(path, "expected a number within the float range, got " + DumpJson(*j));
  v = j->get<float>();
}

void JsonFieldReader::Field(const char* name, std::string& v) {
  Read(name, "a string", Plain<std::string, &Json::is_string>(v));
}

// All or nothing: the length must match exactly and every element is checked before the first is
// stored. On false, out is not written, so callers must not use it.
bool JsonFieldReader::ReadFloats(const char* name, float* out, int count, const char* expected) {
  std::string path;
  const Json* j = Find(name, path);
  if (j == nullptr) return false;
  const bool shapeOk = j->is_array() && j->size() == static_cast<std::size_t>(count) &&
                       std::all_of(j->begin(), j->end(), [](const Json& e) { return FitsFloat(e); });
  if (!shapeOk) {
    Fail(path, std::string("expected ") + expected + ", got " +
                   (j->is_array() ? DumpJson(*j) : std::string(JsonKind(*j))));
    return false;
  }
  for (int i = 0; i < count; ++i) out[i] = (*j)[static_cast<std::size_t>(i)].get<float>();
  return true;
}

void JsonFieldReader::Field(const char* name, Vec2& v) {
  float f[2];
  if (ReadFloats(name, f, 2, "[x, y]")) v = {f[0], f[1]};
}

void JsonFieldReader::Field(const char* name, Vec3& v) {
  float f[3];
  if (ReadFloats(name, f, 3, "[x, y, z]")) v = {f[0], f[1], f[2]};
}

void JsonFieldReader::Field(const char* name, Vec4& v) {
  float f[4];
  if (ReadFloats(name, f, 4, "[x, y, z, w]")) v = {f[0], f[1], f[2], f[3]};
}

void JsonFieldReader::Field(const char* name, Vec2i& v) {
  std::string path;
  const Json* j = Find(name, path);
  if (j == nullptr) return;
  // Whole numbers an int holds: a float past its range has no int to become.
  auto whole = [](const Json& e) {
    if (!e.is_number()) return false;
    const double d = e.get<double>();
    return d == std::floor(d) && d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max();
  };
  if (!j->is_array() || j->size() != 2 || !std::all_of(j->begin(), j->end(), whole)) {
    return Fail(path, std::string("expected whole numbers [x, y], got ") +
                          (j->is_array() ? DumpJson(*j) : std::string(JsonKind(*j))));
  }
  // Read as doubles like the single integers, so [4.0, 2] is accepted and gives 4 and 2.
  v = {static_cast<int>((*j)[0].get<double>()), static_cast<int>((*j)[1].get<double>())};
}

void JsonFieldReader::Field(const char* name, Quat& v) {
  float f[3];
  // The file form is three angles in degrees, not the four quaternion components; the writer
  // produces the same form.
  if (ReadFloats(name, f, 3, "Euler angles [x, y, z] in degrees")) v = quat::Euler({f[0], f[1], f[2]});
}

void JsonFieldReader::Field(const char* name, Rgba& v) {
  std::string path;
  const Json* j = Find(name, path);
  if (j == nullptr) return;
  if (j->is_string()) {
    // "#rrggbb" or "#rrggbbaa"
    const std::string s = j->get<std::string>();
    // The digits are checked first because std::stoi throws on text that is no number and stops
    // silently at the first bad character.
    const bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                     std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    if (!hex) return Fail(path, "expected a colour \"#rrggbb\" or [r, g, b, a], got \"" + s + "\"");
    // "#ff8000" gives 255/255 = 1, 128/255 = about 0.502 and 0, with alpha 1 because the two alpha
    // digits are absent.
    auto byte = [&](std::size_t at) { return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
    v = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
    return;
  }
  const bool ok = j->is_array() && (j->size() == 3 || j->size() == 4) &&
                  std::all_of(j->begin(), j->end(), [](const Json& e) { return FitsFloat(e); });
  if (!ok) {
    return Fail(path, std::string("expected a colour [r, g, b] or [r, g, b, a] within the float range, got ") +
                          (j->is_array() ? DumpJson(*j) : std::string(JsonKind(*j))));
  }
  // List values are taken as they are, neither divided by 255 nor clamped, so components above 1
  // are kept.
  v = {(*j)[0].get<float>(), (*j)[1].get<float>(), (*j)[2].get<float>(),
       j->size() == 4 ? (*j)[3].get<float>() : 1.0f};
}

// Has three outcomes: an object; null with cleared set, for an explicit JSON null; and null
// without cleared, when the field is missing or an error has been recorded. Callers need cleared
// to tell emptying a reference from leaving it alone. An explicit null is accepted even without a
// resolver.
Object* JsonFieldReader::ReadReference(const char* name, std::string& path, bool& cleared) {
  cleared = false;
  const Json* j = Find(name, path);
  if (j == nullptr) return nullptr;
  if (j->is_null()) {
    cleared = true;
    return nullptr;
  }
  if (resolver_ == nullptr) {
    Fail(path, "references are not allowed here");
    return nullptr;
  }
  std::string why;
  Object* o = resolver_->Resolve(*j, why);
  if (o == nullptr) Fail(path, why);
  return o;
}

void JsonFieldReader::Field(const char* name, ObjectRef& v) {
  std::string path;
  bool cleared = false;
  Object* o = ReadReference(name, path, cleared);
  // A missing field or failed lookup keeps the old reference; only an explicit null empties it.
  if (o != nullptr || cleared) v = o;
}

void JsonFieldReader::Field(const char* name, ComponentRef& v, const ComponentTypeCheck& type) {
  std::string path;
  bool cleared = false;
  Object* o = ReadReference(name, path, cleared);
  if (cleared) v = nullptr;
  if (o == nullptr) return;
  // The JSON names only the object, so the component is found by type. If several match, the first
  // in the object's order is taken.
  for (const auto& c : o->Components()) {
    if (type.accepts(c.get())) {
      v = c.get();
      return;
    }
  }
  Fail(path, "object \"" + o->Name() + "\" has no " + type.typeName + " component");
}

// Pushes a frame only when it returns true, so EndStruct must be called only then; after false it
// would pop the enclosing frame.
bool JsonFieldReader::BeginStruct(const char* name) {
  std::string path;
  const Json* j = Find(name, path);
  if (j == nullptr) return false;
  if (!j->is_object()) {
    Fail(path, std::string("expected an object, got ") + JsonKind(*j));
    return false;
  }
  stack_.push_back(Frame{j, 0, {}, path});
  return true;
}

void JsonFieldReader::EndStruct() {
  // Has to come before the pop, which discards the list of keys seen.
  CheckFrame(stack_.back());
  stack_.pop_back();
}

// Sets size only on success, so that the caller can make room and then visit that many elements
// with a null name. As with BeginStruct, EndArray may follow only a true return.
bool JsonFieldReader::BeginArray(const char* name, std::size_t& size) {
  std::string path;
  const Json* j = Find(name, path);
  if (j == nullptr) return false;
  if (!j->is_array()) {
    Fail(path, std::string("expected an array, got ") + JsonKind(*j));
    return false;
  }
  size = j->size();
  stack_.push_back(Frame{j, 0, {}, path});
  return true;
}

// Needs no key check: elements have no names, and CheckFrame passes over arrays.
void JsonFieldReader::EndArray() { stack_.pop_back(); }

// Reports the keys in the JSON that no Field or Begin call asked for, which is how a misspelt
// field name comes to light.
void JsonFieldReader::CheckFrame(const Frame& f) {
  if (f.node == nullptr || !f.node->is_object()) return;
  for (auto it = f.node->begin(); it != f.node->end(); ++it) {
    if (std::find(f.seen.begin(), f.seen.end(), it.key()) == f.seen.end()) {
      Fail(f.path.empty() ? it.key() : f.path + "." + it.key(), "no such field");
    }
  }
}

// The outermost object has no EndStruct, so its check is a separate call. Made before all fields
// are visited, it would report the remaining ones as unknown.
void JsonFieldReader::CheckUnknownKeys() { CheckFrame(stack_.front()); }

// --- writer -------------------------------------------------------------------

void JsonFieldWriter::Put(const char* name, Json value) {
  // Writes into the innermost open container. A null name appends and so needs an array on top; a
  // name written twice keeps the later value.
  Json& top = *stack_.back();
  if (name == nullptr) {
    top.push_back(std::move(value));
  } else {
    top[name] = std::move(value);
  }
}

void JsonFieldWriter::Field(const char* name, Quat& v) {
  // A rotation that is written and read back, as in Engine::Instantiate, goes through angles and
  // may return with slightly different components.
  const Vec3 e = quat::ToEuler(v);
  Put(name, Json::array({e.x, e.y, e.z}));
}

// An empty reference becomes null, which the reader takes as an order to clear. Name style is
// readable, but two objects may share a name; Handle style identifies one object by slot and
// generation, in the form CloneResolver expects.
void JsonFieldWriter::Field(const char* name, ObjectRef& v) {
  Object* o = v.Get();
  if (o == nullptr) return Put(name, nullptr);
  if (style_ == RefStyle::Name) return Put(name, o->Name());
  Put(name, Json{{"$slot", v.Index()}, {"$gen", v.Generation()}});
}

// Written as a reference to the component's object, since the reader picks the component again by
// type.
void JsonFieldWriter::Field(const char* name, ComponentRef& v, const ComponentTypeCheck&) {
  Component* c = v.Get();
  ObjectRef o = c != nullptr ? ObjectRef(c->ObjectPtr()) : ObjectRef();
  Field(name, o);
}

// The stack holds a pointer into the parent's storage. It stays valid because writes go to the new
// top, and nothing is added to the parent until this struct is closed.
bool JsonFieldWriter::BeginStruct(const char* name) {
  Json& top = *stack_.back();
  if (name == nullptr) {
    top.push_back(Json::object());
    stack_.push_back(&top.back());
  } else {
    top[name] = Json::object();
    stack_.push_back(&top[name]);
  }
  return true;
}

// Leaves size untouched, so the caller writes as many elements as it has, whereas the reader sets
// it from the JSON.
bool JsonFieldWriter::BeginArray(const char* name, std::size_t&) {
  Json& top = *stack_.back();
  if (name == nullptr) {
    top.push_back(Json::array());
    stack_.push_back(&top.back());
  } else {
    top[name] = Json::array();
    stack_.push_back(&top[name]);
  }
  return true;
}

// References come out as object names, so the result suits reading by people better than exact
// restoring. The component is taken as non-const because the same Fields method also serves
// reading.
Json DumpFields(Component& component) {
  JsonFieldWriter w(RefStyle::Name);
  component.Fields(w);
  return w.Result();
}

}  // namespace pasture
