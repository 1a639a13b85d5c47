// The movement that bridges and doors share: a timer that runs toward the
// switched pose while the switch is held (or for good, for the one-way
// kinds), an eased progress along it, the point where the way opens or
// shuts, and the counting of bodies on the switch.
#pragma once

#include "herding/BridgeStatus.h"

#include <cstdint>

namespace pasture {

struct GimmickMotion {
  /// Share of the movement after which the way counts as switched.
  static constexpr float kSwitchedShare = 0.8f;

  /// One frame of `_dt` seconds: the automatic kinds run back while
  /// Prepared; Moving runs forward to `_length`, where a one-way kind is
  /// Finished.
  static void Advance(BridgeStatus& _status, float& _time, float _length, float _dt, bool _oneWay);
  /// Linear progress 0..1 of the movement, turned round for the kinds whose
  /// rest pose is the far end. A length of 0 or less moves at once.
  static float Progress(BridgeStatus _status, float _time, float _length, bool _reversed);
  /// HalfSin easing of the progress.
  static float Eased(BridgeStatus _status, float _time, float _length, bool _reversed);
  /// The movement has gone far enough that the way is switched.
  static bool Switched(BridgeStatus _status, float _time, float _length);
  /// A counted body came onto the switch. True when the gimmick's sound
  /// should play (the first body, while it can still move).
  static bool Enter(BridgeStatus& _status, int& _existCount);
  /// A counted body left the switch. True when the sound should play (the
  /// last body left an automatic gimmick, which starts back).
  static bool Leave(BridgeStatus& _status, int& _existCount, bool _automatic);
  /// Enter and Leave with the gimmick's sound when they call for it.
  static void PressSwitch(BridgeStatus& _status, int& _existCount);
  static void ReleaseSwitch(BridgeStatus& _status, int& _existCount, bool _automatic);

  /// A change of the way reaches the navigation mesh at the end of the frame,
  /// so everyone plans again on the next one: ScheduleReplan marks that frame
  /// in `_frame` and ReplanIfDue, called each frame, flags everyone then
  /// (0: nothing due).
  static void ScheduleReplan(std::uint64_t& _frame);
  static void ReplanIfDue(std::uint64_t& _frame);
};

}  // namespace pasture
