// The dog's frame: pause handling, its four states, running effects, steps
// and animation; and the commands it takes.
#include "herding/DogController.h"

#include "common/Quat.h"
#include "core/EffectManager.h"
#include "core/SoundManager.h"
#include "core/SystemManager.h"
#include "herding/AreaManager.h"
#include "herding/DogManager.h"
#include "herding/EnemyManager.h"
#include "herding/SheepManager.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/render/Lighting.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/Navigation.h"
#include "platform/scene/Object.h"
#include "platform/scene/Random.h"

#include <algorithm>

namespace pasture {

// Each unpaused frame runs one handler chosen by dogStatus, and a handler passes the dog on by
// changing that status for the next frame. remainTime is the countdown they share: the rest in
// Staying, the time allowed for a point in MovingToPath, and the length of the reaction in
// Selected and Barking. The points themselves wait in pathManager, while currentPath and
// previousPath tell the moving state when a point has been left and whether it calls for a bark.
// Commands can come in any state, so AddPath and Selected set status and countdown according to
// what the dog is doing.
PASTURE_REGISTER_COMPONENT(DogController);

namespace {

// A point's time budget: 1.2 times the time the walk should take.
constexpr float kBudgetFactor = 1.2f;
// Each grouped sheep widens the dog's place beside the flock. [Units: wu]
constexpr float kSpacingPerSheep = 0.07f;
// Arrival ranges: the first for the place beside the flock that a resting dog returns to, the
// second for the looser one FollowShephard uses.
constexpr float kFollowRange = 0.1f;
constexpr float kShephardSideRange = 0.5f;
// Corrected frames between running effects, running and walking.
constexpr float kRunningEffectInterval = 5.0f;
constexpr float kWalkingEffectInterval = 15.0f;
// Travel before the first step sound, and between the later ones. [Units: wu]
constexpr float kFirstStep = 0.7f;
constexpr float kStepLength = 1.0f;
// Corrected frames an idle motion lasts at least.
constexpr float kIdleMotionFrames = 60.0f;
// Above this speed the dog runs (animation and its rate). [Units: wu/s]
constexpr float kRunAnimationSpeed = 5.0f;
constexpr float kBarkAnimationSpeed = 3.0f;

// A walk of 6 units at speed 3 takes 2 s and is allowed 2.4 s. A speed of zero gives no time at
// all instead of a division by zero.
float TimeBudget(float _distance, float _speed) { return _speed > 0.0f ? _distance / _speed * kBudgetFactor : 0.0f; }

float CorrectedFramecount() {
  return SystemManager::Instance != nullptr ? SystemManager::Instance->CorrectedFramecount() : 0.0f;
}

}  // namespace

// The string keys repeat the members' spelling, odd ones included; renaming a member leaves its
// key as it was. motionId is not listed because UpdateAnimation looks it up from the animator.
void DogController::Fields(FieldVisitor& v) {
  ObjectController::Fields(v);
  v("dogStatus", dogStatus);
  v("shepherd", shepherd);
  v("nextRemainTime", nextRemainTime);
  v("framecountForRunningEffect", framecountForRunningEffect);
  v("choosenEffect", choosenEffect);
  v("effectType", effectType);
  v("onRightSide", onRightSide);
  v("prePauseIngame", prePauseIngame);
  v("elaplsedTimeForSE", elaplsedTimeForSE);
}

void DogController::Start() {
  // Must come first: the next line uses pathManager without a null check.
  SetUpObject();
  pathManager->KeepMarkers();
  if (ParticleSystem* effect = choosenEffect.Get()) {
    // Nothing here calls Play on the effect except after a pause, so it has to start by itself
    // when CheckIsActive switches its object on.
    effect->playOnAwake = true;
    effect->GetObject().SetActive(false);
  }
  applySmoothTurn = false;
  objectType = ObjectType::Dog;
}

// An AreaManager has the last word: if it has no shepherd the result is null, and the flock is not
// asked. Only with neither manager does the reference set beforehand survive.
ObjectController* DogController::FindShephard() {
  if (const AreaManager* areas = AreaManager::Instance) {
    shepherd = areas->Shephard();
  } else if (const SheepManager* flock = SheepManager::Instance) {
    shepherd = flock->Shephard();
  }
  return shepherd.Get();
}

void DogController::Update() {
  const bool paused = SystemManager::Instance != nullptr && SystemManager::Instance->pauseIngame;
  ParticleSystem* effect = choosenEffect.Get();
  if (paused) {
    // Only the first paused frame freezes the animator and the effect. Later ones just return, so
    // countdowns and step distance stand still too.
    if (!prePauseIngame) {
      if (Animator* a = anim.Get()) a->speed = 0.0f;
      if (effect != nullptr && effect->IsPlaying()) effect->Pause();
    }
    prePauseIngame = true;
    return;
  }
  // prePauseIngame is still true in the first frame after a pause, so the effect resumes one frame
  // later. The animator needs no such step, since UpdateAnimation writes its speed each time it
  // runs.
  if (!prePauseIngame && effect != nullptr && effect->IsPaused()) effect->Play();

  const DogManager* settings = DogManager::Instance;
  if (settings == nullptr || !pathManager) {
    prePauseIngame = false;
    return;
  }
  const float dt = Engine::Current().DeltaTime();
  movingVector = vec::Zero;
  // Chosen anew each frame: a dog under orders runs, one that follows or is free walks. Effects,
  // step sounds and animation all read this value, so it has to be set before the handlers run.
  currentSpeed =
      pathManager->PathPriority() == PathPriority::Ordered ? settings->runningSpeed : settings->walkingSpeed;
  CheckIsActive();

  switch (dogStatus) {
    case DogStatus::Staying:
      UpdateStayingState(*settings, dt);
      break;
    case DogStatus::MovingToPath:
      UpdateMovingState(*settings, dt);
      break;
    case DogStatus::Selected:
      UpdateSelectedState(*settings, dt);
      break;
    case DogStatus::Barking:
      UpdateBarkingState(*settings, dt);
      break;
  }
  UpdateAnimation();
  prePauseIngame = false;
}

void DogController::CheckIsActive() {
  ParticleSystem* effect = choosenEffect.Get();
  if (effect == nullptr) return;
  // With no DogManager no dog counts as active. The state is compared first so that SetActive is
  // called only on a change.
  const bool active = DogManager::Instance != nullptr && DogManager::Instance->activeIndex == index;
  if (effect->GetObject().ActiveSelf() != active) effect->GetObject().SetActive(active);
}

// Once the rest is over, the dog sets off only if the shepherd is at least followingDist.max away.
// The goal is the midpoint between him and the flock, moved sideways to the dog's own side.
void DogController::UpdateStayingState(const DogManager& _settings, float _dt) {
  UpdateStaying();
  if (remainTime > 0.0f) {
    remainTime = std::max(remainTime - _dt, 0.0f);
    return;
  }
  const ObjectController* shep = FindShephard();
  if (shep == nullptr) return;
  const Vec3 position = Position();
  const Vec3 shepPosition = shep->Position();
  if (vec::Distance(position, shepPosition) < _settings.followingDist.max) return;

  const SheepManager* flock = SheepManager::Instance;
  const int n = flock != nullptr ? flock->GroupedSheepCount() : 0;
  const Vec3 center = flock != nullptr ? flock->CenterPosition() : shepPosition;
  Vec3 side;
  if (n < 1) {
    // With no grouped sheep the shepherd's heading gives the direction and the offset is one unit.
    // For a heading of (0,0,1) the cross product is (-1,0,0), which SideSign turns to (1,0,0) for
    // a dog on the right.
    side = vec::Normalized(vec::Cross(shep->GetObject().Forward(), vec::Up) * SideSign());
  } else {
    // Sideways is measured across the line from the flock to the shepherd. With followingDist.min
    // at 1 and 10 grouped sheep, the offset is 1 + 10 * 0.07 = 1.7 units.
    side = vec::Normalized(vec::Cross(vec::Normalized(shepPosition - center), vec::Up)) * SideSign() *
           (_settings.followingDist.min + static_cast<float>(n) * kSpacingPerSheep);
  }
  const Vec3 goal = side + (shepPosition + center) * 0.5f;

  const nav::NavMesh* mesh = NavMeshFor(GetObject());
  Vec3 point;
  if (mesh == nullptr || !mesh->SamplePosition(goal, kFollowSearchRadius, &point)) return;  // again next frame
  const float length = pathManager->AddPath(position, point, kFollowRange, 0.0f, PathPriority::Follow,
                                            debugVisiblePath, true, false);
  // AddPath returns the length of the way, so a detour around obstacles gets more time than the
  // straight line would.
  remainTime = TimeBudget(length, _settings.walkingSpeed);
  dogStatus = DogStatus::MovingToPath;
}

void DogController::UpdateMovingState(const DogManager& _settings, float _dt) {
  // The flag is cleared whether or not the agent was on the mesh, so one request leads to at most
  // one recalculation.
  if (needRecalcPath) {
    if (const NavMeshAgent* agent = navMeshAgent.Get(); agent != nullptr && agent->IsOnNavMesh()) RecalcPath();
    needRecalcPath = false;
  }
  if (remainTime <= 0.0f) {
    // The time for this point is used up: give it up.
    currentPath = pathManager->GetNextPathPoint(Position(), previousPath, true, true, -1);
    if (currentPath != nullptr) {
      remainTime = random::Range(_settings.activeTimeLength.min, _settings.activeTimeLength.max);
    }
  } else {
    remainTime -= _dt;
    GetCurrentPath(false, true);
  }

  // A point has just been left, by arrival or because its time ran out. A bark point ends the
  // frame's movement here; for another point the countdown starts afresh with the distance to the
  // next one, replacing the random time drawn above.
  if (currentPath != previousPath && previousPath != nullptr) {
    // A marker destroyed this frame is still there until the frame ends, so a
    // point just passed still carries its bark.
    if (previousPath->pathControllerObject && previousPath->barkingPower > 0.0f) {
      Bark(_settings);
      return;
    }
    if (currentPath != nullptr) {
      remainTime = TimeBudget(vec::Distance(Position(), currentPath->position), _settings.walkingSpeed);
    }
  }

  UpdateMoving();

  // The queue is used up. The priority decides how long the dog rests, so it is read before it is
  // set back to Free, which also brings the dog back to walking speed.
  if (currentPath == nullptr) {
    dogStatus = DogStatus::Staying;
    remainTime = pathManager->PathPriority() == PathPriority::Ordered
                     ? _settings.waitingTimeAfterOrdered
                     : random::Range(_settings.waitTimeLength.min, _settings.waitTimeLength.max);
    pathManager->SetPathPriority(PathPriority::Free);
  }
  ShowRunningEffect(_settings);
  PlayStepSound(_settings, _dt);
}

// Reads previousPath without a check, so the caller must know that it is set. The bark spreads
// from where the dog stands, not from the queued point.
void DogController::Bark(const DogManager& _settings) {
  const Vec3 position = Position();
  const float power = previousPath->barkingPower;
  if (SoundManager* sound = SoundManager::Instance) sound->PlaySE(SEName::DogBark, 1.0f, 1.0f);
  const float range = _settings.barkingRange;
  if (EffectManager* effects = EffectManager::Instance) {
    // A bark at full strength has power equal to barkingRange and gives 1.4; half strength gives
    // 0.7.
    effects->Play(EffectType::DogBarking, position, range > 0.0f ? power * 1.4f / range : 0.0f, 3.0f);
  }
  if (SheepManager* flock = SheepManager::Instance) flock->BarkToSheeps(position, power);
  if (EnemyManager* enemies = EnemyManager::Instance) enemies->AlertByDog(position, power, false);
  dogStatus = DogStatus::Barking;
  remainTime = kReactionTime;
  // Upright, whatever the height between the two: a dog on a slope does not tilt.
  if (const ObjectController* shep = FindShephard()) {
    const Vec3 toShephard = vec::Flat(shep->Position() - position);
    if (vec::Length(toShephard) > 0.0f) SetRotation(quat::LookRotation(vec::Normalized(toShephard), vec::Up));
  }
}

void DogController::ShowRunningEffect(const DogManager& _settings) {
  // An exact comparison works because Update copies the speed straight from the settings.
  const bool running = currentSpeed == _settings.runningSpeed;
  const float corrected = CorrectedFramecount();
  // Without a SystemManager the frame count stays 0, the interval is never exceeded and no effect
  // is shown.
  if (!(corrected > framecountForRunningEffect + (running ? kRunningEffectInterval : kWalkingEffectInterval))) return;
  if (EffectManager* effects = EffectManager::Instance) {
    if (effectType == EffectType::WaterSplash) {
      effects->Play(EffectType::WaterSplash, Position(), 1.0f, 1.0f);
    } else {
      effects->Play(EffectType::DogRunning, Position(), 0.5f, running ? 10.0f : 5.0f);
    }
  }
  framecountForRunningEffect = corrected;
}

void DogController::PlayStepSound(const DogManager& _settings, float _dt) {
  // Distance rather than time is added up, so a running dog steps more often.
  elaplsedTimeForSE += _dt * currentSpeed;
  if (_settings.hasGoaled || elaplsedTimeForSE < kFirstStep) return;
  // The random values are drawn with or without a sound manager, so that a
  // run takes the same course either way.
  const bool wet = effectType == EffectType::WaterSplash;
  const float volume = wet ? random::Range(0.5f, 1.2f) : random::Range(0.7f, 1.2f);
  const float pitch = random::Range(0.5f, 1.3f);
  if (SoundManager* sound = SoundManager::Instance) sound->PlaySE(wet ? SEName::DogStep_Water : SEName::DogStep, volume, pitch);
  // Subtracting keeps the surplus distance. The first sound comes at 0.7 and leaves -0.3, so the
  // next one needs a full further unit.
  elaplsedTimeForSE -= kStepLength;
}

void DogController::UpdateSelectedState(const DogManager& _settings, float _dt) {
  if (remainTime > 0.0f) {
    remainTime = std::max(remainTime - _dt, 0.0f);
    return;
  }
  // Without a command during the reaction the queue is empty, and the moving state sends the dog
  // on to Staying, where it rests for waitingTimeAfterOrdered.
  dogStatus = DogStatus::MovingToPath;
  // Zero means that no command came, so the value is cleared once used; otherwise a later reaction
  // would take over an old time.
  if (nextRemainTime != 0.0f) {
    remainTime = nextRemainTime;
    nextRemainTime = 0.0f;
  } else {
    remainTime = _settings.waitingTimeAfterOrdered;
  }
}

void DogController::UpdateBarkingState(const DogManager& _settings, float _dt) {
  if (remainTime > 0.0f) {
    remainTime -= _dt;
    return;
  }
  // Points may have been queued during the bark, and AddPath sets no countdown then, so the
  // current point is looked up and timed here.
  GetCurrentPath(false, true);
  if (currentPath != nullptr) {
    remainTime = TimeBudget(vec::Distance(Position(), currentPath->position), _settings.runningSpeed);
  }
  dogStatus = DogStatus::MovingToPath;
}

void DogController::UpdateAnimation() {
  float speed = 1.0f;
  switch (dogStatus) {
    case DogStatus::Staying: {
      const float corrected = CorrectedFramecount();
      // Idle motions have values below kMotionWalk, so a higher one means the dog has just
      // stopped. It first stands in motion 0, and the wait for the next idle motion starts now.
      if (currentMotionStatus >= kMotionWalk) {
        currentMotionStatus = 0;
        preFCForWaitMotion = corrected;
      } else if (corrected > preFCForWaitMotion + kIdleMotionFrames) {
        currentMotionStatus = random::Range(1, 9);
        preFCForWaitMotion = corrected;
      }
      break;
    }
    case DogStatus::MovingToPath:
      currentMotionStatus = currentSpeed > kRunAnimationSpeed ? kMotionRun : kMotionWalk;
      // The playback rate follows the speed so that the legs keep pace. A speed of 8 runs at rate
      // 4, a speed of 4 walks at rate 4.
      speed = currentSpeed > kRunAnimationSpeed ? currentSpeed * 0.5f : currentSpeed;
      break;
    case DogStatus::Selected:
      currentMotionStatus = kMotionCalled;
      break;
    case DogStatus::Barking:
      currentMotionStatus = kMotionBark;
      speed = kBarkAnimationSpeed;
      break;
  }
  if (Animator* a = anim.Get()) {
    a->speed = speed;
    if (!motionId.Valid()) motionId = a->ParameterIdOf("CurrentMotion");
    a->SetInteger(motionId, currentMotionStatus);
  }
}

void DogController::AddPath(Vec3 _position, float _range, float _barkingPower, bool _animationInPause) {
  if (!pathManager) return;  // not started yet
  const Vec3 position = Position();
  // Taps queued while the stage stands still (the tutorial) find the dog
  // not yet on its way to the first of them; the time for the first must
  // stay its own, or a nearer later point would cut the first one short.
  bool commandPending = false;
  for (std::size_t i = static_cast<std::size_t>(std::max(pathManager->currentIndex, 0)); i < pathManager->pathes.size();
       ++i) {
    commandPending = commandPending || pathManager->pathes[i]->isImportant;
  }
  pathManager->AddPath(position, _position, _range, _barkingPower, PathPriority::Ordered, true, true,
                       _animationInPause);

  // Seen from the commanded point, the dog takes the side of the shepherd on
  // which the flock is not.
  if (const ObjectController* shep = FindShephard()) {
    const Vec3 center = SheepManager::Instance != nullptr ? SheepManager::Instance->CenterPosition() : shep->Position();
    const Vec3 a = vec::Normalized(shep->Position() - _position);
    const Vec3 b = vec::Normalized(center - _position);
    // Take the commanded point as origin, the shepherd at (0,0,1) and the flock at (1,0,1): the
    // cross product's y is positive, so the dog goes left. Zero, as when no SheepManager exists,
    // means right.
    onRightSide = !(vec::Cross(a, b).y > 0.0f);
  }
  DogManager* manager = DogManager::Instance;
  // Comes after onRightSide is settled, because the other dogs are given the opposite of it.
  if (manager != nullptr) manager->SwapFollowingSide(index);

  if (dogStatus == DogStatus::Barking) return;  // the point waits in the queue
  const float runningSpeed = manager != nullptr ? manager->runningSpeed : 0.0f;
  const float budget = TimeBudget(vec::Distance(position, _position), runningSpeed);
  if (dogStatus == DogStatus::Selected) {
    // The reaction plays out; the first command's timing is used after it.
    if (nextRemainTime == 0.0f) nextRemainTime = budget;
    return;
  }
  // A dog already heading for a point keeps that point's countdown; the new one is timed when its
  // turn comes.
  if (currentPath != nullptr || commandPending) return;
  dogStatus = DogStatus::MovingToPath;
  remainTime = budget;
}

void DogController::Selected() {
  // Picking the dog again during its reaction changes nothing, so repeated taps cannot prolong it
  // or wipe out commands queued meanwhile.
  if (dogStatus == DogStatus::Selected) return;
  const SystemManager* clock = SystemManager::Instance;
  if (const Camera* camera = clock != nullptr ? clock->MainCamera3D() : nullptr) {
    const Vec3 toCamera = vec::Flat(camera->GetObject().Position() - Position());
    if (vec::Length(toCamera) > 0.0f) SetRotation(quat::LookRotation(vec::Normalized(toCamera), vec::Up));
  }
  dogStatus = DogStatus::Selected;
  remainTime = kReactionTime;
  ResetPathes();
  if (SoundManager* sound = SoundManager::Instance) sound->PlaySE(SEName::DogCalled, 1.0f, 1.0f);
}

void DogController::FollowShephard() {
  const ObjectController* shep = FindShephard();
  const DogManager* settings = DogManager::Instance;
  if (shep == nullptr || settings == nullptr || !pathManager) return;
  const int n = SheepManager::Instance != nullptr ? SheepManager::Instance->GroupedSheepCount() : 0;
  const Vec3 target = shep->Position() + vec::Normalized(vec::Cross(shep->GetObject().Forward(), vec::Up)) *
                                             SideSign() *
                                             (settings->followingDist.min + static_cast<float>(n) * kSpacingPerSheep);
  // Queued as Ordered, so it takes the running speed and, once done, the rest that follows a
  // command.
  pathManager->AddPath(Position(), target, kShephardSideRange, 0.0f, PathPriority::Ordered, false, true, false);
  dogStatus = DogStatus::MovingToPath;
}

void DogController::ResetPathes() {
  if (!pathManager) return;
  pathManager->DeleteAllPathes(true);
  // The emptied queue's points are free for reuse: forget them, so that a
  // bark point just emptied away is not barked at this frame.
  currentPath = nullptr;
  previousPath = nullptr;
}

void DogController::ChangeWaterEffect(bool _inWater) {
  // Decides both the effect and the step sound, since PlayStepSound takes WaterSplash to mean wet
  // ground.
  effectType = _inWater ? EffectType::WaterSplash : EffectType::DogRunning;
}

}  // namespace pasture
