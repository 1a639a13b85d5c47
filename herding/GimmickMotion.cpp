/*
 * Works as a small state machine on status, timer and body count that the caller owns. Enter and
 * Leave choose the direction from the bodies on the switch, Advance moves the timer each frame,
 * and Progress, Eased and Switched read the pose from it without changing anything. Replanning is
 * a separate one-shot timer counted in frames.
 */
#include "herding/GimmickMotion.h"

#include "core/LerpMode.h"
#include "core/MathHelper.h"
#include "core/SEName.h"
#include "core/SoundManager.h"
#include "herding/WayChange.h"
#include "platform/scene/Engine.h"

#include <algorithm>

namespace pasture {

void GimmickMotion::Advance(BridgeStatus& _status, float& _time, float _length, float _dt, bool _oneWay) {
  const float length = std::max(_length, 0.0f);
  switch (_status) {
    case BridgeStatus::Prepared:
      if (!_oneWay) _time = std::max(_time - _dt, 0.0f);
      break;
    case BridgeStatus::Moving:
      // Clamped to the end: at 1.9 of 2.0 s, a step of 0.2 gives 2.0. An automatic kind then stays
      // Moving, so that Leave can still send it back.
      _time = std::min(_time + _dt, length);
      if (_oneWay && _time >= length) _status = BridgeStatus::Finished;
      break;
    case BridgeStatus::Finished:
      break;
  }
}

float GimmickMotion::Progress(BridgeStatus _status, float _time, float _length, bool _reversed) {
  float x;
  if (_length > 0.0f) {
    x = std::clamp(_time / _length, 0.0f, 1.0f);
  } else {
    // Nothing to run through: the gimmick stands at whichever end its
    // switch asks for.
    x = _status == BridgeStatus::Prepared ? 0.0f : 1.0f;
  }
  // At 0.5 of 2.0 s the progress is 0.25, or 0.75 when reversed.
  return _reversed ? 1.0f - x : x;
}

float GimmickMotion::Eased(BridgeStatus _status, float _time, float _length, bool _reversed) {
  return MathHelper::ModifyInterpolation(LerpMode::HalfSin, Progress(_status, _time, _length, _reversed));
}

bool GimmickMotion::Switched(BridgeStatus _status, float _time, float _length) {
  // For a length of 2 s the way switches at 1.6 s, and switches back once a returning timer falls
  // below that.
  if (_length > 0.0f) return _time >= kSwitchedShare * _length;
  return _status != BridgeStatus::Prepared;
}

bool GimmickMotion::Enter(BridgeStatus& _status, int& _existCount) {
  const int before = _existCount;
  // Counted even when Finished, so that each Leave has its matching Enter.
  ++_existCount;
  if (_status == BridgeStatus::Finished) return false;
  // The timer is left alone, so a gimmick pressed again on its way back goes on from where it is.
  _status = BridgeStatus::Moving;
  return before == 0;
}

bool GimmickMotion::Leave(BridgeStatus& _status, int& _existCount, bool _automatic) {
  --_existCount;
  // A gimmick that isn't automatic stays Moving here and runs to its end with nobody on the
  // switch.
  if (_existCount > 0 || _status == BridgeStatus::Finished || !_automatic) return false;
  _status = BridgeStatus::Prepared;
  return true;
}

void GimmickMotion::PressSwitch(BridgeStatus& _status, int& _existCount) {
  if (!Enter(_status, _existCount)) return;
  if (SoundManager* sound = SoundManager::Instance) sound->PlaySE(SEName::MoveGimmick, 1.0f, 1.0f);
}

void GimmickMotion::ReleaseSwitch(BridgeStatus& _status, int& _existCount, bool _automatic) {
  if (!Leave(_status, _existCount, _automatic)) return;
  if (SoundManager* sound = SoundManager::Instance) sound->PlaySE(SEName::MoveGimmick, 1.0f, 1.0f);
}

// Calling again before the frame is due moves it later, so several changes in one frame end in a
// single replan.
void GimmickMotion::ScheduleReplan(std::uint64_t& _frame) { _frame = Engine::Current().FrameCount() + 1; }

void GimmickMotion::ReplanIfDue(std::uint64_t& _frame) {
  // Compares with less-than, not equality, so a replan whose frame was missed still happens at the
  // next call.
  if (_frame == 0 || Engine::Current().FrameCount() < _frame) return;
  _frame = 0;
  FlagEveryoneToReplan();
}

}  // namespace pasture
