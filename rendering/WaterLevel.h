// The water's share of the graphics level: levels 2 to 4 halve the
// reflection's height and the wave grid. The clock's level is the saved one
// when there is a save (or the one a tool forces), else the scene's.
#pragma once

#include "core/SystemManager.h"

namespace pasture::water_level {

inline int Current() { return SystemManager::Instance != nullptr ? SystemManager::Instance->graphicLevel : 0; }
inline bool Reduced() { return Current() > 1; }

}  // namespace pasture::water_level
