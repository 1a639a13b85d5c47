// A door moves through the same three phases as a bridge, with the same
// values, and shares their advance (GimmickMotion.h); one definition keeps
// them from drifting apart.
#pragma once

#include "herding/BridgeStatus.h"

namespace pasture {

using DoorStatus = BridgeStatus;

}  // namespace pasture
