// The kinds of camera shot: a rule for where the camera stands combined with a
// rule for where it looks. The numbers are stored in scene data, so they must
// never be renumbered.
#pragma once

#include <cstdint>

namespace pasture {

enum class ControllType : std::int32_t {
  FixedPosFixedTarget = 0,
  FixedPosFollowTarget = 1,
  FollowPosFixedTarget = 2,
  FollowPosFollowTarget = 3,
  RoundPosFixedTarget = 4,
  RoundPosFollowTarget = 5,
  MovePosFixedTarget = 6,
  MovePosFollowTarget = 7,
  MovePosMoveTarget = 8,
  FixedPosSetRotation = 9,
  FollowPosMoveTarget = 10,
};

}  // namespace pasture
