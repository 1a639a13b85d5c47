// The path queue: priority rules, the point pool, navigation corners, walking
// through the queue and re-planning.
#include "herding/PathManager.h"

#include "core/SystemManager.h"
#include "herding/PathController.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"

#include <algorithm>

namespace pasture {

PathManager::PathManager(int _pathTempleteCount)
    : tmpPathes(static_cast<std::size_t>(std::max(_pathTempleteCount, 1))),
      tmpCorners(tmpPathes.size()) {
  pathes.reserve(tmpPathes.size() * kQueueRoomPerEntry);
}

int PathManager::CheckPathPoolIndexAvarable(int _index) const {
  const int size = PoolSize();
  int index = ((_index % size) + size) % size;
  for (int step = 0; step < size; ++step) {
    if (!tmpPathes[static_cast<std::size_t>(index)].notDeleted) return index;
    index = (index + 1) % size;
  }
  return -1;
}

int PathManager::FreeEntryCount() const {
  int count = 0;
  for (const PathObject& p : tmpPathes) count += p.notDeleted ? 0 : 1;
  return count;
}

bool PathManager::MakeRoom(int _count) {
  const auto needed = static_cast<std::size_t>(_count);
  if (pathes.size() + needed <= pathes.capacity()) return true;
  // Passed points are never walked again, and their markers and entries were
  // given back when they were passed, so dropping them changes nothing else.
  if (currentIndex > 0) {
    pathes.erase(pathes.begin(), pathes.begin() + currentIndex);
    currentIndex = 0;
  }
  return pathes.size() + needed <= pathes.capacity();
}

void PathManager::Release(PathObject& _pathObject) {
  if (PathController* marker = _pathObject.pathControllerObject.Get()) marker->GetObject().Destroy();
  _pathObject.isImportant = false;
  _pathObject.notDeleted = false;
}

void PathManager::KeepMarkers() const {
  const Object* templete = pathTemplete.Get();
  if (templete == nullptr) return;
  Engine::Current().KeepCopies(*templete, PoolSize() + kMarkersReplacedPerFrame);
}

PathController* PathManager::MakeMarker(Vec3 _position) const {
  const Object* templete = pathTemplete.Get();
  if (templete == nullptr) return nullptr;
  Object* folder = SystemManager::Instance != nullptr ? SystemManager::Instance->pathFolder.Get() : nullptr;
  Object* copy = Engine::Current().InstantiateReusable(*templete, folder, _position, templete->Rotation());
  // Scenes keep the template switched off so that it does not show; its
  // copies are meant to be seen.
  if (!copy->ActiveSelf()) copy->SetActive(true);
  PathController* marker = copy->GetComponent<PathController>();
  if (marker == nullptr) copy->Destroy();  // not a marker template: nothing to show or destroy later
  return marker;
}

PathObject* PathManager::GetNextPathPoint(Vec3 _position, PathObject*& _previousPath, bool _forcedNext,
                                          bool _isFlatY, int _currentIndex) {
  int index = _currentIndex < 0 ? currentIndex : _currentIndex;
  bool forced = _forcedNext;
  for (;;) {
    if (index >= static_cast<int>(pathes.size())) {
      DeleteAllPathes(true);
      return nullptr;
    }
    PathObject* p = pathes[static_cast<std::size_t>(index)];
    Vec3 d = p->position - _position;
    if (_isFlatY) d *= vectorFlatY;
    if (vec::Length(d) > p->range && !forced) return p;
    if (PathController* marker = p->pathControllerObject.Get()) {
      _previousPath = p;
      marker->GetObject().Destroy();
    }
    p->isImportant = false;
    p->notDeleted = false;
    currentIndex = index + 1;
    ++index;
    forced = false;
  }
}

float PathManager::AddPath(Vec3 _startPosition, Vec3 _targetPosition, float _range, float _barkingPower,
                           pasture::PathPriority _pathPriority, bool _visible, bool _useNavMesh,
                           bool _animationInPause) {
  if (!(_pathPriority == pasture::PathPriority::Ordered && pathPriority == pasture::PathPriority::Ordered)) {
    DeleteAllPathes(true);
  }
  if (pathPriority > _pathPriority) return 0.0f;

  const int idx = CheckPathPoolIndexAvarable(tmpPathIndex);
  if (idx < 0) {
    // Every entry is held by a queued point: the request is refused like an
    // unreachable one. Only an Ordered request during an Ordered walk can get
    // here, since every other request has just emptied the queue.
    pathPriority = _pathPriority;
    return 0.0f;
  }
  tmpPathIndex = idx;
  PathObject& entry = tmpPathes[static_cast<std::size_t>(idx)];
  entry.pathControllerObject = nullptr;
  if (_visible) {
    if (PathController* marker = MakeMarker(_targetPosition)) {
      marker->barkingPower = _barkingPower;
      marker->animationInPause = _animationInPause;
      entry.pathControllerObject = marker;
    }
  }
  entry.position = _targetPosition;
  entry.range = _range;
  entry.barkingPower = _barkingPower;
  entry.isImportant = true;
  entry.notDeleted = true;
  tmpPathIndex = (idx + 1) % PoolSize();

  const float length = AddPathObject(_startPosition, entry, _useNavMesh);
  pathPriority = _pathPriority;
  return length;
}

void PathManager::AddPath(const PathController& _path, bool _visible, bool _useNavMesh) {
  const int idx = CheckPathPoolIndexAvarable(tmpPathIndex);
  if (idx < 0) return;  // the pool is full: the route point is dropped
  tmpPathIndex = idx;
  PathObject& entry = tmpPathes[static_cast<std::size_t>(idx)];
  const Vec3 position = _path.GetObject().Position();
  entry.pathControllerObject = _visible ? MakeMarker(position) : nullptr;
  entry.position = position;
  // A marker that has not woken yet has not raised its radius itself.
  entry.range = std::max(_path.range, PathController::kMinRange);
  entry.speed = _path.speed;
  entry.barkingPower = _path.barkingPower;
  entry.rotationLimit = _path.rotationLimit;
  entry.isImportant = true;
  entry.notDeleted = true;
  AddPathObject(vec::Zero, entry, _useNavMesh);
  tmpPathIndex = (tmpPathIndex + 1) % PoolSize();
}

float PathManager::AddPathObject(Vec3 _startPosition, PathObject& _pathObject, bool _useNavMesh) {
  float sum = 0.0f;
  Vec3 start = _startPosition;
  NavMeshAgent* agent = navMeshAgent.Get();
  if (_useNavMesh && agent != nullptr && agent->IsActiveAndEnabled() && agent->IsOnNavMesh()) {
    const Vec3 actorPosition = agent->GetObject().Position();
    start = actorPosition;
    navMeshPath.Clear();
    nav::NavPathStatus status;
    if (pathes.empty()) {
      agent->Warp(actorPosition);
      status = agent->CalculatePath(_pathObject.position, navMeshPath);
    } else {
      // New points extend the queue from its end.
      agent->Warp(pathes.back()->position);
      status = agent->CalculatePath(_pathObject.position, navMeshPath);
      agent->Warp(actorPosition);
    }
    if (status != nav::NavPathStatus::Complete) {
      Release(_pathObject);
      navMeshPath.Clear();
      return 0.0f;
    }
    const int n = agent->Corners(navMeshPath, tmpCorners.data(), PoolSize());
    const int cornerCount = n >= 3 ? n - 2 : 0;
    // Each corner needs an entry of its own: picking more than the free ones
    // would wrap round onto the corners just placed.
    if (cornerCount > FreeEntryCount() || !MakeRoom(cornerCount + 1)) {
      Release(_pathObject);
      navMeshPath.Clear();
      return 0.0f;
    }
    for (int i = 1; i <= n - 2; ++i) {
      const int idx = CheckPathPoolIndexAvarable(tmpPathIndex);
      PathObject& corner = tmpPathes[static_cast<std::size_t>(idx)];
      const Vec3 c = tmpCorners[static_cast<std::size_t>(i)];
      corner.pathControllerObject = nullptr;
      corner.position = c;
      corner.range = kCornerRange;
      corner.barkingPower = 0.0f;
      // Only the shepherd reads these, and only from a speed of 0 or more: a
      // corner keeps the speed and turn limit that the route point before it
      // set, so a stretch walks at one pace round its bends.
      corner.speed = -1.0f;
      corner.rotationLimit = _pathObject.rotationLimit;
      corner.isImportant = false;
      corner.notDeleted = false;
      pathes.push_back(&corner);
      tmpPathIndex = (idx + 1) % PoolSize();
      sum += vec::Distance(c, start);
      start = c;
    }
    navMeshPath.Clear();
  } else if (!MakeRoom(1)) {
    Release(_pathObject);
    return 0.0f;
  }
  pathes.push_back(&_pathObject);
  return sum + vec::Distance(_pathObject.position, start);
}

void PathManager::DeleteAllPathes(bool _destroyObject) {
  if (_destroyObject) {
    for (PathObject* p : pathes) {
      if (PathController* marker = p->pathControllerObject.Get()) marker->GetObject().Destroy();
      if (p->notDeleted) {
        p->isImportant = false;
        p->notDeleted = false;
      }
    }
  }
  currentIndex = 0;
  pathes.clear();
}

int PathManager::GetGoalPathes(std::vector<PathObject*>& _list) {
  const std::size_t before = _list.size();
  for (std::size_t i = static_cast<std::size_t>(currentIndex); i < pathes.size(); ++i) {
    PathObject* p = pathes[i];
    if (!p->isImportant) continue;
    // A point whose entry once served as a queued corner stands in the queue
    // twice; it is still one point to plan.
    if (std::find(_list.begin() + static_cast<std::ptrdiff_t>(before), _list.end(), p) != _list.end()) continue;
    _list.push_back(p);
  }
  return static_cast<int>(_list.size() - before);
}

void PathManager::RecalcPathes(Vec3 _position, std::vector<PathObject*>& _pathesForRecalc) {
  const std::size_t first = _pathesForRecalc.size();
  const int n = GetGoalPathes(_pathesForRecalc);
  DeleteAllPathes(false);
  for (int i = 0; i < n; ++i) AddPathObject(_position, *_pathesForRecalc[first + static_cast<std::size_t>(i)], true);
  _pathesForRecalc.clear();
}

}  // namespace pasture
