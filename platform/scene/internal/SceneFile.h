// Scene files: reading, checking and flattening a scene and its prefabs into
// plain descriptions, without touching the engine (this runs on a worker).
//
// A scene file:
//   { "objects": [ OBJECT... ], "navigation": { settings } }
// An object:
//   { "id": "walker", "name": "Walker", "tag": "", "layer": 0, "active": true,
//     "position": [x, y, z], "rotation": [x, y, z] (Euler degrees),
//     "scale": [x, y, z], "components": [ { "type": "Name", field: value... } ],
//     "children": [ OBJECT... ] }
// or a prefab instance, whose root takes the keys given beside "prefab":
//   { "prefab": "PathMarker", "id": "m1", "position": [...],
//     "overrides": { "PathController": { field: value }, "Child/Path:Type": {...} },
//     "components": [ extra components of the root, after the prefab's ],
//     "children": [ extra OBJECTs ] }
// References are ids; inside a prefab, ids are local to the instance first.
#pragma once

#include "common/Vec.h"
#include "platform/files/Json.h"

#include <memory>
#include <string>
#include <vector>

namespace pasture {

struct ComponentDesc {
  std::string type;
  Json fields = Json::object();
};

struct ObjectDesc {
  std::string id;     ///< unique in the scene; prefab parts are "instance/part"
  std::string alias;  ///< a prefab root's id inside its prefab, which its parts may use
  std::string scope;  ///< id prefix references of this object's data resolve in first
  std::string name;
  std::string tag;
  std::string source;  ///< the file the object came from, for messages
  int layer = 0;
  bool active = true;
  Vec3 position{0.0f};
  Vec3 euler{0.0f};
  Vec3 scale{1.0f};
  int parent = -1;  ///< index in SceneDesc::objects, -1 for a root
  std::vector<ComponentDesc> components;
};

struct SceneDesc {
  std::string name;
  std::string file;  ///< as shown in messages, e.g. "Sandbox.json"
  std::vector<ObjectDesc> objects;
  Json navigation = Json::object();  ///< navigation build settings, if any
};

/// Reads assets/scenes/NAME.json. Faults go to `errors`, one line each,
/// already naming the file and object.
bool ReadSceneFile(const std::string& name, SceneDesc& out, std::vector<std::string>& errors);
/// The same from text already in hand.
bool ParseScene(const std::string& name, const std::string& file, std::string_view text,
                SceneDesc& out, std::vector<std::string>& errors);

/// A message line about an object of a scene or prefab.
std::string SceneMessage(const std::string& file, const std::string& object,
                         const std::string& component, const std::string& what);

}  // namespace pasture
