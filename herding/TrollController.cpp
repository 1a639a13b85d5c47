#include "herding/TrollController.h"

#include "camera/CameraManager.h"
#include "core/EffectManager.h"
#include "core/LerpMode.h"
#include "core/SEName.h"
#include "core/SoundManager.h"
#include "core/SystemManager.h"
#include "herding/SheepManager.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"

#include <cstddef>

namespace pasture {

PASTURE_REGISTER_COMPONENT(TrollController);

namespace {

bool PauseIngame() { return SystemManager::Instance != nullptr && SystemManager::Instance->pauseIngame; }

}  // namespace

void TrollController::Fields(FieldVisitor& v) {
  v("attackPatterns", attackPatterns);
  v("loop", loop);
  v("trollArmAnimator", trollArmAnimator);
  v("foreShadow", foreShadow);
  v("status", status);
  v("statusTime", statusTime);
  v("currentPattern", currentPattern);
}

void TrollController::Start() {
  Stop();
  prePauseIngame_ = PauseIngame();
}

void TrollController::OnTriggerEnter(const TriggerContact& _contact) {
  // Only asleep: a second body coming in while the patterns play, or after a
  // list that does not loop has run out, changes nothing.
  if (_contact.tag != kWakeTag || status != Status::STOP) return;
  Play(0);
}

void TrollController::Play(int _patternIndex) {
  const int count = static_cast<int>(attackPatterns.size());
  // An empty list is never played, looping or not.
  if (count == 0 || _patternIndex < 0) return;
  if (_patternIndex >= count) {
    if (!loop) return;
    _patternIndex = 0;
  }
  // A pattern whose target is missing has nowhere to strike: the next one
  // with a target plays instead, wrapping round only when the list loops.
  // With none left the call changes nothing, as past the end of the list.
  int index = _patternIndex;
  for (int tried = 0; attackPatterns[static_cast<std::size_t>(index)].target.Get() == nullptr; ++tried) {
    if (tried + 1 >= count) return;
    if (++index >= count) {
      if (!loop) return;
      index = 0;
    }
  }
  status = Status::WAIT;
  statusTime = 0.0f;
  currentPattern = index;
  const Object& target = *attackPatterns[static_cast<std::size_t>(index)].target.Get();
  strikePosition_ = target.Position();
  if (Animator* arm = trollArmAnimator.Get()) {
    // The holder of the hand is what moves; a hand hung nowhere moves itself.
    Object& hand = arm->GetObject();
    Object& holder = hand.Parent() != nullptr ? *hand.Parent() : hand;
    holder.SetPosition(strikePosition_);
    holder.SetRotation(target.Rotation());
  }
  foreShadow.Stop();
}

void TrollController::Stop() {
  status = Status::STOP;
  currentPattern = -1;
  finished_ = false;
  SetHandShown(false);
  foreShadow.Stop();
}

void TrollController::Update() {
  const bool paused = PauseIngame();
  if (paused != prePauseIngame_) {
    prePauseIngame_ = paused;
    SetPaused(paused);
  }
  if (paused || currentPattern < 0 || finished_) return;
  if (currentPattern >= static_cast<int>(attackPatterns.size())) return;  // the list was emptied meanwhile
  statusTime += Engine::Current().DeltaTime();
  UpdateStep(attackPatterns[static_cast<std::size_t>(currentPattern)]);
}

void TrollController::GoTo(Status _status) {
  status = _status;
  statusTime = 0.0f;
}

void TrollController::UpdateStep(const AttackParameter& _p) {
  Animator* arm = trollArmAnimator.Get();
  switch (status) {
    case Status::WAIT:
      if (statusTime >= _p.startIn) {
        statusTime = 0.0f;
        foreShadow.Play(_p.targetingSpeed);
        status = Status::WAIT_ALERT_START;
        if (SoundManager* sound = SoundManager::Instance) sound->PlaySE(SEName::TrollAlert, 1.0f, 1.0f);
      }
      break;
    case Status::WAIT_ALERT_START:
      // A scene without warning effects has nothing to wait for.
      if (foreShadow.isPlaying() || !foreShadow.HasEffect()) status = Status::ALERT;
      break;
    case Status::ALERT:
      if (foreShadow.isStopped()) GoTo(Status::WAIT_ATTACK);
      break;
    case Status::WAIT_ATTACK:
      if (statusTime >= _p.waitAttackIn) GoTo(Status::ATTACK_PHRASE);
      break;
    case Status::ATTACK_PHRASE:
      if (!HandAnimates()) {
        // No hand to follow: the blow lands when it is due, unseen, rather
        // than never.
        Land(_p);
      } else if (!arm->GetBool(kAttackStart)) {
        SetHandShown(true);
        arm->SetBool(kAttackStart, true);
        arm->SetFloat(kSpeedMultiply, _p.attackSpeed);
      } else if (HandReached(kStrikeEndState)) {
        Land(_p);
      }
      break;
    case Status::WAIT_RETREAT:
      if (statusTime >= _p.waitRetreatIn) GoTo(Status::RETREAT_PHRASE);
      break;
    case Status::RETREAT_PHRASE: {
      bool withdrawn = !HandAnimates();
      if (!withdrawn && !arm->GetBool(kAttackEnd)) {
        arm->SetBool(kAttackEnd, true);
        arm->SetFloat(kSpeedMultiply, _p.retreatSpeed);
      } else if (!withdrawn) {
        withdrawn = HandReached(kRestState);
        if (withdrawn) arm->SetBool(kAttackEnd, false);
      }
      if (withdrawn) {
        SetHandShown(false);
        const int played = currentPattern;
        Play(currentPattern + 1);
        // Nothing follows the last pattern of a list that does not loop:
        // the troll stays as it is, its hand hidden, and strikes no more.
        if (status == Status::RETREAT_PHRASE && currentPattern == played) finished_ = true;
      }
      break;
    }
    case Status::STOP:
      break;
  }
}

void TrollController::Land(const AttackParameter& _p) {
  GoTo(Status::WAIT_RETREAT);
  if (Animator* arm = trollArmAnimator.Get()) arm->SetBool(kAttackStart, false);
  ++strikeCount_;
  const Vec3 at = StrikePosition();
  if (SheepManager* flock = SheepManager::Instance) flock->BlowUpByTroll(at, _p.blastRadius, _p.attackPower);
  if (EffectManager* effects = EffectManager::Instance) {
    effects->Play(EffectType::DogBarking, at, kShockRingScale, kShockRingSpeed);
    effects->Play(EffectType::Hit, at, kHitScale, kHitSpeed);
  }
  if (CameraManager* camera = CameraManager::Instance) camera->Shake(kShakeRange, kShakeTime, LerpMode::QuarterSin);
  if (SoundManager* sound = SoundManager::Instance) sound->PlaySE(SEName::Explosion, 1.0f, 1.0f);
}

Vec3 TrollController::StrikePosition() const {
  if (currentPattern >= 0 && currentPattern < static_cast<int>(attackPatterns.size())) {
    if (const Object* target = attackPatterns[static_cast<std::size_t>(currentPattern)].target.Get()) {
      return target->Position();
    }
  }
  return strikePosition_;
}

bool TrollController::IsMarking() const {
  if (currentPattern < 0 || finished_) return false;
  return status == Status::WAIT_ALERT_START || status == Status::ALERT || status == Status::WAIT_ATTACK ||
         status == Status::ATTACK_PHRASE;
}

bool TrollController::HandAnimates() const {
  const Animator* arm = trollArmAnimator.Get();
  return arm != nullptr && arm->HasController();
}

bool TrollController::HandReached(const char* _state) const {
  const Animator* arm = trollArmAnimator.Get();
  return arm != nullptr && arm->CurrentStateName(0) == _state && arm->NormalizedTime(0) >= 1.0f;
}

void TrollController::SetHandShown(bool _shown) {
  if (Animator* arm = trollArmAnimator.Get()) arm->GetObject().SetActive(_shown);
}

void TrollController::SetPaused(bool _paused) {
  // The hand and the warning hold still with the stage, or the warning would
  // run out (and the hand land) behind the pause screen.
  if (Animator* arm = trollArmAnimator.Get()) arm->speed = _paused ? 0.0f : 1.0f;
  foreShadow.SetPaused(_paused);
}

void TrollController::Report(Json& summary) const {
  Json& strikes = summary["trollStrikes"];
  strikes = (strikes.is_number_integer() ? strikes.get<int>() : 0) + strikeCount_;
}

}  // namespace pasture
