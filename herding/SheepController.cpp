// The sheep's frame: its states, following its parent, fleeing, being held
// and blown up, dying and rising, the goal run, and its animation.
#include "herding/SheepController.h"

#include "common/Quat.h"
#include "platform/files/Limits.h"
#include "core/SEName.h"
#include "core/SoundManager.h"
#include "core/SystemManager.h"
#include "core/MathHelper.h"
#include "herding/EnemyController.h"
#include "herding/SheepManager.h"
#include "platform/physics/Colliders.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/render/Material.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/Navigation.h"
#include "platform/scene/Object.h"
#include "platform/scene/Random.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pasture {

PASTURE_REGISTER_COMPONENT(SheepController);

namespace {

constexpr Vec3 kBack{0.0f, 0.0f, -1.0f};
// The troll's blast: its force is halved, it starts this far below the
// struck point so that it lifts, and it reaches three times the strike's range.
constexpr float kBlowupForceShare = 0.5f;
constexpr Vec3 kBlowupCentreOffset{0.0f, -3.0f, 0.0f};
constexpr float kBlowupRadiusFactor = 3.0f;
constexpr float kBlowupUpwardsModifier = 1.0f;
constexpr float kFadeExponent = 1.5f;
constexpr float kHeldAnimationSpeed = 3.0f;

bool Paused() { return SystemManager::Instance != nullptr && SystemManager::Instance->pauseIngame; }

// Without a SystemManager the rate is the frame's length measured in units of kFrame60.
float RateFor60Frame(float _dt) {
  return SystemManager::Instance != nullptr ? SystemManager::Instance->RateFor60Frame()
                                            : _dt / SystemManager::kFrame60;
}

std::uint64_t Framecount() {
  return SystemManager::Instance != nullptr ? SystemManager::Instance->Framecount() : Engine::Current().FrameCount();
}

// Without a SystemManager this stays 0, so the idle timer in UpdateAnimation makes no progress.
float CorrectedFramecount() {
  return SystemManager::Instance != nullptr ? SystemManager::Instance->CorrectedFramecount() : 0.0f;
}

// The static local looks the id up on the first call and reuses it afterwards.
int PropertyFade() {
  static const int id = PropertyId("Fade");
  return id;
}

int PropertyEmissivePower() {
  static const int id = PropertyId("EmissivePower");
  return id;
}

}  // namespace

void SheepController::CheckFields(std::vector<std::string>& _faults) const {
  ObjectController::CheckFields(_faults);
  if (childLimit > limits::kMaxFollowers) {
    _faults.push_back("field \"childLimit\": at most " + std::to_string(limits::kMaxFollowers) +
                      " followers, got " + std::to_string(childLimit));
  }
}

void SheepController::Fields(FieldVisitor& v) {
  ObjectController::Fields(v);
  v("sheepStatus", sheepStatus);
  v("offsetFromParent", offsetFromParent);
  v("offsetFromParentDistance", offsetFromParentDistance);
  v("priority", priority);
  v("parentSheep", parentSheep);
  v("childrenSheep", childrenSheep);
  v("renderer0", renderer0);
  v("renderer1", renderer1);
  v("deadMaterial", deadMaterial);
  v("childLimit", childLimit);
  v("notGroupedTime", notGroupedTime);
  v("firstTimeGrouped", firstTimeGrouped);
  v("distanceToPath", distanceToPath);
  v("torqueToSpeed", torqueToSpeed);
  v("holdedTransform", holdedTransform);
}

void SheepController::Start() {
  // One empty slot per allowed follower; a negative limit counts as 0. A follower's place in this
  // list selects its angle behind this sheep, so slots are cleared in place, not removed.
  childrenSheep.assign(static_cast<std::size_t>(std::max(childLimit, 0)), nullptr);
  if (SheepManager* flock = SheepManager::Instance) {
    // The random first wait keeps sheep that start together from looking for a parent in the same
    // frame.
    remainTime = random::Range(flock->activeTimeLength.min, flock->activeTimeLength.max);
    offsetFromParentDistance = random::Range(flock->offsetFromParent.min, flock->offsetFromParent.max);
    flock->RegisterObject(*this);
  }
  applySmoothTurn = true;
  objectType = ObjectType::Sheep;
  SetUpObject();
}

