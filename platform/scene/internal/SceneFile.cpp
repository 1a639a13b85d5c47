/*
 * Turns scene JSON into one flat list of object descriptions, with prefab instances expanded in
 * place. ParseScene checks the top level and hands the object list to a Flattener, whose Objects
 * and Object call each other down the tree. Prefab reads a prefab's entry through Object too, then
 * re-keys its root and applies the instance's changes. A fault becomes a message and reading goes
 * on where it can, so one pass can report several. An object is appended before its children, so
 * parent indices point backwards. References between objects stay unresolved JSON here.
 */
#include "platform/scene/internal/SceneFile.h"

#include "platform/files/Assets.h"
#include "platform/files/Limits.h"
#include "platform/scene/ComponentRegistry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

namespace pasture {

// Empty parts are left out, so one builder serves faults of a whole file and of a single
// component: "Sandbox.json", "Walker", "" and "unknown key" give: Sandbox.json: object "Walker":
// unknown key.
std::string SceneMessage(const std::string& file, const std::string& object,
                         const std::string& component, const std::string& what) {
  std::string m = file;
  if (!object.empty()) m += ": object \"" + object + "\"";
  if (!component.empty()) m += ": component " + component;
  m += ": " + what;
  return m;
}

namespace {

// Object reports a key that is not listed here, so a new object key has to be added here as well
// as read.
const char* const kObjectKeys[] = {"id", "name", "tag", "layer", "active", "position", "rotation",
                                   "scale", "components", "children", "prefab", "overrides"};

// One Flattener serves one scene. It keeps references to the caller's description and error list,
// so both must outlive it.
class Flattener {
 public:
  Flattener(SceneDesc& out, std::vector<std::string>& errors) : out_(out), errors_(errors) {}

  // `depth` counts the prefabs entered, not the levels of children, so it is passed on unchanged.
  // `where` only words the fault message.
  void Objects(const Json& list, const std::string& file, const std::string& scope, int parent,
               int depth, const std::string& where) {
    if (!list.is_array()) {
      Error(file, "", "", where + ": expected an array of objects, got " + JsonKind(list));
      return;
    }
    for (const Json& o : list) {
      // Ends the loop at each level of the recursion once the limit is hit, so that the limit is
      // reported a single time.
      if (full_) return;
      Object(o, file, scope, parent, depth);
    }
  }

  // A std::map because Prefab works from a pointer to an entry while nested prefabs are being
  // added. Map nodes stay where they are on insertion; a container that moves its elements would
  // leave that pointer dangling.
  std::map<std::string, Json> prefabCache;

 private:
  void Error(const std::string& file, const std::string& object, const std::string& component,
             const std::string& what) {
    errors_.push_back(SceneMessage(file, object, component, what));
  }

  // Reads one object entry (and its children); returns its index or -1.
  int Object(const Json& j, const std::string& file, const std::string& scope, int parent, int depth) {
    if (full_) return -1;
    // Prefabs that each hold a few instances of the next multiply: a handful
    // of small files can ask for millions of objects. The count stops the
    // reading at once, with one message.
    if (out_.objects.size() >= limits::kMaxSceneObjects) {
      full_ = true;
      Error(file, Label(j), "", "the scene makes more than " + std::to_string(limits::kMaxSceneObjects) +
                                    " objects (the parts of its prefabs counted); the rest are not read");
      return -1;
    }
    if (!j.is_object()) {
      Error(file, "", "", std::string("expected an object entry, got ") + JsonKind(j));
      return -1;
    }
    const std::string label = Label(j);
    // An unknown key is a fault but does not stop the entry, so the faults after it are found in
    // the same pass.
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (std::find(std::begin(kObjectKeys), std::end(kObjectKeys), it.key()) == std::end(kObjectKeys)) {
        Error(file, label, "", "unknown key \"" + it.key() + "\"");
      }
    }

