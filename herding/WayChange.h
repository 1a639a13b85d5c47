// What a gimmick does when it changes where actors can walk: every dog and
// every member of the flock (the shepherd included) plans its queued points
// again on their next move.
#pragma once

namespace pasture {

/// Sets needRecalcPath on every live dog and flock member.
void FlagEveryoneToReplan();

}  // namespace pasture