void SheepController::OnDestroy() { ObjectController::OnDestroy(); }

void SheepController::Update() {
  if (Paused()) {
    // No state code runs during a pause, so the Animator must be halted here. UpdateAnimation sets
    // the speed again on the first frame after it.
    if (Animator* a = anim.Get()) a->speed = 0.0f;
    return;
  }
  SheepManager* flock = SheepManager::Instance;
  // The state methods below use the flock and the path manager without checking them again.
  if (flock == nullptr || !pathManager) return;
  const float dt = Engine::Current().DeltaTime();
  movingVector = vec::Zero;
  switch (sheepStatus) {
    case SheepStatus::Staying:
      UpdateStayingState(*flock, dt);
      break;
    case SheepStatus::MovingToPath:
      UpdateMovingState(*flock);
      break;
    case SheepStatus::Goaled:
      UpdateGoaledState(*flock);
      break;
    case SheepStatus::Dead:
      UpdateDeadState(*flock, dt);
      break;
    case SheepStatus::Holded:
      // The sheep copies the holder's pose anew each frame. If the holder is gone it stays where
      // it is, still in the Holded state.
      if (const Object* holder = holdedTransform.Get()) {
        SetPosition(holder->Position());
        SetRotation(holder->Rotation());
        ReportMoved();
      }
      break;
    case SheepStatus::BlowedUp:
      // Here remainTime is the flight time that Blowup set. Once it has run out, Died changes the
      // state, so this branch is not entered again.
      if (remainTime > 0.0f) {
        remainTime = std::max(remainTime - dt, 0.0f);
      } else {
        Died(DeathCause::Blown);
      }
      break;
    // Nothing in this switch leads out of these two states; a call from outside such as Feared has
    // to change them.
    case SheepStatus::Stunned:
    case SheepStatus::Stop:
      break;
  }
  UpdateAnimation();
}

// --- states -------------------------------------------------------------------

void SheepController::UpdateStayingState(SheepManager& _flock, float _dt) {
  // Counts the time spent standing without following. UpdateMovingState resets it, and past
  // kLonelyTime the next walk starts at a run.
  notGroupedTime += _dt;
  UpdateStaying();
  ReportMoved();
  // While the wait lasts the sheep neither looks for a parent nor follows one.
  if (remainTime > 0.0f) {
    remainTime = std::max(remainTime - _dt, 0.0f);
    return;
  }
  const SheepController* parent = parentSheep.Get();
  if (parent == nullptr) {
    // A parent found here is followed from the next frame on. If none is within reach, remainTime
    // is still 0 and the search is repeated then.
    parentSheep = _flock.GetGroupedObject(*this, _flock.followingDist.max);
    return;
  }
  // Close enough to the parent: wait again for a random time instead of shuffling after small
  // movements.
  if (CheckParentSheepDistance() < _flock.followingDist.min) {
    remainTime = random::Range(_flock.waitTimeLength.min, _flock.waitTimeLength.max);
    return;
  }

  float angle = 0.0f;
  // The smaller of both sizes bounds the loop, since the parent's slot list may be longer than the
  // angle table. A sheep found in none of these slots keeps angle 0.
  const std::size_t slots = std::min(parent->childrenSheep.size(), std::size(kSlotAngles));
  for (std::size_t i = 0; i < slots; ++i) {
    const SheepController* child = parent->childrenSheep[i].Get();
    if (child != nullptr && child->index == index) angle = kSlotAngles[i];
  }
  // The offset is in the parent's own frame. Angle 0 at distance 2 gives (0, 0, -2), straight
  // behind the parent.
  offsetFromParent = quat::Yaw(angle) * kBack * offsetFromParentDistance;

  Vec3 point;
  if (!FollowPoint(*parent, point)) return;  // again next frame
  RequestFollow(_flock, point);
  // A request refused by a higher priority still left in the queue (a bark
  // just fled) gets through on the next try.
  pathManager->SetPathPriority(PathPriority::Follow);
  sheepStatus = SheepStatus::MovingToPath;
  // A sheep left alone for long sets off at running speed. UpdateMovingState caps the wanted speed
  // at walking speed, so the run then eases off by torqueToSpeed per frame.
  if (notGroupedTime > kLonelyTime) {
    distanceToPath = std::min(distanceToPath, _flock.runningSpeed);
    currentSpeed = _flock.runningSpeed;
    if (SoundManager* sound = SoundManager::Instance) sound->PlaySERandomSheep();
  } else {
    distanceToPath = std::min(distanceToPath, _flock.walkingSpeed);
    // A slower sheep is not sped up here; it gains speed step by step in UpdateMovingState.
    currentSpeed = std::min(currentSpeed, _flock.walkingSpeed);
  }
}