    // Stays empty when the id is missing or bad; NewObject and Prefab then make one from the
    // object's index.
    std::string localId;
    if (j.contains("id")) {
      if (!j["id"].is_string() || j["id"].get<std::string>().empty()) {
        Error(file, label, "", "\"id\": expected a non-empty string");
      } else {
        localId = j["id"].get<std::string>();
      }
    }

    int index;
    if (j.contains("prefab")) {
      index = Prefab(j, file, scope, parent, depth, label, localId);
      if (index < 0) return -1;
    } else {
      index = NewObject(scope, localId, parent, file);
      // The reference holds only until the next object is appended. Components appends none;
      // ApplyHeader looks the object up by index again.
      ObjectDesc& d = out_.objects[static_cast<std::size_t>(index)];
      d.name = "Object";
      if (j.contains("components")) Components(j["components"], file, label, d);
    }
    if (full_) return -1;
    // Runs after Prefab has read the prefab's own header, which is what lets the instance's values
    // win.
    ApplyHeader(j, file, label, index);
    if (j.contains("children")) {
      // Only a prefab instance opens a new scope. A child "arm" of the instance "m1" becomes
      // "m1/arm", while under a plain scene object it is just "arm", so ids of plain objects must
      // differ across the whole scope.
      const std::string childScope = j.contains("prefab") ? ScopeOf(scope, localId, index) : scope;
      Objects(j["children"], file, childScope, index, depth, "object \"" + label + "\": \"children\"");
    }
    return index;
  }

  // Picks the best available name for messages: name, then id, then prefab. It accepts malformed
  // entries, since it is also called before the entry is known to be an object.
  static std::string Label(const Json& j) {
    if (j.is_object()) {
      if (j.contains("name") && j["name"].is_string()) return j["name"].get<std::string>();
      if (j.contains("id") && j["id"].is_string()) return j["id"].get<std::string>();
      if (j.contains("prefab") && j["prefab"].is_string()) return j["prefab"].get<std::string>();
    }
    return "(unnamed)";
  }

  // Must give the same text as the instance scope built in Prefab. In the scene's own scope, id
  // "m1" gives "m1/", and no id at index 7 gives "#7/".
  std::string ScopeOf(const std::string& scope, const std::string& localId, int index) const {
    const std::string id = localId.empty() ? "#" + std::to_string(index) : localId;
    return scope + id + "/";
  }

  // Appends an object with defaults and returns its index. In scope "m1/", the id "arm" becomes
  // "m1/arm"; without an id, an object at index 7 becomes "m1/#7". A duplicate id is reported but
  // the object is still made, so that reading can go on. Appending may move the list and end
  // references into it.
  int NewObject(const std::string& scope, const std::string& localId, int parent, const std::string& file) {
    ObjectDesc d;
    d.scope = scope;
    d.parent = parent;
    d.source = file;
    const int index = static_cast<int>(out_.objects.size());
    d.id = localId.empty() ? scope + "#" + std::to_string(index) : scope + localId;
    if (!localId.empty() && ids_.count(d.id) != 0) {
      Error(file, localId, "", "the id \"" + localId + "\" is used twice");
    }
    ids_[d.id] = index;
    out_.objects.push_back(std::move(d));
    return index;
  }

  // Copies each entry's fields as raw JSON; their values are checked only when the real component
  // reads them. A bad entry is skipped and the rest are kept.
  void Components(const Json& list, const std::string& file, const std::string& label, ObjectDesc& d) {
    if (!list.is_array()) {
      Error(file, label, "", std::string("\"components\": expected an array, got ") + JsonKind(list));
      return;
    }
    for (const Json& c : list) {
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
        Error(file, label, "", "a component entry needs a \"type\" string");
        continue;
      }
      ComponentDesc cd;
      cd.type = c["type"].get<std::string>();
      // Refused here, so that a scene with an unknown type never gets as far as creating
      // components.
      if (!ComponentRegistry::Instance().Knows(cd.type)) {
        Error(file, label, cd.type, "unknown component type");
        continue;
      }
      for (auto it = c.begin(); it != c.end(); ++it) {
        if (it.key() != "type") cd.fields[it.key()] = it.value();
      }
      d.components.push_back(std::move(cd));
    }
  }

