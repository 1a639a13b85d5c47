// The flock's frame (chain check, count and centre), its registry, the
// parent search, the neighbour searches with their spatial index, and the
// fan-out of barks, fear, blasts and the goal.
#include "herding/SheepManager.h"

#include "core/SystemManager.h"
#include "herding/AreaManager.h"
#include "herding/DogManager.h"
#include "herding/EnemyManager.h"
#include "herding/ShephardController.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/files/Json.h"
#include "platform/scene/Object.h"

#include <algorithm>
#include <cmath>

namespace pasture {

PASTURE_REGISTER_COMPONENT(SheepManager);

namespace {

// The index's ground cells: about the push range of an actor, so that a
// neighbour search looks at a few cells. Cells hash into a fixed number of
// buckets; two cells sharing a bucket only cost a few extra distance tests.
constexpr float kCellSize = 1.0f;
constexpr std::int32_t kBucketCount = 4096;  // a power of two
// A search wider than this many cells walks the list instead.
constexpr std::int64_t kMaxSearchedCells = 64;
// Room on the squared-distance pre-tests, far above float rounding.
constexpr float kPruneMargin = 1.001f;
// Positions beyond this are not indexed by cell but searched by walking.
constexpr float kIndexedExtent = 1.0e6f;

std::int32_t CellOf(float _coordinate) { return static_cast<std::int32_t>(std::floor(_coordinate / kCellSize)); }

std::int32_t BucketOfCell(std::int32_t _x, std::int32_t _z) {
  const auto h = static_cast<std::uint32_t>(_x) * 73856093u ^ static_cast<std::uint32_t>(_z) * 19349663u;
  return static_cast<std::int32_t>(h & static_cast<std::uint32_t>(kBucketCount - 1));
}

bool Indexable(Vec3 _p) { return std::abs(_p.x) < kIndexedExtent && std::abs(_p.z) < kIndexedExtent; }

// Actors too far out (or at no number at all) share one more bucket, which
// every search looks at.
constexpr std::int32_t kFarBucket = kBucketCount;

std::int32_t BucketOf(Vec3 _p) {
  return Indexable(_p) ? BucketOfCell(CellOf(_p.x), CellOf(_p.z)) : kFarBucket;
}

}  // namespace

/// The best neighbour found so far: candidates must come closer than `limit`;
/// among the list's entries, equal distances go to the lower index, as they
/// would in a walk of the list in order.
struct SheepManager::Nearest {
  float limit = 0.0f;
  ObjectController* best = nullptr;
  std::int32_t listIndex = -1;

