// The flock of a stage: the list of every sheep and of the shepherd (the
// root of all follow chains), the settings the sheep share, and the searches
// and fan-outs the actors use: keeping the chains sound, counting the grouped
// actors and their centre, the parent search of a lone sheep, the nearest
// grouped sheep for enemies, the nearest neighbour for the push that keeps
// actors apart, and passing barks, fear, the troll's blast and the goal to
// the sheep in reach.
#pragma once

#include "common/Vec.h"
#include "core/FloatMinMax.h"
#include "herding/ObjectType.h"
#include "herding/SheepController.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/RunReport.h"

#include <cstdint>
#include <vector>

namespace pasture {

class ObjectController;

class SheepManager : public Component, public RunReporter {
  PASTURE_COMPONENT(SheepManager)

 public:
  PASTURE_PROFILE_FAMILY("actors")
  /// Delay before a new sheep first looks for a parent. [Units: s]
  FloatMinMax activeTimeLength{0.5f, 1.5f};
  /// Wait of a sheep already close to its parent. [Units: s]
  FloatMinMax waitTimeLength{0.5f, 1.5f};
  /// min: nearer than this to its parent a sheep waits; max: reach of the
  /// parent search and the length at which a follow link breaks. [Units: wu]
  FloatMinMax followingDist{1.8f, 10.0f};
  /// Range of each sheep's follow distance behind its parent. [Units: wu]
  FloatMinMax offsetFromParent{1.1f, 1.6f};
  /// Walking speed; also the cap of a follower's target speed. [Units: wu/s]
  float walkingSpeed = 3.0f;
  /// Running speed. [Units: wu/s]
  float runningSpeed = 6.0f;
  /// How far a barked sheep's flight turns towards the flock's centre: 0
  /// straight away from the dog, 1 along the line from the dog to the centre.
  float barkingDirMargeRate = 0.25f;
  /// Share of a bark's range within which grouped sheep react.
  static constexpr float kDefaultBarkingForGroupRate = 0.5f;
  float barkingForGroupRate = kDefaultBarkingForGroupRate;

  /// The stage's flock, set when it wakes and cleared when it goes.
  static inline SheepManager* Instance = nullptr;

  /// Every registered actor in registration order; entries are emptied,
  /// never removed, so an actor's index is its place here.
  std::vector<Ref<SheepController>> sheepList;
  /// How far a dead sheep rises before it goes. [Units: wu]
  float distanceToHeaven = 10.0f;
  /// The next index to hand out; only grows.
  int indexCount = 0;
  /// Actors with priority <= 9998 at the last update, the shepherd included.
  int groupedSheepCount = 0;
  /// Mean position of those actors. [Units: wu]
  Vec3 centerPos{0.0f, 0.0f, 0.0f};
  /// Frames in a sheep's re-plan period; at least 1.
  int indexDivisionCount = 10;

  /// Room reserved in sheepList, so that registering allocates only past it.
  static constexpr int kReservedActors = 1024;

  /// Sheep that died (each counted once) and sheep sent to the goal, for the
  /// run's summary; the dead are also counted by cause, and deadSheepCount is
  /// always the sum of the three.
  int deadSheepCount = 0;
  int eatenSheepCount = 0;
  int blownSheepCount = 0;
  int fellSheepCount = 0;
  int goaledSheepCount = 0;