void SheepController::UpdateMovingState(SheepManager& _flock) {
  if (needRecalcPath) {
    if (const NavMeshAgent* agent = navMeshAgent.Get(); agent != nullptr && agent->IsOnNavMesh()) {
      // The requested points are collected before the queue is emptied. Emptying with false leaves
      // their entries held and their markers alive, so the same records can be queued again with
      // fresh corners.
      pathManager->GetGoalPathes(pathesForRecalc);
      pathManager->DeleteAllPathes(false);
      const Vec3 position = Position();
      for (PathObject* p : pathesForRecalc) pathManager->AddPathObject(position, *p, true);
      // GetGoalPathes appends to this list, so leftovers would be queued a second time at the next
      // re-plan.
      pathesForRecalc.clear();
    }
    needRecalcPath = false;
  }
  GetCurrentPath(false, true);

  // Just a Follow walk is tied to the parent. With another priority, such as a flight from a bark,
  // the sheep walks its queue without re-aiming.
  if (pathManager->PathPriority() == PathPriority::Follow) {
    const SheepController* parent = parentSheep.Get();
    if (parent == nullptr) {
      sheepStatus = SheepStatus::Staying;
      pathManager->SetPathPriority(PathPriority::Free);
      // With no wait left, the staying state looks for a new parent on the next frame.
      remainTime = 0.0f;
      return;
    }
    notGroupedTime = 0.0f;
    const auto period = static_cast<std::uint64_t>(std::max(_flock.indexDivisionCount, 1));
    // Spreads the path searches over the frames: with a period of 10, the sheep with index 23
    // re-plans when the frame count ends in 3. The lower bounds prevent a division by zero and a
    // negative index turning into a huge unsigned number.
    if (Framecount() % period == static_cast<std::uint64_t>(std::max(index, 0)) % period) {
      // Emptying first gives the old point's pool entry back before the new request needs one, and
      // leaves no outdated point in front of it.
      pathManager->DeleteAllPathes(true);
      Vec3 point;
      if (FollowPoint(*parent, point)) RequestFollow(_flock, point);
    }
  }

  if (currentPath == nullptr) sheepStatus = SheepStatus::Staying;
  // RequestFollow may ask for any speed up to the largest float, so the cap has to come before the
  // speed is adjusted.
  distanceToPath = std::min(distanceToPath, _flock.walkingSpeed);
  if (distanceToPath > currentSpeed) currentSpeed += torqueToSpeed;
  if (distanceToPath < currentSpeed) currentSpeed -= torqueToSpeed;
  UpdateMoving();
  ReportMoved();
}

void SheepController::UpdateGoaledState(const SheepManager& _flock) {
  // The run starts at full speed at once, without the gradual steps of UpdateMovingState. The
  // sheep is destroyed when its queue is used up.
  currentSpeed = _flock.runningSpeed;
  GetCurrentPath(false, true);
  if (currentPath == nullptr) DestroyObject();
  UpdateMoving();
}

