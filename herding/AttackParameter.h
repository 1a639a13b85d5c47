// One strike of the troll as the scene sets it: where it lands, how long it
// warns and rests, and how hard and fast the hand moves.
#pragma once

#include "platform/scene/Ref.h"

namespace pasture {

struct AttackParameter {
  /// From the pattern's start to the warning. [Units: s]
  float startIn = 0.0f;
  /// The spot struck: the hand is placed at its position and rotation.
  ObjectRef target;
  /// Reach of the blast from the target. [Units: wu]
  float blastRadius = 10.0f;
  /// Playback speed factor of the warning effects (2 warns for half as long).
  float targetingSpeed = 1.0f;
  /// From the end of the warning to the strike. [Units: s]
  float waitAttackIn = 0.0f;
  /// "Speed_Multiply" of the hand during the strike.
  float attackSpeed = 1.0f;
  /// Blast force passed to the sheep.
  float attackPower = 2000.0f;
  /// The hand rests this long on the ground after the blast. [Units: s]
  float waitRetreatIn = 0.0f;
  /// "Speed_Multiply" of the hand during the withdrawal.
  float retreatSpeed = 1.0f;

  template <class V>
  void Fields(V& _visitor) {
    _visitor("startIn", startIn);
    _visitor("target", target);
    _visitor("blastRadius", blastRadius);
    _visitor("targetingSpeed", targetingSpeed);
    _visitor("waitAttackIn", waitAttackIn);
    _visitor("attackSpeed", attackSpeed);
    _visitor("attackPower", attackPower);
    _visitor("waitRetreatIn", waitRetreatIn);
    _visitor("retreatSpeed", retreatSpeed);
  }
};

}  // namespace pasture
