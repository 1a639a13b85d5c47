// What the gimmick tests share: a 40 x 40 field cut across at z = 0 by a wall
// with one gap in its middle, which a bridge's deck spans and its cut takes
// out of the navigation mesh while it is raised; a way round the wall's west
// end stays open, so that a walk across can go round the long way or, once
// the bridge is down, straight over it. A door stands in a second wall
// further on. Switch volumes are entered by calling them as the physics
// would, with the entering body's layer.
#pragma once

#include "CueTally.h"
#include "common/Vec.h"
#include "herding/BridgeController.h"
#include "herding/DoorController.h"
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"

#include <string>

namespace pasture::test {

/// The field's walls, clock, sound and effect managers, bridge and door;
/// `_bridgeFields` and `_doorFields` are extra JSON members (leading comma)
/// of their controllers. More objects follow `_more` (each with a leading comma).
inline std::string GimmickFieldText(const std::string& _bridgeFields, const std::string& _doorFields,
                                    const std::string& _more = "") {
  std::string t = R"({"objects": [
  {"name": "Ground", "layer": 15, "components": [{"type": "Geometry", "shape": "plane", "size": [40, 0, 40]},
                                                 {"type": "MeshCollider"}]},
  {"name": "WallWest", "position": [-9.5, 0.5, 0], "components": [
    {"type": "Geometry", "shape": "box", "size": [15, 1, 1], "walkable": false}]},
  {"name": "WallEast", "position": [11, 0.5, 0], "components": [
    {"type": "Geometry", "shape": "box", "size": [18, 1, 1], "walkable": false}]},
  {"id": "folder", "name": "Folder"},
  {"name": "Clock", "components": [{"type": "SystemManager", "pathFolder": "folder"}]},
)";
  t.append(kCueManagers);
  t.append(R"(,
  {"id": "deck", "name": "Deck", "layer": 15, "position": [0, 0.05, 0], "components": [
    {"type": "BoxCollider", "size": [4, 0.1, 3]}]},
  {"id": "cut", "name": "Cut", "position": [0, 0.5, 0], "components": [
    {"type": "NavMeshObstacle", "size": [4, 1, 1.2]}]},
  {"id": "graphic", "name": "BridgeGraphic", "position": [0, 0, -1.5], "rotation": [0, 30, 0]},
  {"id": "bridge", "name": "Bridge", "position": [6, 0.5, -4], "components": [
    {"type": "BoxCollider", "isTrigger": true, "size": [1.5, 1, 1.5]},
    {"type": "BridgeController", "bridgeGraphicObject": "graphic", "bridgeCollision": "deck",
     "navDeleteCollision": "cut", "movingAngle": [-60, 0, 0])");
  t.append(_bridgeFields);
  t.append(R"(}]},
  {"id": "doorGraphic", "name": "DoorGraphic", "position": [0, 0, 12]},
  {"id": "doorBlock", "name": "DoorBlock", "position": [0, 0.75, 12], "components": [
    {"type": "BoxCollider", "size": [2, 1.5, 0.4]}, {"type": "NavMeshObstacle", "size": [2, 1.5, 0.4]}]},
  {"id": "door", "name": "Door", "position": [0, 0.5, 10], "components": [
    {"type": "BoxCollider", "isTrigger": true, "size": [3, 1, 3]},
    {"type": "DoorController", "doorGraphicObject": "doorGraphic", "doorCollision": "doorBlock",
     "movingVector": [0, 2, 0])");
  t.append(_doorFields);
  t.append("}]}");
  t.append(_more);
  t.append("\n]}");
  return t;
}

/// The component of type T on the object named `_name`, or null.
template <class T>
T* Find(const char* _name) {
  const Object* o = Engine::Current().FindObject(_name);
  return o != nullptr ? o->GetComponent<T>() : nullptr;
}

/// The named object's component of type T is there and switched on.
template <class T>
bool SwitchedOn(const char* _name) {
  const T* c = Find<T>(_name);
  return c != nullptr && c->Enabled();
}

/// The named object's world position (the origin when it is missing).
inline Vec3 PositionOf(const char* _name) {
  const Object* o = Engine::Current().FindObject(_name);
  return o != nullptr ? o->Position() : Vec3{0.0f};
}

/// A body of `_layer` entering or leaving a gimmick's volume, as the physics reports it.
inline void Touch(Component& _gimmick, int _layer, bool _enter) {
  TriggerContact contact;
  contact.layer = _layer;
  if (_enter) {
    _gimmick.OnTriggerEnter(contact);
  } else {
    _gimmick.OnTriggerExit(contact);
  }
}

}  // namespace pasture::test