void SheepController::UpdateDeadState(const SheepManager& _flock, float _dt) {
  currentSpeed = _flock.walkingSpeed;
  GetCurrentPath(false, false);
  if (currentPath == nullptr) {
    DestroyObject();
    return;
  }
  const Vec3 position = Position();
  const Vec3 toPoint = currentPath->position - position;
  const float d = vec::Length(toPoint);
  const float heaven = _flock.distanceToHeaven;
  // The fade is the remaining share of the climb raised to 1.5: 1 at the start and 0 at the top.
  // With a height of 10 and 2.5 left, the share is 0.25 and the fade 0.125. A height of 0 gives 0
  // instead of dividing by it.
  const float fade = heaven > 0.0f ? std::pow(std::max(1.0f - (heaven - d) / heaven, 0.0f), kFadeExponent) : 0.0f;
  for (const Ref<Renderer>* r : {&renderer0, &renderer1}) {
    Renderer* renderer = r->Get();
    if (renderer == nullptr) continue;
    if (const MaterialPtr material = renderer->material(0)) {
      material->SetFloat(PropertyEmissivePower(), 1.0f);
      material->SetFloat(PropertyFade(), fade);
    }
  }
  // Straight up, without turning or being pushed; a long frame does not
  // carry it past the point.
  movingVector = vec::Normalized(toPoint) * std::min(currentSpeed * _dt, d);
  SetPosition(position + movingVector);
}

// --- animation ------------------------------------------------------------------

void SheepController::SetAnimation(int _motion, float _speed) {
  // Recorded even without an Animator, because UpdateAnimation reads it back to tell whether the
  // sheep was idling or walking.
  currentMotionStatus = _motion;
  Animator* a = anim.Get();
  if (a == nullptr) return;
  a->speed = _speed;
  // The id is looked up on first use, when the Animator is known to exist, and kept from then on.
  if (!motionId.Valid()) motionId = a->ParameterIdOf("CurrentMotion");
  a->SetInteger(motionId, currentMotionStatus);
}

void SheepController::SetFace(int _face) {
  currentFaceStatus = _face;
  Animator* a = anim.Get();
  if (a == nullptr) return;
  if (!faceId.Valid()) faceId = a->ParameterIdOf("FaceMotion");
  a->SetInteger(faceId, currentFaceStatus);
}

// Runs after the state methods, so a state they have just changed is shown in the same frame. The
// state alone selects the motion, apart from idling, which also depends on the last motion and a
// timer.
void SheepController::UpdateAnimation() {
  switch (sheepStatus) {
    case SheepStatus::Staying:
    case SheepStatus::Stop: {
      const float corrected = CorrectedFramecount();
      int motion = currentMotionStatus;
      // Idle motions are numbered below kMotionWalk, so a number from there up means the sheep has
      // just stopped. It returns to motion 0 and the idle timer starts over.
      if (motion >= kMotionWalk) {
        motion = 0;
        preFCForWaitMotion = corrected;
      } else if (corrected > preFCForWaitMotion + kIdleMotionFrames) {
        // The draw starts at 1, so the plain stance 0 is not picked again; it returns after the
        // next walk.
        motion = random::Range(1, kIdleMotionCount);
        preFCForWaitMotion = corrected;
      }
      SetAnimation(motion, 1.0f);
      SetFace(currentFaceStatus);
      break;
    }
    case SheepStatus::MovingToPath: {
      const bool walking = currentSpeed <= kWalkAnimationLimit;
      // The playback rate follows the ground speed so that the legs keep pace. Walking uses the
      // speed itself and running half of it: a run at speed 3 plays at 1.5.
      SetAnimation(walking ? kMotionWalk : kMotionRun, walking ? currentSpeed : currentSpeed * 0.5f);
      SetFace(0);
      break;
    }
    case SheepStatus::Goaled:
      SetAnimation(kMotionRun, currentSpeed * 0.5f);
      SetFace(0);
      break;
    case SheepStatus::Dead:
      SetAnimation(kMotionDead, 1.0f);
      SetFace(currentFaceStatus);
      break;
    case SheepStatus::Stunned:
      SetAnimation(kMotionRun, 1.0f);
      SetFace(kFaceFrightened);
      break;
    case SheepStatus::Holded:
      SetAnimation(kMotionRun, kHeldAnimationSpeed);
      SetFace(kFaceFrightened);
      break;
    case SheepStatus::BlowedUp:
      SetAnimation(0, 1.0f);
      SetFace(kFaceFrightened);
      break;
  }
}

// --- walks ------------------------------------------------------------------------

