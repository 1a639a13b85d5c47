// The moving-actor base: set-up, the walking and standing steps, the push
// between neighbours, wading ripples and the shadow technique.
#include "herding/ObjectController.h"

#include "common/Quat.h"
#include "platform/files/Limits.h"
#include "core/SystemManager.h"
#include "core/MathHelper.h"
#include "herding/SheepManager.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"
#include "rendering/ActiveWaterSurfaceController.h"

#include <algorithm>
#include <cmath>

namespace pasture {

// Walks an actor along its path queue, turning it by a limited angle each step and adding the push
// of the nearest neighbour. SetUpObject has to run first, because it makes the queue; until then
// GetCurrentPath and RecalcPath return without effect. In a walking step GetCurrentPath picks
// currentPath, then UpdateMoving steps towards it and remembers it as previousPath. movingVector
// carries that step on to the push test and to the ripple test in OnTriggerStay.
PASTURE_REGISTER_COMPONENT(ObjectController);

namespace {

// Below this a neighbour's range is taken as "does not push".
constexpr float kMinPushRange = 0.1f;
// A walking step shorter than this gets no push, so actors that have come to
// rest on their point are not shoved about.
constexpr float kMinPushedStep = 0.0001f;
constexpr float kMinRippleStep = 0.001f;
constexpr float kRippleVelocity = -0.05f;
constexpr float kRippleSize = 0.25f;

// Frame length as a multiple of kFrame60: without a clock, a frame twice that long gives 2.
float RateFor60Frame(float _dt) {
  // Without a clock (tools, tests) the game speed is 1.
  return SystemManager::Instance != nullptr ? SystemManager::Instance->RateFor60Frame()
                                            : _dt / SystemManager::kFrame60;
}

}  // namespace

// Only the upper bound is reported; a count below 1 passes, and PathManager raises it to 1.
void ObjectController::CheckFields(std::vector<std::string>& _faults) const {
  if (pathTempleteCount > limits::kMaxPathPool) {
    _faults.push_back("field \"pathTempleteCount\": at most " + std::to_string(limits::kMaxPathPool) +
                      " points, got " + std::to_string(pathTempleteCount));
  }
}

void ObjectController::Fields(FieldVisitor& v) {
  v("rotationlimit", rotationlimit);
  v("registPower", registPower);
  v("registRange", registRange);
  v("currentSpeed", currentSpeed);
  v("remainTime", remainTime);
  v("index", index);
  v("pathTemplete", pathTemplete);
  v("debugVisiblePath", debugVisiblePath);
  v("vectorFlatY", vectorFlatY);
  v("movingVector", movingVector);
  v("anim", anim);
  v("currentMotionStatus", currentMotionStatus);
  v("currentFaceStatus", currentFaceStatus);
  v("forcedVector", forcedVector);
  v("applySmoothTurn", applySmoothTurn);
  v("pathTempleteCount", pathTempleteCount);
  v("preFCForWaitMotion", preFCForWaitMotion);
  v("frameInterval", frameInterval);
  v("prevFramecount", prevFramecount);
  v("needRecalcPath", needRecalcPath);
  v("shadowCaster", shadowCaster);
  v("parentModel", parentModel);
  v("objectType", objectType);
}

void ObjectController::SetUpObject() {
  pathManager = std::make_unique<PathManager>(pathTempleteCount);
  pathManager->pathTemplete = pathTemplete;

  navMeshAgent = GetObject().GetComponent<NavMeshAgent>();
  // Without an enabled agent the queue joins its points by straight lines instead of planning
  // corners.
  if (NavMeshAgent* agent = navMeshAgent.Get(); agent != nullptr && agent->Enabled()) {
    // The steps below write the position themselves, so the agent must not write it too.
    agent->updatePosition = false;
    pathManager->navMeshAgent = agent;
    pathManager->navMeshPath.Clear();
  }

  if (!anim) anim = GetObject().GetComponentInChildren<Animator>(true);

  pathesForRecalc.clear();
  // A negative count cast to size_t would ask for an enormous reserve, hence the floor of 1.
  pathesForRecalc.reserve(static_cast<std::size_t>(std::max(pathTempleteCount, 1)));

  const int level = SystemManager::Instance != nullptr ? SystemManager::Instance->graphicLevel : 0;
  if (level == 1 || level == 2) {
    if (Object* caster = shadowCaster.Get()) caster->SetActive(true);
    if (const Object* model = parentModel.Get()) {
      std::vector<Renderer*> found;
      model->GetComponentsInChildren(found, true);
      renderers.clear();
      for (Renderer* r : found) {
        r->castShadows = false;
        renderers.emplace_back(r);
      }
    }
  }
}

// The -1 lets the queue go on from its own index. A forced call skips one point even when it is
// out of range; null means that the queue has run out and was emptied.
void ObjectController::GetCurrentPath(bool _forcedNext, bool _isFlatY) {
  if (!pathManager) return;
  currentPath = pathManager->GetNextPathPoint(GetObject().Position(), previousPath, _forcedNext, _isFlatY, -1);
}

// Only requested points survive; corners are planned anew in reused pool entries. currentPath is
// not refreshed here, so call GetCurrentPath before the next walking step.
void ObjectController::RecalcPath() {
  if (!pathManager) return;
  pathManager->RecalcPathes(GetObject().Position(), pathesForRecalc);
}

Vec3 ObjectController::NeighbourPush(bool _walking) {
  SheepManager* flock = SheepManager::Instance;
  if (flock == nullptr) return vec::Zero;
  const ObjectController* n = flock->GetNearestObject(*this, registRange, objectType);
  if (n == nullptr || !(n->registRange > kMinPushRange)) return vec::Zero;
  if (_walking && !(vec::Length(movingVector) > kMinPushedStep)) return vec::Zero;
  const Vec3 away = vec::Flat(GetObject().Position() - n->GetObject().Position());
  // The neighbour's range and power count here, not this actor's. With range 1.5 and power 3, a
  // neighbour 0.75 away gives overlap 0.5 and a push of 1.5 wu/s.
  const float overlap = std::max((n->registRange - vec::Length(away)) / n->registRange, 0.0f);
  return vec::Normalized(away) * overlap * n->registPower;
}

void ObjectController::UpdateMoving() {
  if (currentPath != nullptr) {
    Object& self = GetObject();
    const float dt = Engine::Current().DeltaTime();
    const Vec3 position = self.Position();
    const Vec3 target = vec::Flat(currentPath->position - position);
    const Vec3 fwd = vec::Flat(self.Forward());
    const Vec3 targetDir = vec::Normalized(target);
    const Vec3 fwdDir = vec::Normalized(fwd);

    const float angle = MathHelper::GetVectorAngle(targetDir, fwdDir);
    // Share of the remaining angle turned in this step; the cap at 1 keeps a long frame from
    // turning past the target.
    const float share = std::min(RateFor60Frame(dt) * (applySmoothTurn ? 0.15f : 0.5f), 1.0f);
    const float side = vec::Cross(fwdDir, targetDir).y;
    // For 90 degrees left, share 0.5 and dt 0.1, the wish is 45 degrees, but a rotationlimit of
    // 180 allows 18.
    const float turn = std::min(angle * quat::kRadToDeg * share, rotationlimit * dt);
    movingVector = quat::Yaw(side >= 0.0f ? turn : -turn) * fwd;

    // Within one unit of the point the actor slows down, to a fifth at the point.
    const float targetLength = vec::Length(target);
    // Half a unit away this gives 0.6 of the speed.
    const float slow = 0.2f + 0.8f * std::clamp(targetLength, 0.0f, 1.0f);
    movingVector *= currentSpeed * slow * dt;
    // A step longer than the way left would overshoot, so it ends on the point instead.
    if (targetLength < vec::Length(movingVector)) movingVector = target;

    const Vec3 push = NeighbourPush(true);
    // movingVector is already a displacement, while the pushes are speeds and still need dt. They
    // stay out of movingVector, so a shoved actor keeps facing where it walks.
    self.SetPosition(position + movingVector + (push + forcedVector) * dt);

    movingVector.y = 0.0f;
    if (vec::Length(movingVector) > 0.0f) self.SetRotation(quat::LookRotation(movingVector, vec::Up));
  }
  // Also runs without a point, so previousPath becomes null once the queue has ended.
  previousPath = currentPath;
}

void ObjectController::UpdateStaying() {
  const Vec3 push = NeighbourPush(false);
  if (push == vec::Zero) return;
  Object& self = GetObject();
  self.SetPosition(self.Position() + push * Engine::Current().DeltaTime());
}

void ObjectController::OnTriggerStay(const TriggerContact& _contact) {
  if (_contact.layer != kWaterLayer || _contact.object == nullptr) return;
  if (vec::Length(movingVector) < kMinRippleStep) return;
  if (SystemManager::Instance == nullptr) return;
  const float corrected = SystemManager::Instance->CorrectedFramecount();
  // The stored count is truncated: a ripple at 100.7 is kept as 100, so with an interval of 10 the
  // next may come at 110.
  if (corrected - static_cast<float>(prevFramecount) < static_cast<float>(frameInterval)) return;
  if (auto* surface = _contact.object->GetComponent<ActiveWaterSurfaceController>()) {
    surface->PutinWater(GetObject().Position(), kRippleVelocity, kRippleSize);
    prevFramecount = static_cast<int>(corrected);
  }
  if (GetObject().Layer() == kDogLayer) ChangeWaterEffect(true);
}

// Both pointers lead into the queue's pool, so they are cleared along with its points. The queue
// is null if set-up never ran.
void ObjectController::OnDestroy() {
  if (pathManager) pathManager->DeleteAllPathes(true);
  currentPath = nullptr;
  previousPath = nullptr;
}

void ObjectController::OnTriggerExit(const TriggerContact& _contact) {
  if (_contact.layer == kWaterLayer) ChangeWaterEffect(false);
}

}  // namespace pasture