  SheepManager() = default;
  ~SheepManager() override;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  /// Counts one death of `_cause`.
  void CountDeath(SheepController::DeathCause _cause);
  /// Appends the actor to the list and gives it its index.
  void RegisterObject(SheepController& _sheepController);
  /// Breaks links that are too long or that no longer reach the shepherd.
  void CheckParentConnections();
  /// The parent search of a lone sheep: the actor of the lowest depth within
  /// `_farlimit` (straight and walking) that leads a chain and has a free
  /// slot; the caller takes that slot. Null when there is none. [Units: wu]
  SheepController* GetGroupedObject(SheepController& _sheepController, float _farlimit);
  /// The nearest grouped sheep closer than `_farlimit`, for enemies. [Units: wu]
  SheepController* GetNearestGroupedSheep(const ObjectController& _objectController, float _farlimit);
  /// The nearest other actor that may push `_objectController` (an actor of
  /// `_objectType`), closer than `_farlimit` in a straight line, or null: for
  /// dogs the shepherd and the dogs, for enemies the enemies too, for sheep
  /// also the flock; nobody pushes the shepherd. Only good for the current
  /// frame. [Units: wu]
  ObjectController* GetNearestObject(ObjectController& _objectController, float _farlimit, ObjectType _objectType);
  /// Fear every non-root sheep within `_range` of the point. [Units: wu]
  void FearToSheeps(Vec3 _postion, float _range);
  /// A dog barked at `_postion`; `_range` is the bark's strength and reach:
  /// lone sheep within it flee, grouped ones within its share
  /// barkingForGroupRate. [Units: wu]
  void BarkToSheeps(Vec3 _postion, float _range);
  /// The troll's hand struck the point. [Units: wu, N]
  void BlowUpByTroll(Vec3 _position, float _range, float power);
  /// The shepherd reached the goal: every grouped sheep runs to the point and
  /// leaves the list.
  void Goal(Vec3 _postion);

  /// Mean position of the shepherd and the grouped sheep. [Units: wu]
  Vec3 CenterPosition() const { return centerPos; }
  float BarkingDirMargeRate() const { return barkingDirMargeRate; }
  /// The grouped sheep without the shepherd; 0, not -1, before the first
  /// count and in a flock without a shepherd.
  int GroupedSheepCount() const { return groupedSheepCount > 0 ? groupedSheepCount - 1 : 0; }
  /// Whether some sheep that has been grouped at least once still exists.
  bool Herd() const;
  /// The registered shepherd (the actor of priority 0), or null. A stage's
  /// area manager names him first hand; this one stands in where there is none.
  ObjectController* Shephard() const;
  /// Registered sheep, the shepherd not counted.
  int TotalSheepCount() const;
  /// The sheep counts: total, grouped, ungrouped, dead (with eaten, blown and
  /// fell) and goaled; grouped + ungrouped + dead + goaled = total.
  void Report(Json& summary) const override;

  /// The plain list walk of GetNearestObject, without the spatial index; the
  /// indexed search must give the same answer.
  ObjectController* GetNearestObjectByScan(ObjectController& _objectController, float _farlimit,
                                           ObjectType _objectType);
  /// An actor of the list moved: keeps the spatial index exact within the
  /// frame. The sheep and the shepherd report their own steps; whatever else
  /// moves a listed actor during the frame's update pass must report it too
  /// (moves before that pass, physics and trigger volumes, need not: the index
  /// is rebuilt on the first search of each frame).
  void Moved(const SheepController& _sheepController);

 private:
  /// The spatial index of the list's actors by ground cell, for the
  /// neighbour search: rebuilt on the first search of each frame, kept up to
  /// date by Moved within it. Buckets of cells (hashed) hold intrusive lists.
  struct IndexEntry {
    SheepController* actor = nullptr;  ///< valid for the frame it was indexed in
    const Object* object = nullptr;    ///< the actor's scene object, for the self test
    /// The list entry as indexed: an entry emptied since no longer matches.
    Ref<SheepController> listed;
    /// Where the actor stood when indexed or last reported. [Units: wu]
    Vec3 position{0.0f};
    std::int32_t bucket = -1;
    std::int32_t next = -1;
    std::int32_t prev = -1;
  };
  std::vector<std::int32_t> indexBuckets;
  std::vector<IndexEntry> indexEntries;
  std::uint64_t indexFrame = ~std::uint64_t{0};
  Ref<SheepController> shephard;
  bool shephardRegistered = false;

  void RefreshIndex();
  void Link(std::int32_t _entry, std::int32_t _bucket);
  void Unlink(std::int32_t _entry);
  /// Distance and tie order of the best candidate so far.
  struct Nearest;
  void ScanListInto(const ObjectController& _asker, Nearest& _best) const;
  void SearchIndexInto(const ObjectController& _asker, Nearest& _best);
  ObjectController* SearchOthers(const ObjectController& _asker, float _farlimit, ObjectType _objectType,
                                 Nearest& _best) const;
};

}  // namespace pasture