bool SheepController::FollowPoint(const SheepController& _parent, Vec3& _point) const {
  // The offset turns with the parent, so the slot stays behind it. A parent at (5, 0, 5) turned by
  // 180 degrees with offset (0, 0, -2) gives (5, 0, 7). The result is then moved to the mesh; use
  // _point only when this returns true.
  const Vec3 wanted = _parent.Position() + _parent.Rotation() * offsetFromParent;
  const nav::NavMesh* mesh = NavMeshFor(GetObject());
  return mesh != nullptr && mesh->SamplePosition(wanted, kSampleRadius, &_point);
}

void SheepController::RequestFollow(const SheepManager& _flock, Vec3 _point) {
  const float length = pathManager->AddPath(Position(), _point, kPathRange, 0.0f, PathPriority::Follow,
                                            debugVisiblePath, true, false);
  // The speed that covers the path, short of the last bit, in the game time
  // of one re-plan period; the callers cap it.
  const float period = static_cast<float>(std::max(_flock.indexDivisionCount, 1)) / 60.0f *
                       RateFor60Frame(Engine::Current().DeltaTime());
  // With 30 divisions and a rate of 1 the period is 0.5 s, so the path less the shortfall is
  // divided by 0.5. A frame of zero length gives no period; the largest float then leaves the
  // choice to the callers' caps.
  distanceToPath = period > 0.0f ? (length - kFollowShortfall) / period : std::numeric_limits<float>::max();
}

// Only queues the flight; the callers set the state and the speed. Barked is the highest priority,
// so the request outranks following and commands.
void SheepController::Flee(Vec3 _target) {
  Vec3 target = _target;
  if (const nav::NavMesh* mesh = NavMeshFor(GetObject())) {
    Vec3 sampled;
    // Sampling into a separate variable keeps the requested target when no mesh point is near.
    if (mesh->SamplePosition(_target, kSampleRadius, &sampled)) target = sampled;
  }
  pathManager->AddPath(Position(), target, kPathRange, 0.0f, PathPriority::Barked, debugVisiblePath, true, false);
}

// --- what others do to a sheep ------------------------------------------------------

void SheepController::Barked(Vec3 _position, float _range) {
  // A held sheep reacts too: the change to MovingToPath below frees it from its holder, since
  // Update reads the holder only in the Holded state.
  if (sheepStatus != SheepStatus::Staying && sheepStatus != SheepStatus::MovingToPath &&
      sheepStatus != SheepStatus::Holded) {
    return;
  }
  const SheepManager* flock = SheepManager::Instance;
  if (flock == nullptr || !pathManager) return;
  const Vec3 away = vec::Normalized(Position() - _position);
  const Vec3 toCenter = vec::Normalized(flock->centerPos - _position);
  // The rate turns the flight from straight away (0) towards the flock's centre (1). With the bark
  // at the origin, the sheep at (2, 0, 0), the centre at (0, 0, 5) and range 4, the ends are (4,
  // 0, 0) and (0, 0, 4). The range counts from the bark, not from the sheep.
  const Vec3 flight = MathHelper::Slerp(away, toCenter, flock->barkingDirMargeRate) * _range;
  Flee(_position + flight);
  sheepStatus = SheepStatus::MovingToPath;
  currentSpeed = flock->runningSpeed;
}

// Unlike Barked, this does not check the state and ignores the flock's centre, so the caller
// decides which sheep may be frightened. A sheep 1 away from a fright of range 6 is sent 5
// further.
void SheepController::Feared(Vec3 _position, float _range) {
  const SheepManager* flock = SheepManager::Instance;
  if (flock == nullptr || !pathManager) return;
  Flee(_position + vec::Normalized(Position() - _position) * _range);
  sheepStatus = SheepStatus::MovingToPath;
  currentSpeed = flock->runningSpeed;
}