  void Offer(ObjectController* _candidate, float _distance, std::int32_t _listIndex) {
    if (_distance < limit || (_listIndex >= 0 && listIndex >= 0 && _distance == limit && _listIndex < listIndex)) {
      limit = _distance;
      best = _candidate;
      listIndex = _listIndex;
    }
  }
};

SheepManager::~SheepManager() { OnDestroy(); }

void SheepManager::Fields(FieldVisitor& v) {
  v("activeTimeLength", activeTimeLength);
  v("waitTimeLength", waitTimeLength);
  v("followingDist", followingDist);
  v("offsetFromParent", offsetFromParent);
  v("walkingSpeed", walkingSpeed);
  v("runningSpeed", runningSpeed);
  v("barkingDirMargeRate", barkingDirMargeRate);
  v("barkingForGroupRate", barkingForGroupRate);
  v("sheepList", sheepList);
  v("distanceToHeaven", distanceToHeaven);
  v("indexCount", indexCount);
  v("groupedSheepCount", groupedSheepCount);
  v("centerPos", centerPos);
  v("indexDivisionCount", indexDivisionCount);
}

void SheepManager::Awake() {
  // Before any actor's first frame: they register on theirs.
  Instance = this;
  sheepList.clear();
  sheepList.reserve(kReservedActors);
  // Sheep are parented to the flock as they first join it.
  GetObject().ReserveChildren(kReservedActors);
  indexEntries.reserve(kReservedActors);
  indexBuckets.assign(static_cast<std::size_t>(kBucketCount) + 1, -1);
  indexCount = 0;
  indexDivisionCount = std::max(indexDivisionCount, 1);
}

void SheepManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void SheepManager::Update() {
  if (SystemManager::Instance != nullptr && SystemManager::Instance->pauseIngame) return;
  CheckParentConnections();
  int count = 0;
  Vec3 sum{0.0f};
  for (const Ref<SheepController>& entry : sheepList) {
    const SheepController* sheep = entry.Get();
    if (sheep == nullptr || !sheep->IsGrouped()) continue;
    ++count;
    sum += sheep->Position();
  }
  groupedSheepCount = count;
  // Without anybody grouped (not in a stage, where the shepherd counts) the
  // centre keeps its last value.
  if (count > 0) centerPos = sum / static_cast<float>(count);
}

void SheepManager::RegisterObject(SheepController& _sheepController) {
  const auto i = static_cast<std::int32_t>(sheepList.size());
  sheepList.emplace_back(&_sheepController);
  _sheepController.index = indexCount;
  ++indexCount;
  if (dynamic_cast<const ShephardController*>(&_sheepController) != nullptr) {
    shephard = &_sheepController;
    shephardRegistered = true;
  }
  indexEntries.emplace_back();
  if (indexFrame == Engine::Current().FrameCount()) {
    IndexEntry& entry = indexEntries.back();
    entry.actor = &_sheepController;
    entry.object = _sheepController.ObjectPtr();
    entry.listed = sheepList.back();
    entry.position = _sheepController.Position();
    Link(i, BucketOf(entry.position));
  }
}

ObjectController* SheepManager::Shephard() const { return shephard.Get(); }

int SheepManager::TotalSheepCount() const { return indexCount - (shephardRegistered ? 1 : 0); }

void SheepManager::Report(Json& summary) const {
  // Grouped and ungrouped are counted from the list as it stands, not from
  // the last update's count: with the dead and the goaled, who left the
  // list, they then add up to the total in whatever frame this is asked.
  int grouped = 0;
  int ungrouped = 0;
  for (const Ref<SheepController>& entry : sheepList) {
    const SheepController* actor = entry.Get();
    if (actor == nullptr || dynamic_cast<const ShephardController*>(actor) != nullptr) continue;
    ++(actor->IsGrouped() ? grouped : ungrouped);
  }
  Json& sheep = summary["sheep"];
  sheep["total"] = TotalSheepCount();
  sheep["grouped"] = grouped;
  sheep["ungrouped"] = ungrouped;
  sheep["dead"] = deadSheepCount;
  sheep["eaten"] = eatenSheepCount;
  sheep["blown"] = blownSheepCount;
  sheep["fell"] = fellSheepCount;
  sheep["goaled"] = goaledSheepCount;
}

void SheepManager::CountDeath(SheepController::DeathCause _cause) {
  switch (_cause) {
    case SheepController::DeathCause::Eaten:
      ++eatenSheepCount;
      break;
    case SheepController::DeathCause::Blown:
      ++blownSheepCount;
      break;
    case SheepController::DeathCause::Fell:
      ++fellSheepCount;
      break;
  }
  deadSheepCount = eatenSheepCount + blownSheepCount + fellSheepCount;
}

bool SheepManager::Herd() const { return !GetObject().Children().empty(); }

// --- chains ---------------------------------------------------------------------

void SheepManager::CheckParentConnections() {
  for (const Ref<SheepController>& entry : sheepList) {
    SheepController* sheep = entry.Get();
    if (sheep == nullptr || !sheep->parentSheep) continue;
    if (sheep->CheckParentSheepDistance() > followingDist.max) sheep->DisconnectParent();
  }
  for (const Ref<SheepController>& entry : sheepList) {
    SheepController* sheep = entry.Get();
    if (sheep == nullptr) continue;
    const SheepController* parent = sheep->parentSheep.Get();
    if (parent == nullptr) continue;
    if (!sheep->CheckParentConnection(parent, 0)) sheep->DisconnectParent();
  }
}

SheepController* SheepManager::GetGroupedObject(SheepController& _sheepController, float _farlimit) {
  _sheepController.priority = SheepController::kNotGrouped;
  SheepController* best = nullptr;
  int bestPriority = SheepController::kNotGrouped;
  const Vec3 position = _sheepController.Position();
  for (const Ref<SheepController>& entry : sheepList) {
    SheepController* c = entry.Get();
    if (c == nullptr || c->index == _sheepController.index) continue;
    if (!(vec::Distance(c->Position(), position) < _farlimit)) continue;
    if (!(c->priority < bestPriority)) continue;
    if (c->priority != 0 && !c->parentSheep) continue;
    const bool freeSlot = std::any_of(c->childrenSheep.begin(), c->childrenSheep.end(),
                                      [](const Ref<SheepController>& slot) { return !slot; });
    // Every free slot would measure the same way: one measurement serves.
    if (!freeSlot || !(_sheepController.DetectWayCulcDistance(c->Position()) <= _farlimit)) continue;
    best = c;
    bestPriority = c->priority;
    if (_sheepController.firstTimeGrouped) {
      _sheepController.GetObject().SetParent(&GetObject(), true);
      _sheepController.firstTimeGrouped = false;
      // Kept in place, but its position is now made from the flock's
      // transform: to the bit it may differ.
      Moved(_sheepController);
    }
    _sheepController.priority = c->priority + 1;
  }
  if (best != nullptr) {
    for (Ref<SheepController>& slot : best->childrenSheep) {
      if (!slot) {
        slot = &_sheepController;
        break;
      }
    }
  }
  return best;
}

// --- neighbour searches ------------------------------------------------------------

SheepController* SheepManager::GetNearestGroupedSheep(const ObjectController& _objectController, float _farlimit) {
  SheepController* best = nullptr;
  float limit = _farlimit;
  const Vec3 position = _objectController.Position();
  for (const Ref<SheepController>& entry : sheepList) {
    SheepController* sheep = entry.Get();
    if (sheep == nullptr || sheep == &_objectController) continue;
    if (sheep->priority == 0 || sheep->priority == SheepController::kNotGrouped) continue;
    if (sheep->sheepStatus == SheepStatus::Goaled || sheep->sheepStatus == SheepStatus::Dead ||
        sheep->sheepStatus == SheepStatus::Holded) {
      continue;
    }
    const float d = vec::Distance(sheep->Position(), position);
    if (d < limit) {
      limit = d;
      best = sheep;
    }
  }
  return best;
}

ObjectController* SheepManager::SearchOthers(const ObjectController& _asker, float _farlimit, ObjectType _objectType,
                                             Nearest& _best) const {
  _best.limit = _farlimit;
  const Object* self = _asker.ObjectPtr();
  const Vec3 position = _asker.Position();
  const auto offer = [&](ObjectController* _c) {
    if (_c == nullptr || _c->ObjectPtr() == self) return;
    _best.Offer(_c, vec::Distance(_c->Position(), position), -1);
  };
  offer(AreaManager::Instance != nullptr ? AreaManager::Instance->Shephard() : Shephard());
  if (const DogManager* dogs = DogManager::Instance) {
    for (const Ref<DogController>& dog : dogs->dogList) offer(dog.Get());
  }
  if (_objectType == ObjectType::Enemy || _objectType == ObjectType::Sheep) {
    if (const EnemyManager* enemies = EnemyManager::Instance) {
      for (const Ref<EnemyController>& enemy : enemies->enemyList) offer(enemy.Get());
    }
  }
  return _best.best;
}

void SheepManager::ScanListInto(const ObjectController& _asker, Nearest& _best) const {
  const Object* self = _asker.ObjectPtr();
  const Vec3 position = _asker.Position();
  for (std::size_t i = 0; i < sheepList.size(); ++i) {
    SheepController* c = sheepList[i].Get();
    if (c == nullptr || c->ObjectPtr() == self) continue;
    _best.Offer(c, vec::Distance(c->Position(), position), static_cast<std::int32_t>(i));
  }
}

void SheepManager::SearchIndexInto(const ObjectController& _asker, Nearest& _best) {
  const Vec3 position = _asker.Position();
  const float reach = _best.limit;
  if (!Indexable(position) || !(reach < kIndexedExtent)) {
    ScanListInto(_asker, _best);
    return;
  }
  RefreshIndex();
  const std::int32_t x0 = CellOf(position.x - reach);
  const std::int32_t x1 = CellOf(position.x + reach);
  const std::int32_t z0 = CellOf(position.z - reach);
  const std::int32_t z1 = CellOf(position.z + reach);
  const std::int64_t cells = (std::int64_t{x1} - x0 + 1) * (std::int64_t{z1} - z0 + 1);
  if (cells > kMaxSearchedCells) {
    ScanListInto(_asker, _best);
    return;
  }
  const Object* self = _asker.ObjectPtr();
  // Candidates farther than the best so far are passed over before their
  // distance is taken, and so are whole cells. The margin keeps rounding from
  // ever passing over one that the exact test would take (or tie with).
  const auto beyond = [&](float _distanceSquared) { return _distanceSquared > _best.limit * _best.limit * kPruneMargin; };
  const auto visit = [&](std::int32_t _bucket) {
    for (std::int32_t e = indexBuckets[static_cast<std::size_t>(_bucket)]; e >= 0;
         e = indexEntries[static_cast<std::size_t>(e)].next) {
      const IndexEntry& entry = indexEntries[static_cast<std::size_t>(e)];
      SheepController* c = entry.actor;
      // Emptied during the frame (a death, the goal): no longer a candidate.
      // Tested before c is touched, so a stale entry is never dereferenced.
      if (c == nullptr || !(sheepList[static_cast<std::size_t>(e)] == entry.listed) || entry.object == self) {
        continue;
      }
      const Vec3 d = entry.position - position;
      if (beyond(d.x * d.x + d.y * d.y + d.z * d.z)) continue;
      // The position kept with the entry is the actor's own (every move
      // within the frame is reported), so the distance is the scan's, to
      // the bit.
      _best.Offer(c, vec::Distance(entry.position, position), e);
    }
  };
  // The asker's own cell first, where the nearest usually is; then the rest
  // of the box, each cell only while it could still hold someone nearer.
  const std::int32_t cx = CellOf(position.x);
  const std::int32_t cz = CellOf(position.z);
  visit(BucketOfCell(cx, cz));
  for (std::int32_t z = z0; z <= z1; ++z) {
    const float dz = std::max({static_cast<float>(z) * kCellSize - position.z, 0.0f,
                               position.z - static_cast<float>(z + 1) * kCellSize});
    for (std::int32_t x = x0; x <= x1; ++x) {
      if (x == cx && z == cz) continue;
      const float dx = std::max({static_cast<float>(x) * kCellSize - position.x, 0.0f,
                                 position.x - static_cast<float>(x + 1) * kCellSize});
      if (beyond(dx * dx + dz * dz)) continue;
      visit(BucketOfCell(x, z));
    }
  }
  visit(kFarBucket);
}

ObjectController* SheepManager::GetNearestObject(ObjectController& _objectController, float _farlimit,
                                                 ObjectType _objectType) {
  if (_objectType != ObjectType::Dog && _objectType != ObjectType::Enemy && _objectType != ObjectType::Sheep) {
    return nullptr;  // nobody pushes the shepherd
  }
  Nearest best;
  SearchOthers(_objectController, _farlimit, _objectType, best);
  if (_objectType == ObjectType::Sheep) SearchIndexInto(_objectController, best);
  return best.best;
}

ObjectController* SheepManager::GetNearestObjectByScan(ObjectController& _objectController, float _farlimit,
                                                       ObjectType _objectType) {
  if (_objectType != ObjectType::Dog && _objectType != ObjectType::Enemy && _objectType != ObjectType::Sheep) {
    return nullptr;
  }
  Nearest best;
  SearchOthers(_objectController, _farlimit, _objectType, best);
  if (_objectType == ObjectType::Sheep) ScanListInto(_objectController, best);
  return best.best;
}

// --- the spatial index ---------------------------------------------------------------

void SheepManager::Link(std::int32_t _entry, std::int32_t _bucket) {
  IndexEntry& entry = indexEntries[static_cast<std::size_t>(_entry)];
  std::int32_t& head = indexBuckets[static_cast<std::size_t>(_bucket)];
  entry.bucket = _bucket;
  entry.prev = -1;
  entry.next = head;
  if (head >= 0) indexEntries[static_cast<std::size_t>(head)].prev = _entry;
  head = _entry;
}

void SheepManager::Unlink(std::int32_t _entry) {
  IndexEntry& entry = indexEntries[static_cast<std::size_t>(_entry)];
  if (entry.bucket < 0) return;
  if (entry.prev >= 0) {
    indexEntries[static_cast<std::size_t>(entry.prev)].next = entry.next;
  } else {
    indexBuckets[static_cast<std::size_t>(entry.bucket)] = entry.next;
  }
  if (entry.next >= 0) indexEntries[static_cast<std::size_t>(entry.next)].prev = entry.prev;
  entry.bucket = -1;
  entry.prev = -1;
  entry.next = -1;
}

void SheepManager::RefreshIndex() {
  const std::uint64_t frame = Engine::Current().FrameCount();
  if (indexFrame == frame) return;
  indexFrame = frame;
  std::fill(indexBuckets.begin(), indexBuckets.end(), -1);
  indexEntries.resize(sheepList.size());
  for (std::size_t i = 0; i < sheepList.size(); ++i) {
    IndexEntry& entry = indexEntries[i];
    entry = IndexEntry{};
    entry.actor = sheepList[i].Get();
    if (entry.actor == nullptr) continue;
    entry.listed = sheepList[i];
    entry.object = entry.actor->ObjectPtr();
    entry.position = entry.actor->Position();
    Link(static_cast<std::int32_t>(i), BucketOf(entry.position));
  }
}

void SheepManager::Moved(const SheepController& _sheepController) {
  if (indexFrame != Engine::Current().FrameCount()) return;  // the next search rebuilds it anyway
  const int i = _sheepController.index;
  if (i < 0 || static_cast<std::size_t>(i) >= indexEntries.size()) return;
  IndexEntry& entry = indexEntries[static_cast<std::size_t>(i)];
  if (entry.actor != &_sheepController) return;
  entry.position = _sheepController.Position();
  const std::int32_t bucket = BucketOf(entry.position);
  if (bucket == entry.bucket) return;
  Unlink(i);
  Link(i, bucket);
}

// --- fan-out ---------------------------------------------------------------------------

void SheepManager::BarkToSheeps(Vec3 _postion, float _range) {
  for (const Ref<SheepController>& entry : sheepList) {
    SheepController* sheep = entry.Get();
    if (sheep == nullptr || sheep->priority == 0) continue;
    const float reach = sheep->IsGrouped() ? barkingForGroupRate * _range : _range;
    if (vec::Distance(sheep->Position(), _postion) < reach) sheep->Barked(_postion, reach);
  }
}

void SheepManager::FearToSheeps(Vec3 _postion, float _range) {
  for (const Ref<SheepController>& entry : sheepList) {
    SheepController* sheep = entry.Get();
    if (sheep == nullptr || sheep->priority == 0) continue;
    if (vec::Distance(sheep->Position(), _postion) < _range) sheep->Feared(_postion, _range);
  }
}

void SheepManager::BlowUpByTroll(Vec3 _position, float _range, float power) {
  for (const Ref<SheepController>& entry : sheepList) {
    SheepController* sheep = entry.Get();
    if (sheep == nullptr || sheep->priority == 0) continue;
    if (vec::Distance(sheep->Position(), _position) < _range) sheep->Blowup(_position, _range, power);
  }
}

void SheepManager::Goal(Vec3 _postion) {
  for (Ref<SheepController>& entry : sheepList) {
    SheepController* sheep = entry.Get();
    if (sheep == nullptr || sheep->priority == 0 || !sheep->IsGrouped()) continue;
    sheep->Goal(_postion);
    entry = nullptr;
    ++goaledSheepCount;
  }
}

}  // namespace pasture
