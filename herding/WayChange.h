// What a gimmick does when it changes where actors can walk: every dog,
// every member of the flock (the shepherd included) and every enemy plans
// its queued points again on its next move.
#pragma once

namespace pasture {

/// Sets needRecalcPath on every live dog, flock member and enemy.
void FlagEveryoneToReplan();

}  // namespace pasture