void SheepController::Blowup(Vec3 _position, float _range, float _power) {
  Rigidbody* body = GetObject().GetComponent<Rigidbody>();
  if (body == nullptr) return;
  // Must be read before the locks are cleared below, or the need for a rebuild would no longer be
  // visible.
  const bool constrained = body->freezePositionX || body->freezePositionY || body->freezePositionZ ||
                           body->freezeRotationX || body->freezeRotationY || body->freezeRotationZ;
  body->freezePositionX = body->freezePositionY = body->freezePositionZ = false;
  body->freezeRotationX = body->freezeRotationY = body->freezeRotationZ = false;
  // The locks live in the physics body: it is made again without them.
  if (constrained) {
    if (Collider* collider = GetObject().GetComponent<Collider>()) collider->Rebuild();
  }
  // A sheep's body follows the sheep until now; from here physics moves it.
  body->SetKinematic(false);
  // Comes after the body was made dynamic, because forces do not move a kinematic one. A strike of
  // power 10 and range 2 becomes a force of 5 with radius 6, centred 3 below the struck point.
  body->AddExplosionForce(_power * kBlowupForceShare, _position + kBlowupCentreOffset, _range * kBlowupRadiusFactor,
                          kBlowupUpwardsModifier);
  sheepStatus = SheepStatus::BlowedUp;
  // Reuses the staying state's wait timer as flight time. The sheep keeps its place in the flock's
  // list until Update calls Died at the end.
  remainTime = kBlowupTime;
  PutOnDeadMaterial();
}

void SheepController::Holded(const EnemyController& _enemy) {
  if (const Object* holder = _enemy.holdingTransform.Get()) holdedTransform = holder;
  sheepStatus = SheepStatus::Holded;
}

void SheepController::Release(Vec3 _position) {
  // A sheep that a bark has already freed is running elsewhere and must not be put back at the
  // holder's release point.
  if (sheepStatus != SheepStatus::Holded) return;
  holdedTransform = nullptr;
  SetPosition(_position);
  sheepStatus = SheepStatus::Staying;
  ReportMoved();
}

// --- the chain ----------------------------------------------------------------------

bool SheepController::CheckParentConnection(const SheepController* _sheepController, int _checkCount) const {
  const SheepManager* flock = SheepManager::Instance;
  const int limit = flock != nullptr ? static_cast<int>(flock->sheepList.size()) : 0;
  const SheepController* current = _sheepController;
  // Climbs from parent to parent until a sheep has none; the chain counts as connected only if
  // that last sheep has priority 0. The flock's size limits the steps, so a ring ends too: in a
  // flock of 3, two sheep that are each other's parent give false after three steps. Without a
  // flock the answer is false.
  while (current != nullptr && _checkCount < limit) {
    const SheepController* parent = current->parentSheep.Get();
    if (parent == nullptr) return current->priority == 0;
    current = parent;
    ++_checkCount;
  }
  return false;
}

float SheepController::CheckParentSheepDistance() const {
  const SheepController* parent = parentSheep.Get();
  // No parent counts as infinitely far, so a test for being close enough fails without a separate
  // check.
  if (parent == nullptr) return std::numeric_limits<float>::max();
  return vec::Distance(Position(), parent->Position());
}

void SheepController::DisconnectParent() {
  if (SheepController* parent = parentSheep.Get()) {
    for (Ref<SheepController>& slot : parent->childrenSheep) {
      const SheepController* child = slot.Get();
      // The slot is emptied in place, so the other followers keep their positions and with them
      // their angles behind the parent.
      if (child != nullptr && child->index == index) slot = nullptr;
    }
  }
  parentSheep = nullptr;
  priority = kNotGrouped;
}

// --- endings ------------------------------------------------------------------------

void SheepController::Goal(Vec3 _position) {
  if (pathManager) {
    // The last three arguments ask for no marker and no navigation corners, so the sheep heads
    // straight for the point. UpdateGoaledState destroys it on arrival.
    pathManager->AddPath(Position(), _position, kPathRange, 0.0f, PathPriority::Ordered, false, false, false);
  }
  sheepStatus = SheepStatus::Goaled;
}