  // Leaves `out` untouched when the key is missing or faulty, so the default or the prefab's value
  // stays.
  bool ReadVec3(const Json& j, const char* key, Vec3& out, const std::string& file, const std::string& label) {
    if (!j.contains(key)) return false;
    const Json& v = j[key];
    if (!v.is_array() || v.size() != 3 ||
        !std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_number(); })) {
      Error(file, label, "", std::string("\"") + key + "\": expected [x, y, z], got " + DumpJson(v));
      return false;
    }
    // Beyond this no stage reaches, and a float would lose or overflow it.
    if (!std::all_of(v.begin(), v.end(), [](const Json& e) {
          // Compared as doubles, before the narrowing to float below.
          return std::fabs(e.get<double>()) <= static_cast<double>(limits::kMaxWorldCoordinate);
        })) {
      Error(file, label, "", std::string("\"") + key + "\": each of x, y, z must lie within +-" +
                                 std::to_string(static_cast<long>(limits::kMaxWorldCoordinate)) + ", got " + DumpJson(v));
      return false;
    }
    out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    return true;
  }

  // The keys an entry sets on its object; on a prefab instance they replace the
  // prefab root's own values.
  void ApplyHeader(const Json& j, const std::string& file, const std::string& label, int index) {
    // A faulty value is reported and the earlier one kept, so each key can be judged on its own.
    ObjectDesc& d = out_.objects[static_cast<std::size_t>(index)];
    if (j.contains("name")) {
      if (j["name"].is_string()) d.name = j["name"].get<std::string>();
      else Error(file, label, "", "\"name\": expected a string");
    } else if (!j.contains("prefab") && j.contains("id") && j["id"].is_string()) {
      // A plain object without a name goes by its id. An instance does not, and keeps the name its
      // prefab root came with.
      d.name = j["id"].get<std::string>();
    }
    if (j.contains("tag")) {
      if (j["tag"].is_string()) d.tag = j["tag"].get<std::string>();
      else Error(file, label, "", "\"tag\": expected a string");
    }
    if (j.contains("layer")) {
      const Json& l = j["layer"];
      // The type is tested before the range: 31 passes, while 32, -1 and 2.5 are reported.
      if (l.is_number_integer() && l.get<std::int64_t>() >= 0 && l.get<std::int64_t>() <= 31) d.layer = l.get<int>();
      else Error(file, label, "", "\"layer\": expected a whole number from 0 to 31, got " + DumpJson(l));
    }
    if (j.contains("active")) {
      if (j["active"].is_boolean()) d.active = j["active"].get<bool>();
      else Error(file, label, "", "\"active\": expected true or false");
    }
    ReadVec3(j, "position", d.position, file, label);
    ReadVec3(j, "rotation", d.euler, file, label);
    ReadVec3(j, "scale", d.scale, file, label);
  }

  // Returns null after reporting a fault. Only good prefabs are cached, so a broken one is read
  // and reported again for each instance that asks for it.
  const Json* LoadPrefab(const std::string& name, const std::string& file, const std::string& label) {
    auto it = prefabCache.find(name);
    if (it != prefabCache.end()) return &it->second;
    const std::string path = assets::Path("prefabs/" + name + ".json");
    std::string text;
    std::string why;
    if (!assets::ReadFile(path, text, &why)) {
      Error(file, label, "", "prefab \"" + name + "\" not found (prefabs/" + name + ".json: " + why + ")");
      return nullptr;
    }
    Json j;
    if (!ParseJson(text, j, &why)) {
      // Reported against the prefab's own file, since the fault lies there and not in the entry
      // that uses it.
      Error(name + ".json", "", "", why);
      return nullptr;
    }
    if (!j.is_object()) {
      Error(name + ".json", "", "", "a prefab file holds one object entry");
      return nullptr;
    }
    return &prefabCache.emplace(name, std::move(j)).first->second;
  }

  // Expands an instance: reads the prefab's entry as an ordinary object, gives the root the
  // instance's id, then applies overrides and extra components. Returns the root's index, or -1 if
  // nothing usable came of it. The remaining instance keys are left to Object.
  int Prefab(const Json& j, const std::string& file, const std::string& scope, int parent, int depth,
             const std::string& label, const std::string& localId) {
    if (!j["prefab"].is_string()) {
      Error(file, label, "", "\"prefab\": expected a prefab name");
      return -1;
    }
    const std::string name = j["prefab"].get<std::string>();
    // Scene entries have depth 0 and each prefab entered adds one. This is what ends the recursion
    // of a prefab that contains itself.
    if (depth >= limits::kMaxPrefabDepth) {
      Error(file, label, "", "prefab \"" + name + "\" nests too deep (a prefab that contains itself?)");
      return -1;
    }
    const Json* prefab = LoadPrefab(name, file, label);
    if (prefab == nullptr) return -1;

    // The instance's own id names the prefab root; the prefab's parts live in
    // the instance's scope.
    const std::size_t first = out_.objects.size();
    // Nothing is appended before the root, so `first` is the index it will get, and "#7/" here
    // matches what ScopeOf later makes from the root's index.
    const std::string instanceScope = scope + (localId.empty() ? "#" + std::to_string(first) : localId) + "/";
    // The prefab's file name goes along so that faults inside it name that file. The root takes
    // the instance's parent, as there is no separate object for the instance.
    const int root = Object(*prefab, name + ".json", instanceScope, parent, depth + 1);
    // A prefab cut off by the object limit has lost parts its overrides name.
    if (root < 0 || full_) return -1;
    ObjectDesc& r = out_.objects[static_cast<std::size_t>(root)];
    // Re-key the root under the instance id so that the scene can refer to it;
    // the prefab's parts may still name it by its id inside the prefab.
    r.alias = r.id;
    // For an instance "m1" whose prefab root has the id "marker", the alias is "m1/marker" and the
    // id becomes "m1".
    r.id = localId.empty() ? scope + "#" + std::to_string(root) : scope + localId;
    // NewObject only checked the id inside the instance's scope, so the outer id needs its own
    // check.
    if (!localId.empty() && ids_.count(r.id) != 0) {
      Error(file, localId, "", "the id \"" + localId + "\" is used twice");
    }
    ids_[r.id] = root;
    r.scope = instanceScope;
    // "Object" is the default from Object, left when the prefab's entry gives neither name nor id;
    // the prefab's name then serves instead.
    if (r.name == "Object" || r.name.empty()) r.name = name;
    // Overrides run before the instance's own components and children are added, so they can reach
    // only what the prefab itself brought.
    if (j.contains("overrides")) Overrides(j["overrides"], file, label, root);
    // Components listed on the instance join the prefab root's own, after them.
    if (j.contains("components")) Components(j["components"], file, label, out_.objects[static_cast<std::size_t>(root)]);
    return root;
  }

  // Overrides: "Type" for the prefab root, "Child/Path:Type" for a part.
  void Overrides(const Json& o, const std::string& file, const std::string& label, int root) {
    if (!o.is_object()) {
      Error(file, label, "", "\"overrides\": expected an object");
      return;
    }
    for (auto it = o.begin(); it != o.end(); ++it) {
      const std::string key = it.key();
      // "Child/Path:Type" splits at the first colon into the path "Child/Path" and the type
      // "Type". Without a colon the whole key is the type and the path is empty, which means the
      // root.
      const auto colon = key.find(':');
      const std::string path = colon == std::string::npos ? "" : key.substr(0, colon);
      const std::string type = colon == std::string::npos ? key : key.substr(colon + 1);
      const int target = path.empty() ? root : FindPart(root, path);
      if (target < 0) {
        Error(file, label, type, "override names a part \"" + path + "\" the prefab does not have");
        continue;
      }
      if (!it.value().is_object()) {
        Error(file, label, type, "an override holds an object of field values");
        continue;
      }
      ObjectDesc& d = out_.objects[static_cast<std::size_t>(target)];
      // If a part has several components of this type, the first one takes the override.
      auto c = std::find_if(d.components.begin(), d.components.end(),
                            [&](const ComponentDesc& cd) { return cd.type == type; });
      if (c == d.components.end()) {
        Error(file, label, type, "override for a component the prefab part does not have");
        continue;
      }
      // Merges key by key: a field that is not named keeps the prefab's value, and a named one is
      // replaced whole, arrays and objects included.
      for (auto f = it.value().begin(); f != it.value().end(); ++f) c->fields[f.key()] = f.value();
      // The overridden values are the scene's own: their references resolve from
      // the instance outwards like any other field of it.
    }
  }

  // Walks a path of object names, not ids, down from the root, whose own name is not part of it.
  // "Arm/Hand" first finds the root's child "Arm", then that object's child "Hand". Returns -1 as
  // soon as a step has no match.
  int FindPart(int root, const std::string& path) const {
    int current = root;
    std::size_t start = 0;
    while (start <= path.size()) {
      const auto slash = path.find('/', start);
      const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      int found = -1;
      // Children always follow their parent in the list, so the search can start just after it.
      // Among siblings of the same name the first wins.
      for (std::size_t i = static_cast<std::size_t>(current) + 1; i < out_.objects.size(); ++i) {
        if (out_.objects[i].parent == current && out_.objects[i].name == part) {
          found = static_cast<int>(i);
          break;
        }
      }
      if (found < 0) return -1;
      current = found;
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    return current;
  }

  SceneDesc& out_;
  std::vector<std::string>& errors_;
  bool full_ = false;  // kMaxSceneObjects reached
  // Keyed by the full id with its scope, so "m1/arm" and "m2/arm" may stand side by side.
  std::map<std::string, int> ids_;
};

}  // namespace

