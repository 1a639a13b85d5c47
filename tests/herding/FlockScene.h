// A small flock scene made in code for the sheep, flock and shepherd tests: a
// flat field with a clock, the flock's manager, a shepherd, sheep and
// optionally dogs and walls, written as scene JSON so the real loader builds it.
#pragma once

#include "common/Vec.h"
#include "core/SystemManager.h"
#include "herding/SheepController.h"
#include "herding/SheepManager.h"
#include "herding/ShephardController.h"
#include "platform/scene/Engine.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/scene/Random.h"
#include "platform/scene/SceneManager.h"

#include "support/StandardEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pasture::test {

inline constexpr float k60 = 1.0f / 60.0f;

inline std::string JsonVec(Vec3 _v) {
  std::string t = "[";
  t.append(std::to_string(_v.x)).append(", ").append(std::to_string(_v.y)).append(", ");
  t.append(std::to_string(_v.z)).append("]");
  return t;
}

struct FlockSceneSpec {
  /// Extra fields of the SheepManager, as JSON members (leading comma included).
  std::string flockFields =
      R"(, "activeTimeLength": {"min": 0, "max": 0}, "waitTimeLength": {"min": 1, "max": 1},
         "followingDist": {"min": 1.5, "max": 10}, "offsetFromParent": {"min": 1.2, "max": 1.2})";
  Vec3 shephard{0.0f, 0.0f, 0.0f};
  /// Extra fields of the shepherd's component (leading comma included).
  std::string shephardFields;
  std::vector<Vec3> sheep;
  /// Extra fields of every sheep's component (leading comma included).
  std::string sheepFields;
  std::vector<Vec3> dogs;
  /// Extra objects, each a complete JSON object.
  std::vector<std::string> objects;
  float fieldSize = 120.0f;
};

inline std::string FlockSceneText(const FlockSceneSpec& _s) {
  // Appended piece by piece: GCC 12 warns falsely on chains of string +.
  std::string t;
  const auto put = [&t](const std::string& _piece) { t.append(_piece); };
  const std::string size = std::to_string(_s.fieldSize);
  put(R"({"objects": [
  {"name": "Ground", "layer": 15, "components": [{"type": "Geometry", "shape": "plane", "size": [)");
  put(size);
  put(", 0, ");
  put(size);
  put(R"(]}]},
  {"id": "folder", "name": "Folder"},
  {"name": "Clock", "components": [{"type": "SystemManager", "pathFolder": "folder"}]},
  {"id": "flock", "name": "Flock", "components": [{"type": "SheepManager")");
  put(_s.flockFields);
  put(R"(}]},
  {"id": "shephard", "name": "Shephard", "layer": 11, "position": )");
  put(JsonVec(_s.shephard));
  put(R"(, "components": [
    {"type": "NavMeshAgent", "updatePosition": false}, {"type": "Animator", "controller": "Shepherd"},
    {"type": "ShephardController")");
  put(_s.shephardFields);
  put("}]}");
  for (std::size_t i = 0; i < _s.sheep.size(); ++i) {
    const std::string n = std::to_string(i);
    put(R"(,
  {"id": "s)");
    put(n);
    put(R"(", "name": "Sheep)");
    put(n);
    put(R"(", "layer": 12, "position": )");
    put(JsonVec(_s.sheep[i]));
    put(R"(, "components": [
    {"type": "NavMeshAgent", "updatePosition": false}, {"type": "Animator", "controller": "Sheep"},
    {"type": "SheepController", "renderer0": "m)");
    put(n);
    put("\"");
    put(_s.sheepFields);
    put(R"(}],
   "children": [{"id": "m)");
    put(n);
    put(R"(", "name": "Fleece", "components": [{"type": "MeshRenderer", "mesh": "Sheep/ShadowCaster",
                                         "materials": ["Fleece"]}]}]})");
  }
  if (!_s.dogs.empty()) {
    std::string list;
    for (std::size_t i = 0; i < _s.dogs.size(); ++i) {
      const std::string n = std::to_string(i);
      put(R"(,
  {"id": "d)");
      put(n);
      put(R"(", "name": "Dog)");
      put(n);
      put(R"(", "layer": 9, "position": )");
      put(JsonVec(_s.dogs[i]));
      put(R"(, "components": [{"type": "NavMeshAgent", "updatePosition": false}, {"type": "DogController"}]})");
      if (i > 0) list.append(", ");
      list.append("\"d");
      list.append(n);
      list.append("\"");
    }
    put(R"(,
  {"name": "Dogs", "components": [{"type": "DogManager", "dogList": [)");
    put(list);
    put(R"(], "activeTimeLength": {"min": 1, "max": 1}, "waitTimeLength": {"min": 1000, "max": 1000},
     "followingDist": {"min": 2, "max": 1000}, "timeToBarking": {"min": 0.2, "max": 1}}]})");
  }
  for (const std::string& o : _s.objects) {
    put(",\n  ");
    put(o);
  }
  put("\n]}");
  return t;
}

/// Loads a flock scene and runs its first frame, so every actor has started
/// and registered.
class FlockTest : public ::testing::Test {
 protected:
  void TearDown() override { log::SetEchoEnabled(true); }

  void Load(const FlockSceneSpec& _spec, std::uint64_t _seed = 11) {
    log::SetEchoEnabled(false);
    random::Seed(_seed);
    ASSERT_NE(engine.Scenes().LoadFromText("Flock", FlockSceneText(_spec)), nullptr)
        << testing::PrintToString(capture.Errors());
    engine.Step(k60);
    flock = SheepManager::Instance;
    ASSERT_NE(flock, nullptr);
    shephard = engine.FindObject("Shephard")->GetComponent<ShephardController>();
    ASSERT_NE(shephard, nullptr);
    sheep.clear();
    for (std::size_t i = 0; i < _spec.sheep.size(); ++i) {
      Object* o = engine.FindObject(std::string("Sheep").append(std::to_string(i)));
      ASSERT_NE(o, nullptr);
      sheep.push_back(o->GetComponent<SheepController>());
    }
  }

  void Run(float _seconds) {
    for (int i = 0; i < static_cast<int>(_seconds / k60 + 0.5f); ++i) engine.Step(k60);
  }
  template <class F>
  bool RunUntil(F _done, float _seconds) {
    for (int i = 0; i < static_cast<int>(_seconds / k60 + 0.5f); ++i) {
      engine.Step(k60);
      if (_done()) return true;
    }
    return false;
  }

  /// Hangs `_child` under `_parent` in slot `_slot` as the parent search would.
  static void Attach(SheepController& _child, SheepController& _parent, std::size_t _slot) {
    _child.parentSheep = &_parent;
    _child.priority = _parent.priority + 1;
    _parent.childrenSheep[_slot] = &_child;
  }

  /// The last requested (not corner) point still queued, or null.
  static const PathObject* LastRequested(const SheepController& _s) {
    const PathManager& q = *_s.pathManager;
    const PathObject* last = nullptr;
    for (std::size_t i = static_cast<std::size_t>(q.currentIndex); i < q.pathes.size(); ++i) {
      if (q.pathes[i]->isImportant) last = q.pathes[i];
    }
    return last;
  }

  testsupport::StandardEngine engine;
  log::Capture capture;
  SheepManager* flock = nullptr;
  ShephardController* shephard = nullptr;
  std::vector<SheepController*> sheep;
};

}  // namespace pasture::test