void SheepController::Died(DeathCause _cause) {
  SheepManager* flock = SheepManager::Instance;
  // The sheep must still own its slot in the list. Clearing the slot below means a second call
  // does not count the same death again.
  if (flock != nullptr && index >= 0 && static_cast<std::size_t>(index) < flock->sheepList.size() &&
      flock->sheepList[static_cast<std::size_t>(index)].Get() == this) {
    // Emptied rather than erased: removing the entry would shift the others, and their index would
    // no longer match their place.
    flock->sheepList[static_cast<std::size_t>(index)] = nullptr;
    flock->CountDeath(_cause);
  }
  SetRotation(quat::Yaw(random::Range(0.0f, 360.0f)));
  const float heaven = flock != nullptr ? flock->distanceToHeaven : 0.0f;
  if (pathManager) {
    // A single point straight above, without navigation corners, since the mesh cannot lead there.
    // UpdateDeadState climbs to it and then destroys the sheep.
    pathManager->AddPath(Position(), Position() + Vec3{0.0f, heaven, 0.0f}, kPathRange, 0.0f, PathPriority::Ordered,
                         false, false, false);
  }
  sheepStatus = SheepStatus::Dead;

  Object& self = GetObject();
  if (SphereCollider* shape = self.GetComponent<SphereCollider>()) shape->SetEnabled(false);
  // Switched off because the climb leaves the navigation mesh.
  if (NavMeshAgent* agent = navMeshAgent.Get()) agent->SetEnabled(false);
  // Takes back what Blowup did to the body: with locks on, gravity off and kinematic again,
  // physics no longer competes with the positions that UpdateDeadState sets.
  if (Rigidbody* body = self.GetComponent<Rigidbody>()) {
    body->freezePositionX = body->freezePositionY = body->freezePositionZ = true;
    body->freezeRotationX = body->freezeRotationY = body->freezeRotationZ = true;
    body->SetUseGravity(false);
    body->SetKinematic(true);
  }
  // Has to happen before the first dead frame, because UpdateDeadState writes the fade into
  // whatever material slot 0 holds.
  PutOnDeadMaterial();
  if (SoundManager* sound = SoundManager::Instance) sound->PlaySE(SEName::Dead, 1.0f, 1.0f);
}

// Stunned and blown-up sheep can still be captured; one already held cannot be taken a second
// time.
bool SheepController::EnableCaptured() const {
  return sheepStatus != SheepStatus::Dead && sheepStatus != SheepStatus::Goaled &&
         sheepStatus != SheepStatus::Holded;
}

float SheepController::DetectWayCulcDistance(Vec3 _targetPosition) {
  NavMeshAgent* agent = navMeshAgent.Get();
  if (agent == nullptr || !pathManager) return 0.0f;
  const Vec3 position = Position();
  // The path is computed from the agent's own place, so the agent must first be brought to the
  // sheep.
  agent->Warp(position);
  // Path and corners are scratch space borrowed from the path manager, so the walking queue is
  // left untouched. Both exits clear the path again.
  nav::NavPath& path = pathManager->navMeshPath;
  if (agent->CalculatePath(_targetPosition, path) != nav::NavPathStatus::Complete) {
    path.Clear();
    // 0 stands for no complete path, so callers cannot tell it from a target at the sheep's own
    // feet.
    return 0.0f;
  }
  std::vector<Vec3>& corners = pathManager->tmpCorners;
  const int n = agent->Corners(path, corners.data(), static_cast<int>(corners.size()));
  float sum = 0.0f;
  Vec3 from = position;
  for (int i = 0; i < n; ++i) {
    // Sums the legs starting at the sheep: from (0, 0, 0) over corners (3, 0, 0) and (3, 0, 4)
    // that is 3 + 4 = 7. A first corner equal to the start adds nothing.
    sum += vec::Distance(from, corners[static_cast<std::size_t>(i)]);
    from = corners[static_cast<std::size_t>(i)];
  }
  path.Clear();
  return sum;
}

void SheepController::StopAndDeletePath() {
  if (pathManager) pathManager->DeleteAllPathes(true);
  // Both may point at pool entries that were just given back and can be handed out for other
  // points.
  currentPath = nullptr;
  previousPath = nullptr;
  sheepStatus = SheepStatus::Stop;
}

void SheepController::PutOnDeadMaterial() {
  const MaterialPtr dead = Material::Load(deadMaterial);
  // If the material cannot be loaded, the sheep keeps its present look.
  if (!dead) return;
  for (const Ref<Renderer>* r : {&renderer0, &renderer1}) {
    if (Renderer* renderer = r->Get()) renderer->SetSharedMaterial(dead, 0);
  }
}

// Called while staying, walking, being held and on release. Blown-up, goaled and dead sheep do not
// report their movement.
void SheepController::ReportMoved() const {
  if (SheepManager* flock = SheepManager::Instance) flock->Moved(*this);
}

}  // namespace pasture
