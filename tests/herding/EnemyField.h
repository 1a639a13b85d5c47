// A small flock scene with enemies for the enemy tests: the shepherd standing
// at the origin with three sheep at his back, the enemies' manager, enemies
// placed by the test (each with jaws and an exit point far off the field),
// optional dogs, and sound and effect managers whose cues a CueTally reads
// (rings for the running dust and the hit included).
#pragma once

#include "CueTally.h"
#include "FlockScene.h"

#include "herding/EnemyController.h"
#include "herding/EnemyManager.h"
#include "common/Quat.h"
#include "platform/physics/Colliders.h"

#include <string>
#include <vector>

namespace pasture::test {

/// Cue managers with rings for the dust (0) and the hit (2).
inline constexpr const char* kEnemyCues = R"(
  {"prefab": "SoundManager"},
  {"id": "cueEffect", "name": "CueEffect", "active": false, "components": [{"type": "ParticleSystem"}]},
  {"name": "Effects", "components": [{"type": "EffectManager", "effectTemplete": [
    {"particle": "cueEffect", "limitEffect": 64}, {"particle": "cueEffect", "limitEffect": 64},
    {"particle": "cueEffect", "limitEffect": 64}, {"limitEffect": 0}, {"particle": "cueEffect", "limitEffect": 64}]}]})";

struct EnemySpec {
  EnemyType type = EnemyType::Middle;
  Vec3 position{0.0f, 0.0f, -9.0f};
  /// Extra fields of the EnemyController (leading comma included).
  std::string fields;
  /// Where it leaves to; the default lies off the field (and the mesh).
  Vec3 exit{90.0f, 0.0f, -9.0f};
  bool hasExit = true;
};

inline void ExpectNear(Vec3 _actual, Vec3 _expected, float _tolerance = 0.05f) {
  EXPECT_NEAR(_actual.x, _expected.x, _tolerance);
  EXPECT_NEAR(_actual.z, _expected.z, _tolerance);
}

class EnemyTest : public FlockTest {
 protected:
  /// The field is 60 wide: the default exits lie off it.
  static constexpr float kField = 60.0f;

  void LoadEnemies(const std::vector<EnemySpec>& _enemies, std::vector<Vec3> _dogs = {}) {
    FlockSceneSpec spec;
    spec.fieldSize = kField;
    spec.sheep = {{0.0f, 0.0f, -1.6f}, {1.0f, 0.0f, -2.6f}, {-1.0f, 0.0f, -2.6f}};
    spec.dogs = std::move(_dogs);
    spec.objects.emplace_back(R"({"name": "Enemies", "components": [{"type": "EnemyManager"}]})");
    for (std::size_t i = 0; i < _enemies.size(); ++i) {
      const EnemySpec& e = _enemies[i];
      const std::string n = std::to_string(i);
      std::string o;
      if (e.hasExit) {
        o.append(R"({"id": "exit)").append(n).append(R"(", "name": "Exit)").append(n);
        o.append(R"(", "position": )").append(JsonVec(e.exit)).append("}");
        spec.objects.push_back(o);
        o.clear();
      }
      o.append(R"({"id": "e)").append(n).append(R"(", "name": "Enemy)").append(n);
      o.append(R"(", "layer": 14, "position": )").append(JsonVec(e.position));
      o.append(R"(, "components": [{"type": "NavMeshAgent", "updatePosition": false},
        {"type": "Animator", "controller": "Enemy"},
        {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
        {"type": "SphereCollider", "radius": 0.4, "center": [0, 0.4, 0]},
        {"type": "EnemyController", "enemyType": )");
      o.append(std::to_string(static_cast<int>(e.type)));
      o.append(R"(, "holdingTransform": "jaws)").append(n).append("\"");
      if (e.hasExit) o.append(R"(, "breakUpPath": "exit)").append(n).append("\"");
      o.append(e.fields);
      o.append(R"(}], "children": [{"id": "jaws)").append(n).append(R"(", "name": "Jaws", "position": [0, 0.5, 0.8]}]})");
      spec.objects.push_back(o);
    }
    spec.objects.emplace_back(kEnemyCues);
    Load(spec);
    cues = CueTally{};
    enemies = EnemyManager::Instance;
    ASSERT_NE(enemies, nullptr);
    ASSERT_EQ(enemies->enemyList.size(), _enemies.size());
    for (std::size_t i = 0; i < _enemies.size(); ++i) {
      Object* o = engine.FindObject("Enemy" + std::to_string(i));
      ASSERT_NE(o, nullptr);
      enemy.push_back(o->GetComponent<EnemyController>());
    }
  }

  /// Runs until the three sheep have joined the shepherd.
  void Gather() {
    ASSERT_TRUE(RunUntil([&] { return flock->GroupedSheepCount() == 3; }, 5.0f)) << "the flock never gathered";
  }

  /// Puts the sheep in the enemy's jaws as a seizure would, and starts the meal.
  void Seize(EnemyController& _enemy, SheepController& _sheep) {
    _enemy.targetSheep = &_sheep;
    _sheep.Holded(_enemy);
    _enemy.status = EnemyStatus::Hold;
    _enemy.remainTime = _enemy.mealTime;
  }

  /// The states an enemy passes through, one entry per change.
  struct Trail {
    std::vector<EnemyStatus> states;
    std::vector<double> times;
    void Note(const EnemyController& _enemy, double _time) {
      if (states.empty() || states.back() != _enemy.status) {
        states.push_back(_enemy.status);
        times.push_back(_time);
      }
    }
    /// Seconds spent in the `_n`-th state of the trail.
    double Lasted(std::size_t _n) const { return times.at(_n + 1) - times.at(_n); }
  };

  /// Steps until `_done`, noting the enemy's states; false when it never held.
  template <class F>
  bool Follow(const ObjectRef& _object, const EnemyController* _enemy, Trail& _trail, F _done, float _seconds) {
    for (int i = 0; i < static_cast<int>(_seconds / k60 + 0.5f); ++i) {
      engine.Step(k60);
      if (_object) _trail.Note(*_enemy, engine.Time());
      if (_done()) return true;
    }
    return false;
  }

  EnemyManager* enemies = nullptr;
  std::vector<EnemyController*> enemy;
  CueTally cues;
};

}  // namespace pasture::test
