// The stage's enemies: their list (entries are emptied, never removed, so an
// enemy's index stays its place), the bark passed on to those in reach, the
// weak enemies' dog check each frame (paused or not), and the removal of
// every enemy when the shepherd reaches the goal. Reports how many enemies
// the stage placed and how many have gone.
#pragma once

#include "common/Vec.h"
#include "herding/EnemyController.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/RunReport.h"

#include <vector>

namespace pasture {

class EnemyManager : public Component, public RunReporter {
  PASTURE_COMPONENT(EnemyManager)

 public:
  PASTURE_PROFILE_FAMILY("actors")
  /// Room reserved in enemyList, so that registering allocates only past it.
  static constexpr int kReservedEnemies = 64;

  /// The stage's enemies, set when the manager is made and cleared when it goes.
  static inline EnemyManager* Instance = nullptr;

  /// Every registered enemy in registration order; emptied entries read as none.
  std::vector<Ref<EnemyController>> enemyList;
  /// The next index to hand out; only grows.
  int indexCount = 0;
  /// Frames in an enemy's re-plan period; at least 1.
  int indexDivisionCount = 20;

  EnemyManager() = default;
  ~EnemyManager() override;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  /// Appends the enemy and gives it its index.
  void RegisterObject(EnemyController& _enemy);
  /// A dog barked at `_postion` with reach `_range`: every enemy nearer than
  /// that hears it. `_barked` has no effect. [Units: wu]
  void AlertByDog(Vec3 _postion, float _range, bool _barked);
  /// The shepherd reached the goal: every enemy goes at once.
  void Goal();
  /// Empties the enemy's entry (it is leaving the stage).
  void Forget(const EnemyController& _enemy);

  /// Enemies registered so far, gone ones included.
  int PlacedCount() const { return indexCount; }
  /// Registered enemies that have gone (driven off, removed or destroyed).
  int GoneCount() const;
  /// The enemies placed and gone.
  void Report(Json& summary) const override;
};

}  // namespace pasture
