// The queue of points that one actor walks through, in order: priority rules,
// navigation corners in front of each requested point, visible markers, and a
// fixed pool of point records so that walking and re-planning allocate nothing.
#pragma once

#include "common/Vec.h"
#include "herding/PathObject.h"
#include "herding/PathPriority.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/Navigation.h"
#include "platform/scene/Ref.h"

#include <vector>

namespace pasture {

class PathController;

/// Room limits. The pool holds the requested points that are queued; when all
/// of its entries are held, a new request is refused (AddPath returns 0 and
/// queues nothing, and no marker is made). A point whose navigation corners
/// need more free entries than the pool has left is refused like an
/// unreachable one. Corners themselves are not held: a newer point may reuse
/// the entry of a corner still waiting in the queue, so the pool size bounds
/// how far ahead an actor plans.
class PathManager {
 public:
  /// Arrival radius of navigation corners. [Units: wu]
  static constexpr float kCornerRange = 0.5f;
  /// Queue slots reserved per pool entry. A queue longer than that (possible
  /// only once corners of queued points are being reused) refuses new points
  /// instead of growing.
  static constexpr int kQueueRoomPerEntry = 4;
  /// Markers kept ready beyond one per pool entry: a marker replaced by a new
  /// command lives on to the end of its frame next to its successor.
  static constexpr int kMarkersReplacedPerFrame = 2;

  /// An empty queue with a pool of `_pathTempleteCount` blank points (at least 1).
  explicit PathManager(int _pathTempleteCount);
  PathManager(const PathManager&) = delete;
  PathManager& operator=(const PathManager&) = delete;

  /// Template of the visible markers; may be absent.
  ObjectRef pathTemplete;
  /// The queue in walking order, pointing into the pool; entries before
  /// currentIndex have been passed.
  std::vector<PathObject*> pathes;
  /// Index of the point being walked to.
  int currentIndex = 0;
  /// Priority of the current request.
  pasture::PathPriority pathPriority = pasture::PathPriority::Free;
  /// The actor's agent, used only to plan; may be absent.
  Ref<NavMeshAgent> navMeshAgent;
  /// Scratch result of a path computation.
  nav::NavPath navMeshPath;
  Vec3 vectorFlatY{1.0f, 0.0f, 1.0f};
  /// The pool; sized once.
  std::vector<PathObject> tmpPathes;
  /// Where the next search for a free pool entry begins.
  int tmpPathIndex = 0;
  /// Scratch for path corners, as large as the pool.
  std::vector<Vec3> tmpCorners;

  pasture::PathPriority PathPriority() const { return pathPriority; }
  void SetPathPriority(pasture::PathPriority _pathPriority) { pathPriority = _pathPriority; }
  int PoolSize() const { return static_cast<int>(tmpPathes.size()); }
  /// Makes the markers this queue can show at once, at the actor's start, so
  /// that commands during the stage reuse them instead of building copies.
  void KeepMarkers() const;

  /// The point to walk to now, or null when the queue is used up (it is then
  /// emptied). Passes every consecutive point whose arrival radius holds
  /// `_position`; `_forcedNext` gives up exactly one point however far it is.
  /// `_previousPath` becomes the last passed point that had a marker.
  /// `_currentIndex` below 0 stands for the queue's own index.
  PathObject* GetNextPathPoint(Vec3 _position, PathObject*& _previousPath, bool _forcedNext, bool _isFlatY,
                               int _currentIndex = -1);

  /// Queues one point by priority. Returns the planned length from the actor
  /// through the new corners to the point, or 0 when refused, unreachable or
  /// when the pool is full. [Units: wu]
  float AddPath(Vec3 _startPosition, Vec3 _targetPosition, float _range, float _barkingPower,
                pasture::PathPriority _pathPriority, bool _visible, bool _useNavMesh, bool _animationInPause);

  /// Queues one route point with the values of a scene marker; no priority
  /// rules. Nothing is queued when the pool is full.
  void AddPath(const PathController& _path, bool _visible, bool _useNavMesh);

  /// Appends a prepared pool entry, with navigation corners in front of it.
  /// Returns the planned length, or 0 when it was not queued (the entry is
  /// then freed and its marker destroyed).
  float AddPathObject(Vec3 _startPosition, PathObject& _pathObject, bool _useNavMesh);

  /// Empties the queue. With `_destroyObject` the markers are destroyed and
  /// the requested points give their entries back; without it they keep both
  /// (re-planning). The priority stays.
  void DeleteAllPathes(bool _destroyObject);

  /// Appends the requested points not yet passed to `_list` (not cleared
  /// first); returns how many.
  int GetGoalPathes(std::vector<PathObject*>& _list);

  /// The first free pool entry from `_index` on (cyclically), or -1 when every
  /// entry is held by a queued requested point.
  int CheckPathPoolIndexAvarable(int _index) const;

  /// Plans the requested points not yet passed again from `_position`, with
  /// fresh corners; they keep their markers. `_pathesForRecalc` is scratch
  /// with room for the pool, left empty.
  void RecalcPathes(Vec3 _position, std::vector<PathObject*>& _pathesForRecalc);

 private:
  PathController* MakeMarker(Vec3 _position) const;
  /// Destroys the entry's marker and gives the entry back to the pool.
  static void Release(PathObject& _pathObject);
  int FreeEntryCount() const;
  /// Drops passed points when the reserved room would not hold `_count` more.
  bool MakeRoom(int _count);
};

}  // namespace pasture
