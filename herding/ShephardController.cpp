// The shepherd's start, his walk along the route at the speeds its points
// set, his animation, and the goal.
#include "herding/ShephardController.h"

#include "core/SystemManager.h"
#include "herding/SheepManager.h"
#include "platform/files/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"

#include <algorithm>

namespace pasture {

PASTURE_REGISTER_COMPONENT(ShephardController);

void ShephardController::Fields(FieldVisitor& v) {
  SheepController::Fields(v);
  v("walkingSpeed", walkingSpeed);
  v("hasGoaled", hasGoaled);
}

void ShephardController::Methods(MethodVisitor& m) {
  m("IncrementCurrentMotion", &ShephardController::IncrementCurrentMotion);
}

void ShephardController::EnsureQueue() {
  if (pathManager) return;
  SetUpObject();
  aheadBeforeStep.reserve(pathManager->pathes.capacity());
  heldRoute.reserve(kHeldRouteRoom);
}

void ShephardController::Start() {
  // The sheep's own start does not run: the shepherd waits for no parent.
  EnsureQueue();
  childrenSheep.assign(static_cast<std::size_t>(std::max(childLimit, 0)), nullptr);
  if (SheepManager* flock = SheepManager::Instance) {
    // Every chain and count has one root: a second shepherd is a scene fault.
    // Counted as a member he would be a sheep that can never be lost.
    const ObjectController* first = flock->Shephard();
    if (first != nullptr && first != this && !first->GetObject().IsDestroyed() && first->IsActiveAndEnabled()) {
      log::Errorf("object \"%s\": a stage has one shepherd, and \"%s\" is it; this one is switched off",
                  GetObject().Name().c_str(), first->GetObject().Name().c_str());
      SetEnabled(false);
      return;
    }
    flock->RegisterObject(*this);
  }
  priority = 0;
  applySmoothTurn = false;
  SetAnimation(kMotionWalking, 1.0f);
  currentSpeed = walkingSpeed;
  objectType = ObjectType::Shephard;
}

void ShephardController::Update() {
  if (SystemManager::Instance != nullptr && SystemManager::Instance->pauseIngame) {
    if (Animator* a = anim.Get()) a->speed = 0.0f;
    return;
  }
  movingVector = vec::Zero;
  if (!hasGoaled && pathManager) {
    if (needRecalcPath) {
      needRecalcPath = false;
      if (const NavMeshAgent* agent = navMeshAgent.Get(); agent != nullptr && agent->IsOnNavMesh()) ReplanRoute();
    }
    // What lies ahead now, to see afterwards which points this step passed
    // (the queue forgets them when it runs out).
    const std::vector<PathObject*>& pathes = pathManager->pathes;
    const auto from = static_cast<std::size_t>(pathManager->currentIndex);
    aheadBeforeStep.assign(pathes.begin() + static_cast<std::ptrdiff_t>(std::min(from, pathes.size())), pathes.end());
    GetCurrentPath(false, true);
    const std::size_t passed = pathes.empty() ? aheadBeforeStep.size()
                                              : static_cast<std::size_t>(pathManager->currentIndex) - from;
    ApplyPassedRouteSpeed(0, std::min(passed, aheadBeforeStep.size()));
    UpdateMoving();
    ReportMoved();
  }

  if (currentMotionStatus >= kMotionGoal) {
    SetAnimation(currentMotionStatus, kGoalAnimationSpeed);
  } else if (vec::Length(movingVector) > 0.0f) {
    SetAnimation(kMotionWalking, currentSpeed * 0.5f);
  } else {
    SetAnimation(kMotionStand, 1.0f);
  }
}

void ShephardController::ApplyPassedRouteSpeed(std::size_t _passedFrom, std::size_t _passedCount) {
  // The values of the route point just passed hold for the stretch after it.
  // Navigation corners carry no speed of their own (below 0), so the newest
  // passed point that has one decides, whether or not its marker is shown.
  for (std::size_t i = _passedFrom + _passedCount; i > _passedFrom; --i) {
    const PathObject* p = aheadBeforeStep[i - 1];
    if (p->speed >= 0.0f) {
      currentSpeed = p->speed;
      rotationlimit = p->rotationLimit;
      return;
    }
  }
}

void ShephardController::AddPathes(std::vector<Ref<PathController>>& _pathes) {
  EnsureQueue();
  for (Ref<PathController>& entry : _pathes) {
    PathController* marker = entry.Get();
    if (marker == nullptr) continue;
    const bool room = pathManager->CheckPathPoolIndexAvarable(pathManager->tmpPathIndex) >= 0;
    const std::size_t before = pathManager->pathes.size();
    pathManager->AddPath(*marker, debugVisiblePath, true);
    if (pathManager->pathes.size() != before) {
      heldRoute.clear();  // passed by
    } else if (room) {
      PathObject point;
      point.position = marker->GetObject().Position();
      point.range = std::max(marker->range, PathController::kMinRange);
      point.speed = marker->speed;
      point.barkingPower = marker->barkingPower;
      point.rotationLimit = marker->rotationLimit;
      HoldRoutePoint(point);
    }
    marker->GetObject().Destroy();
    entry = nullptr;
  }
}

void ShephardController::HoldRoutePoint(const PathObject& _point) {
  if (heldRoute.size() >= kHeldRouteRoom) return;
  heldRoute.push_back(_point);
  PathObject& held = heldRoute.back();
  held.pathControllerObject = nullptr;
  held.isImportant = false;
  held.notDeleted = false;
}

void ShephardController::ReplanRoute() {
  // The points ahead go before the held ones; all of them are queued again
  // from here, so that each is planned on the way as it is now.
  pathesForRecalc.clear();
  const int ahead = pathManager->GetGoalPathes(pathesForRecalc);
  const auto room = static_cast<std::ptrdiff_t>(kHeldRouteRoom - heldRoute.size());
  const std::ptrdiff_t taken = std::min<std::ptrdiff_t>(ahead, std::max<std::ptrdiff_t>(room, 0));
  heldRoute.insert(heldRoute.begin(), taken, PathObject{});
  for (std::ptrdiff_t i = 0; i < taken; ++i) {
    PathObject& held = heldRoute[static_cast<std::size_t>(i)];
    held = *pathesForRecalc[static_cast<std::size_t>(i)];
    held.pathControllerObject = nullptr;
    held.isImportant = false;
    held.notDeleted = false;
  }
  pathesForRecalc.clear();
  pathManager->DeleteAllPathes(true);
  currentPath = nullptr;
  previousPath = nullptr;
  QueueHeldRoute();
}

void ShephardController::QueueHeldRoute() {
  PathManager& queue = *pathManager;
  std::size_t passed = 0;
  for (std::size_t i = 0; i < heldRoute.size(); ++i) {
    const int idx = queue.CheckPathPoolIndexAvarable(queue.tmpPathIndex);
    if (idx < 0) break;
    queue.tmpPathIndex = idx;
    PathObject& entry = queue.tmpPathes[static_cast<std::size_t>(idx)];
    entry = heldRoute[i];
    entry.isImportant = true;
    entry.notDeleted = true;
    queue.AddPathObject(Position(), entry, true);
    if (!entry.notDeleted) continue;  // still cut off
    queue.tmpPathIndex = (queue.tmpPathIndex + 1) % queue.PoolSize();
    passed = i + 1;
  }
  heldRoute.erase(heldRoute.begin(), heldRoute.begin() + static_cast<std::ptrdiff_t>(passed));
}

void ShephardController::Goal() {
  heldRoute.clear();
  if (pathManager) pathManager->DeleteAllPathes(true);
  currentPath = nullptr;
  previousPath = nullptr;
  hasGoaled = true;
  currentMotionStatus = kMotionGoal;
}

void ShephardController::IncrementCurrentMotion() { ++currentMotionStatus; }

}  // namespace pasture
