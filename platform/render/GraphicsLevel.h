// A graphics level forced from outside the game (pasture-lab shot --level L).
// The frame clock takes it in place of the scene's and the saved value when
// present, so that tools can render a scene as a given level would.
#pragma once

#include <optional>

namespace pasture::graphics {

/// Levels run from 0 (richest) to 4 (cheapest); other values are kept as given
/// and left for the reader to judge.
void SetLevelOverride(int level);
void ClearLevelOverride();
std::optional<int> LevelOverride();

}  // namespace pasture::graphics
