// The enemy's frame: its ten states, its reactions to barks and to dogs
// coming near, leaving the stage, its animation and its footsteps.
#include "herding/EnemyController.h"

#include "camera/CameraManager.h"
#include "common/Quat.h"
#include "core/EffectManager.h"
#include "core/MathHelper.h"
#include "core/SEName.h"
#include "core/SoundManager.h"
#include "core/SystemManager.h"
#include "herding/DogManager.h"
#include "herding/EnemyManager.h"
#include "herding/SheepManager.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Colliders.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"
#include "platform/scene/Random.h"

#include <algorithm>

namespace pasture {

PASTURE_REGISTER_COMPONENT(EnemyController);

namespace {

constexpr float kFirstApproachRange = 1.0f;
// RequestRun first gets the wider range above; replans while running pass this one, so the enemy
// then aims closer to the flock's centre.
constexpr float kPathRange = 0.3f;
constexpr float kStepbackRange = 0.1f;
constexpr float kDogFlightRange = 0.1f;
// Playback speed per unit of movement speed: at a currentSpeed of 4 the walk cycle plays at 3.
constexpr float kWalkAnimationRate = 0.75f;
constexpr float kAttackAnimationSpeed = 2.0f;
constexpr float kEatAnimationSpeed = 2.0f;
constexpr Vec3 kEffectLift{0.0f, 1.0f, 0.0f};
constexpr float kHitEffectScale = 3.0f;
constexpr float kLeaveEffectScale = 2.0f;
constexpr float kLeaveEffectSpeed = 5.0f;
constexpr float kStepVolumeMin = 0.7f;
constexpr float kStepVolumeMax = 1.2f;
constexpr float kStepPitchMin = 0.8f;
constexpr float kStepPitchMax = 1.2f;

bool Paused() { return SystemManager::Instance != nullptr && SystemManager::Instance->pauseIngame; }

std::uint64_t Framecount() {
  // The engine's counter stands in without a SystemManager, so IsReplanFrame keeps coming round in
  // such scenes.
  return SystemManager::Instance != nullptr ? SystemManager::Instance->Framecount() : Engine::Current().FrameCount();
}

float CorrectedFramecount() {
  // The constant 0 gives UpdateAnimation's wait-motion timer no moving clock in a scene without a
  // SystemManager.
  return SystemManager::Instance != nullptr ? SystemManager::Instance->CorrectedFramecount() : 0.0f;
}

void PlaySE(SEName _name, float _volume = 1.0f, float _pitch = 1.0f) {
  if (SoundManager* sound = SoundManager::Instance) sound->PlaySE(_name, _volume, _pitch);
}

void PlayEffect(EffectType _type, Vec3 _position, float _scale, float _speed) {
  if (EffectManager* effects = EffectManager::Instance) effects->Play(_type, _position, _scale, _speed);
}

}  // namespace

void EnemyController::Fields(FieldVisitor& v) {
  ObjectController::Fields(v);
  v("enemyType", enemyType);
  v("detectingRange", detectingRange);
  v("attackRange", attackRange);
  v("escapeRange", escapeRange);
  v("runningSpeed", runningSpeed);
  v("walkingSpeed", walkingSpeed);
  v("mealTime", mealTime);
  v("waitTimeAfterMeal", waitTimeAfterMeal);
  v("eatPosition", eatPosition);
  v("status", status);
  v("targetSheep", targetSheep);
  v("firstAproach", firstAproach);
  v("stunTime", stunTime);
  v("barkTolerance", barkTolerance);
  v("breakUpPath", breakUpPath);
  v("modelRenderer", modelRenderer);
  v("stepbackDistance", stepbackDistance);
  v("holdingTransform", holdingTransform);
  v("elaplsedTimeForSE", elaplsedTimeForSE);
  v("timeInterverlforWalkSE", timeInterverlforWalkSE);
}

void EnemyController::Start() {
  if (EnemyManager* enemies = EnemyManager::Instance) enemies->RegisterObject(*this);
  applySmoothTurn = false;
  objectType = ObjectType::Enemy;
  SetUpObject();
  // Sized ahead so that RecalcIfNeeded need not allocate for up to this many paths. The lower
  // bound of 1 also keeps a negative count from turning into a huge size.
  pathesForRecalc.reserve(static_cast<std::size_t>(std::max(pathTempleteCount, 1)));
}

// --- helpers ----------------------------------------------------------------------

bool EnemyController::CountDown(float _dt) {
  // True means still waiting, including on the call that crosses zero. With 0.03 left and steps of
  // 0.02, two calls return true and leave -0.01; the third returns false, and the caller acts
  // then.
  if (remainTime <= 0.0f) return false;
  remainTime -= _dt;
  return true;
}

// Spreads replanning over frames by index: with a division of 4, index 6 replans on frames 2, 6,
// 10 and so on. The lower bounds prevent a modulo by zero and a negative index becoming a huge
// unsigned one.
bool EnemyController::IsReplanFrame() const {
  const int division = EnemyManager::Instance != nullptr ? std::max(EnemyManager::Instance->indexDivisionCount, 1) : 1;
  const auto period = static_cast<std::uint64_t>(division);
  return Framecount() % period == static_cast<std::uint64_t>(std::max(index, 0)) % period;
}

// Gates new approaches and a running attack. A missing camera manager or model does not hold the
// enemy back; a camera that is not playable or an invisible model does.
bool EnemyController::IsActive() const {
  if (const CameraManager* camera = CameraManager::Instance; camera != nullptr && !camera->IsPlayable()) return false;
  const Renderer* model = modelRenderer.Get();
  return model == nullptr || model->IsVisible();
}

bool EnemyController::Sample(Vec3 _point, Vec3& _sampled) const {
  const nav::NavMesh* mesh = NavMeshFor(GetObject());
  return mesh != nullptr && mesh->SamplePosition(_point, kSampleRadius, &_sampled);
}

// Rebuilds the queued goals as paths from where the enemy stands now. The collected pointers are
// read after DeleteAllPathes(false), so that call has to leave the goal objects alive. Off the
// mesh the request is dropped, not kept for later, since the flag is cleared either way.
void EnemyController::RecalcIfNeeded() {
  if (!needRecalcPath) return;
  if (const NavMeshAgent* agent = navMeshAgent.Get(); agent != nullptr && agent->IsOnNavMesh()) {
    pathManager->GetGoalPathes(pathesForRecalc);
    pathManager->DeleteAllPathes(false);
    const Vec3 position = Position();
    for (PathObject* p : pathesForRecalc) pathManager->AddPathObject(position, *p, true);
    pathesForRecalc.clear();
  }
  needRecalcPath = false;
}

// Heads for the flock's centre, not for a single sheep. 0 means no flock or no mesh point near the
// centre; UpdateWaiting starts running only on a result above 0.
float EnemyController::RequestRun(float _range) {
  const SheepManager* flock = SheepManager::Instance;
  Vec3 centre;
  if (flock == nullptr || !Sample(flock->centerPos, centre)) return 0.0f;
  return pathManager->AddPath(Position(), centre, _range, 0.0f, PathPriority::Ordered, debugVisiblePath, true, false);
}

// Aims at where the target stands now; the sheep moves on, so UpdateChasing asks again on replan
// frames. 0 stands for no target or no mesh point near it.
float EnemyController::RequestChase() {
  const SheepController* target = targetSheep.Get();
  Vec3 at;
  if (target == nullptr || !Sample(target->Position(), at)) return 0.0f;
  return pathManager->AddPath(Position(), at, kPathRange, 0.0f, PathPriority::Follow, debugVisiblePath, true, false);
}

void EnemyController::ReleaseTarget() {
  if (SheepController* sheep = targetSheep.Get()) {
    // The offset turns with the enemy and loses its height, so the sheep is set down level with
    // the enemy's origin. Unrotated, an eatPosition of (0, 0.5, 1) gives the enemy's position plus
    // (0, 0, 1).
    Vec3 put = Rotation() * eatPosition;
    put.y = 0.0f;
    sheep->Release(Position() + put);
  }
  targetSheep = nullptr;
}

bool EnemyController::LostHold() const {
  // A missing target counts as lost too; UpdateEating relies on this when it uses the target
  // without a null check.
  const SheepController* sheep = targetSheep.Get();
  if (sheep == nullptr || sheep->sheepStatus != SheepStatus::Holded) return true;
  // Seized by this enemy: glued to its jaws (or, without jaws, to nothing).
  return sheep->holdedTransform.Get() != holdingTransform.Get();
}

void EnemyController::Disappear() {
  PlayEffect(EffectType::DogRunning, Position() + kEffectLift, kLeaveEffectScale, kLeaveEffectSpeed);
  if (EnemyManager* enemies = EnemyManager::Instance) enemies->Forget(*this);
  // Update still goes on to animation and footsteps after this call, so the component has to stay
  // usable until the frame's update ends.
  DestroyObject();
}

// --- the frame ----------------------------------------------------------------------

void EnemyController::Update() {
  if (Paused()) {
    // Only the playback speed needs stopping by hand; SetMotion writes it again in the first frame
    // after the pause.
    if (Animator* a = anim.Get()) a->speed = 0.0f;
    return;
  }
  if (!pathManager) return;
  const float dt = Engine::Current().DeltaTime();
  // Cleared before the state runs, so EndStepback judges its turn by this frame's movement and not
  // by an older one.
  movingVector = vec::Zero;
  // Only the wind-up is broken off here. What is left of remainTime then counts down in
  // UpdateWaiting before the next search.
  if (status == EnemyStatus::Attack && !IsActive()) status = EnemyStatus::Waiting;
  // One state runs per frame. A state that changes status hands over to the new one in the next
  // frame, but the animation and footsteps below already follow the new value.
  switch (status) {
    case EnemyStatus::Waiting:
      UpdateWaiting(dt);
      break;
    case EnemyStatus::Attack:
      UpdateAttack(dt);
      break;
    case EnemyStatus::Hold:
      UpdateHold(dt);
      break;
    case EnemyStatus::Eating:
      UpdateEating(dt);
      break;
    case EnemyStatus::Stun:
      UpdateStun(dt);
      break;
    case EnemyStatus::Running:
      UpdateRunning();
      break;
    case EnemyStatus::Chasing:
      UpdateChasing();
      break;
    case EnemyStatus::Escape:
      UpdateEscape();
      break;
    case EnemyStatus::Stepback:
      UpdateStepback(dt);
      break;
    case EnemyStatus::Breakup:
      UpdateBreakup();
      break;
  }
  UpdateAnimation();
  PlayFootsteps(dt);
}

void EnemyController::UpdateWaiting(float _dt) {
  UpdateStaying();
  // The same timer serves the pause after a meal and whatever is left from a broken-off attack; no
  // sheep is looked for until it has run out.
  if (CountDown(_dt)) return;
  if (!IsActive()) return;
  SheepManager* flock = SheepManager::Instance;
  if (flock == nullptr) return;
  // The first approach runs at the flock as a whole; once it has begun, later ones walk after one
  // chosen sheep.
  if (firstAproach) {
    const SheepController* near = flock->GetNearestGroupedSheep(*this, detectingRange);
    // The order matters: Herd() is called only once a sheep within detectingRange has been found.
    if (near == nullptr || vec::Distance(near->Position(), Position()) > detectingRange || !flock->Herd()) return;
    // On failure firstAproach stays set, so the whole first approach is tried again in the next
    // frame.
    if (RequestRun(kFirstApproachRange) > 0.0f) {
      status = EnemyStatus::Running;
      currentSpeed = runningSpeed;
      firstAproach = false;
    }
    return;
  }
  // Chosen afresh on each attempt, so a target whose chase found no path is not held on to.
  targetSheep = flock->GetNearestGroupedSheep(*this, kChaseSearchRange);
  if (!targetSheep) return;
  if (RequestChase() > 0.0f) {
    status = EnemyStatus::Chasing;
    currentSpeed = walkingSpeed;
  }
}

void EnemyController::UpdateAttack(float _dt) {
  // The wind-up comes first and the sheep is tested only at its end, because it can be lost in the
  // meantime.
  if (CountDown(_dt)) return;
  SheepController* target = targetSheep.Get();
  if (target != nullptr && target->EnableCaptured()) {
    target->Holded(*this);
    status = EnemyStatus::Hold;
    remainTime = mealTime;
    PlaySE(SEName::Catch);
    return;
  }
  // Gone (killed elsewhere, taken to the goal, destroyed) or seized by another.
  targetSheep = nullptr;
  // No path is requested here: UpdateRunning goes on with what the path manager still holds,
  // replans on its turn, or falls back to waiting when there is no current path.
  status = EnemyStatus::Running;
  currentSpeed = runningSpeed;
}

void EnemyController::UpdateHold(float _dt) {
  UpdateStaying();
  // A sheep barked free, killed or removed while held is no meal: the enemy
  // looks for another instead of eating one that is no longer in its jaws.
  if (LostHold()) {
    targetSheep = nullptr;
    status = EnemyStatus::Waiting;
    // Zero lets UpdateWaiting look for another sheep in the next frame instead of sitting out the
    // rest of the meal.
    remainTime = 0.0f;
    return;
  }
  if (CountDown(_dt)) return;
  status = EnemyStatus::Eating;
  remainTime = kEatingTime;
  PlaySE(SEName::Eat);
}

void EnemyController::UpdateEating(float _dt) {
  if (LostHold()) {
    targetSheep = nullptr;
    status = EnemyStatus::Waiting;
    remainTime = 0.0f;
    return;
  }
  if (CountDown(_dt)) return;
  SheepController* target = targetSheep.Get();
  // LostHold() returned false above, so the target exists. Its position is read before Died() is
  // called on it.
  PlayEffect(EffectType::Hit, target->Position() + kEffectLift, kHitEffectScale, 1.0f);
  status = EnemyStatus::Waiting;
  target->Died(SheepController::DeathCause::Eaten);
  targetSheep = nullptr;
  // Counted down in UpdateWaiting, which keeps the enemy from hunting again straight after eating.
  remainTime = waitTimeAfterMeal;
}

void EnemyController::UpdateStun(float _dt) {
  UpdateStaying();
  if (CountDown(_dt)) return;
  status = EnemyStatus::Waiting;
  // An escape reaches the stun without resetting the priority its flight was given; it goes back
  // to Free here, before the enemy waits and requests new paths.
  pathManager->SetPathPriority(PathPriority::Free);
}

void EnemyController::UpdateRunning() {
  RecalcIfNeeded();
  // The flock's centre moves, so the route is replaced on this enemy's turn. The old paths go
  // first, and the lookup below then sees the new state.
  if (IsReplanFrame()) {
    pathManager->DeleteAllPathes(true);
    RequestRun(kPathRange);
  }
  GetCurrentPath(false, true);
  // Arriving and having no route end the same way: with no time left to wait, the next frame
  // searches for a sheep.
  if (currentPath == nullptr) {
    pathManager->SetPathPriority(PathPriority::Free);
    status = EnemyStatus::Waiting;
    remainTime = 0.0f;
  }
  UpdateMoving();
}

void EnemyController::UpdateChasing() {
  RecalcIfNeeded();
  GetCurrentPath(false, true);
  // Waiting is provisional here, as the checks below may replace it: a capturable sheep within
  // attackRange still leads to Attack, and a lost one to Running.
  if (currentPath == nullptr) {
    pathManager->SetPathPriority(PathPriority::Free);
    status = EnemyStatus::Waiting;
    remainTime = 0.0f;
  }
  const SheepController* target = targetSheep.Get();
  if (target != nullptr && target->EnableCaptured()) {
    if (IsReplanFrame()) {
      pathManager->DeleteAllPathes(true);
      RequestChase();
    }
    const Vec3 toTarget = target->Position() - Position();
    // The reach is measured in three dimensions, but the turn uses only the horizontal part. A
    // sheep straight above or below leaves no direction, so the facing is kept.
    if (vec::Length(toTarget) <= attackRange) {
      const Vec3 facing = vec::Flat(toTarget);
      if (vec::Length(facing) > 0.0f) SetRotation(quat::LookRotation(vec::Normalized(facing), vec::Up));
      status = EnemyStatus::Attack;
      remainTime = kAttackTime;
    }
  } else {
    status = EnemyStatus::Running;
    currentSpeed = runningSpeed;
  }
  UpdateMoving();
}

void EnemyController::UpdateEscape() {
  RecalcIfNeeded();
  GetCurrentPath(false, true);
  // Also taken when AvoidDog found no mesh point to flee to and left the enemy without a path: it
  // is then stunned where it stands.
  if (currentPath == nullptr) {
    status = EnemyStatus::Stun;
    remainTime = stunTime;
  }
  UpdateMoving();
}

void EnemyController::UpdateStepback(float _dt) {
  RecalcIfNeeded();
  GetCurrentPath(false, true);
  if (currentPath != nullptr) {
    // Mirrored front to back, it keeps facing the dog while it walks away.
    GetObject().SetLocalScale({1.0f, 1.0f, -1.0f});
    UpdateMoving();
    // Movement comes before the timer because EndStepback turns the enemy by this frame's
    // movingVector. The timer ends a step back whose path is not finished in time.
    if (CountDown(_dt)) return;
    EndStepback();
    return;
  }
  EndStepback();
  // EndStepback has just set remainTime to the stun time, so this frame already counts towards the
  // stun: 2 s at a step of 0.02 leaves 1.98.
  CountDown(_dt);
}

void EnemyController::EndStepback() {
  // Facing the dog again; an enemy that never moved keeps its facing.
  const Vec3 back = vec::Flat(-movingVector);
  // While walking away the body points away from the dog and the mirrored scale makes it look
  // back. Turning it round and removing the mirror belong together; one without the other would
  // show it facing away.
  if (vec::Length(back) > 0.0f) SetRotation(quat::LookRotation(vec::Normalized(back), vec::Up));
  GetObject().SetLocalScale({1.0f, 1.0f, 1.0f});
  pathManager->SetPathPriority(PathPriority::Free);
  status = EnemyStatus::Stun;
  remainTime = stunTime;
}

void EnemyController::UpdateBreakup() {
  GetCurrentPath(false, true);
  Vec3 nearest;
  // A failed sample does not count as off the mesh; such an enemy goes only once it has no current
  // path.
  const bool offMesh = Sample(Position(), nearest) && vec::Distance(nearest, Position()) > kOffMeshDistance;
  // An exit point on the mesh, an unreachable one or none at all would
  // leave it standing there for good: where its way out ends, it goes.
  if (offMesh || currentPath == nullptr) {
    Disappear();
    return;
  }
  UpdateMoving();
}

// --- what others do to an enemy -----------------------------------------------------

void EnemyController::Barked(Vec3 _position, float _range) {
  // Leaving is final: a bark cannot turn an enemy in Breakup back into a fleeing one.
  if (status == EnemyStatus::Breakup || !pathManager) return;
  // With a tolerance of 2 the first bark makes it flee or step back and the second sends it off; 0
  // sends it off at once. A negative value is not used up here, so barks alone do not drive that
  // enemy away.
  if (barkTolerance > 0) --barkTolerance;
  // Comes before the branches below, so a sheep in its jaws is let go whether the enemy flees,
  // steps back or leaves.
  ReleaseTarget();
  if (barkTolerance == 0) {
    RunToBreakup();
    return;
  }
  const Vec3 position = Position();
  const Vec3 centre = SheepManager::Instance != nullptr ? SheepManager::Instance->centerPos : position;
  const Vec3 fromDog = vec::Normalized(position - _position);
  const Vec3 fromFlock = vec::Normalized(position - centre);
  // Blends two directions: a factor of 0 would be straight away from the dog, 1 straight away from
  // the flock's centre.
  const Vec3 away = MathHelper::Slerp(fromDog, fromFlock, kFlightAwayFromFlock);
  if (enemyType == EnemyType::Strong) {
    pathManager->AddPath(position, position + away * stepbackDistance, kStepbackRange, 0.0f, PathPriority::Barked,
                         debugVisiblePath, false, false);
    currentSpeed = walkingSpeed;
    status = EnemyStatus::Stepback;
    // Time needed for the distance, stretched by the factor: 3 wu at 1.5 wu/s gives 2 s times
    // kStepbackTimeFactor. A speed of zero gives no time instead of a division by zero.
    remainTime = walkingSpeed > 0.0f ? stepbackDistance / walkingSpeed * kStepbackTimeFactor : 0.0f;
    return;
  }
  // Measured from the dog, not from the enemy: with a range of 15, an enemy 5 wu away in the
  // flight direction has 10 wu left to run.
  const Vec3 flight = _position + away * _range;
  Vec3 target = flight;
  if (!Sample(flight, target)) target = flight;
  pathManager->AddPath(position, target, kPathRange, 0.0f, PathPriority::Barked, debugVisiblePath, true, false);
  status = EnemyStatus::Escape;
  currentSpeed = runningSpeed;
}

void EnemyController::AvoidDog() {
  if (enemyType != EnemyType::Weak || !pathManager) return;
  // Hold is not among these states, so a weak enemy carrying a sheep drops it when a dog comes
  // near. Skipping Escape keeps one encounter from using up tolerance again during the flight.
  if (status == EnemyStatus::Attack || status == EnemyStatus::Eating || status == EnemyStatus::Escape ||
      status == EnemyStatus::Breakup) {
    return;
  }
  DogManager* dogs = DogManager::Instance;
  if (dogs == nullptr) return;
  const Vec3 position = Position();
  // The first dog in list order that is near enough decides, even if a later one is closer; both
  // outcomes return from the loop.
  for (const Vec3 dog : dogs->GetDogPositions()) {
    const Vec3 away = position - dog;
    if (!(vec::Length(away) < escapeRange)) continue;
    ReleaseTarget();
    --barkTolerance;
    // Tested after the decrement: a tolerance of 2 becomes 1 and the enemy flees, while 1 becomes
    // 0 and it leaves.
    if (barkTolerance >= 1) {
      status = EnemyStatus::Escape;
      currentSpeed = runningSpeed;
      // Unlike in Barked, the distance counts from the enemy itself, and the flock plays no part
      // in the direction.
      const Vec3 flight = position + vec::Normalized(away) * dogs->barkingRange;
      pathManager->DeleteAllPathes(true);
      if (Vec3 target; Sample(flight, target)) {
        pathManager->AddPath(position, target, kDogFlightRange, 0.0f, PathPriority::Ordered, debugVisiblePath, true,
                             false);
      }
      // Having been driven off, it skips the run at the whole flock and goes after single sheep
      // from now on.
      firstAproach = false;
      return;
    }
    // Leaving: the other dogs have nothing more to drive off.
    RunToBreakup();
    return;
  }
}

void EnemyController::RunToBreakup() {
  if (!pathManager) return;
  if (const Object* exit = breakUpPath.Get()) {
    // The exit is passed as it is, without sampling, since it may lie off the mesh; UpdateBreakup
    // removes the enemy once it has left the mesh or has no path.
    pathManager->AddPath(Position(), exit->Position(), kPathRange, 0.0f, PathPriority::Barked, debugVisiblePath,
                         false, false);
  } else {
    // Without an exit the old route must go, or the enemy would follow it in Breakup; with no path
    // left, UpdateBreakup makes it disappear.
    pathManager->DeleteAllPathes(true);
  }
  status = EnemyStatus::Breakup;
  currentSpeed = runningSpeed;
  if (Rigidbody* body = GetObject().GetComponent<Rigidbody>()) {
    // True if at least one of the six locks differs from what is set below, so a body that already
    // has them is not rebuilt.
    const bool changed = !(body->freezeRotationX && body->freezeRotationY && body->freezeRotationZ &&
                           body->freezePositionX && body->freezePositionZ && !body->freezePositionY);
    body->freezeRotationX = body->freezeRotationY = body->freezeRotationZ = true;
    body->freezePositionX = body->freezePositionZ = true;
    body->freezePositionY = false;
    // The locks live in the physics body: it is made again with them.
    if (changed) {
      if (Collider* collider = GetObject().GetComponent<Collider>()) collider->Rebuild();
    }
  }
}

// --- animation and sound ------------------------------------------------------------

void EnemyController::SetMotion(int _motion, float _speed) {
  currentMotionStatus = _motion;
  Animator* a = anim.Get();
  if (a == nullptr) return;
  a->speed = _speed;
  // Looked up on first use and kept, as this runs in each unpaused frame that has an animator.
  if (!motionId.Valid()) motionId = a->ParameterIdOf("CurrentMotion");
  a->SetInteger(motionId, currentMotionStatus);
  // The daze shares the standing motion's value; the flag picks its wobble.
  if (!stunnedId.Valid()) stunnedId = a->ParameterIdOf("Stunned");
  // Written on every such call, so the flag also drops as soon as the enemy leaves Stun. An
  // animator without the parameter is passed over.
  if (stunnedId.Valid()) a->SetBool(stunnedId, status == EnemyStatus::Stun);
}

void EnemyController::UpdateAnimation() {
  switch (status) {
    case EnemyStatus::Waiting: {
      SetMotion(kMotionWait, 1.0f);
      const float corrected = CorrectedFramecount();
      // The timer runs on through other states, so an enemy that returns to waiting after a long
      // time gets a new variant in its first frame.
      if (corrected > preFCForWaitMotion + kWaitMotionFrames) {
        preFCForWaitMotion = corrected;
        if (Animator* a = anim.Get()) {
          if (!waitMotionId.Valid()) waitMotionId = a->ParameterIdOf("WaitMotion");
          a->SetInteger(waitMotionId, random::Range(0, kWaitMotionCount));
        }
      }
      break;
    }
    case EnemyStatus::Attack:
      SetMotion(kMotionAttack, kAttackAnimationSpeed);
      break;
    case EnemyStatus::Hold:
      SetMotion(kMotionHold, 1.0f);
      break;
    case EnemyStatus::Eating:
      SetMotion(kMotionEat, kEatAnimationSpeed);
      break;
    case EnemyStatus::Stun:
      SetMotion(kMotionWait, 1.0f);
      break;
    case EnemyStatus::Running:
      SetMotion(kMotionRun, currentSpeed * kWalkAnimationRate);
      break;
    case EnemyStatus::Chasing:
      SetMotion(kMotionChase, currentSpeed * kWalkAnimationRate);
      break;
    case EnemyStatus::Escape:
    case EnemyStatus::Breakup:
      SetMotion(kMotionFlee, currentSpeed * kWalkAnimationRate);
      break;
    case EnemyStatus::Stepback:
      // Not scaled by kWalkAnimationRate: at a speed of 1.5 this plays at 1.5, where the chase
      // would play at 1.125.
      SetMotion(kMotionStepback, currentSpeed);
      break;
  }
}

void EnemyController::PlayFootsteps(float _dt) {
  if (status != EnemyStatus::Running && status != EnemyStatus::Chasing && status != EnemyStatus::Escape &&
      status != EnemyStatus::Stepback && status != EnemyStatus::Breakup) {
    return;
  }
  // Adds up distance, not time, so faster enemies step more often: with an interval of 2, a speed
  // of 4 gives a step every 0.5 s.
  elaplsedTimeForSE += _dt * currentSpeed;
  if (elaplsedTimeForSE < timeInterverlforWalkSE) return;
  const float volume = random::Range(kStepVolumeMin, kStepVolumeMax);
  const float pitch = random::Range(kStepPitchMin, kStepPitchMax);
  PlaySE(SEName::EnemyStep, volume, pitch);
  // Subtracting keeps the overshoot, so the rhythm does not drift with the frame rate: 2.03
  // against an interval of 2 carries 0.03 over. One frame plays at most one step.
  elaplsedTimeForSE -= timeInterverlforWalkSE;
}

}  // namespace pasture