bool ParseScene(const std::string& name, const std::string& file, std::string_view text,
                SceneDesc& out, std::vector<std::string>& errors) {
  // Drops whatever `out` held before. `errors` is only added to, so a caller can collect the
  // faults of several steps in it.
  out = SceneDesc{};
  out.name = name;
  out.file = file;
  Json root;
  std::string why;
  if (!ParseJson(text, root, &why)) {
    errors.push_back(file + ": " + why);
    return false;
  }
  if (!root.is_object()) {
    errors.push_back(file + ": a scene file holds an object with \"objects\"");
    return false;
  }
  for (auto it = root.begin(); it != root.end(); ++it) {
    if (it.key() != "objects" && it.key() != "navigation") {
      errors.push_back(file + ": unknown key \"" + it.key() + "\"");
    }
  }
  if (root.contains("navigation")) {
    if (root["navigation"].is_object()) out.navigation = root["navigation"];
    else errors.push_back(file + ": \"navigation\": expected an object of settings");
  }
  const std::size_t before = errors.size();
  Flattener f(out, errors);
  // The top-level list starts with an empty scope, no parent and no prefab entered.
  if (root.contains("objects")) f.Objects(root["objects"], file, "", -1, 0, "\"objects\"");
  return errors.size() == before;
}

bool ReadSceneFile(const std::string& name, SceneDesc& out, std::vector<std::string>& errors) {
  const std::string file = name + ".json";
  std::string text;
  std::string why;
  // On failure `out` is left as it was, its name included, so a caller that reports the scene's
  // name must set it itself.
  if (!assets::ReadFile(assets::Path("scenes/" + file), text, &why)) {
    errors.push_back("no scene file scenes/" + file + " (" + why + ")");
    return false;
  }
  return ParseScene(name, file, text, out, errors);
}

}  // namespace pasture
