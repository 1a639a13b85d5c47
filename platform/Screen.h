// The size of the picture the game draws, in pixels: the window's drawable
// area, or the offscreen target a headless renderer draws into, or a default
// full-HD screen when neither exists (headless runs and tests), so that
// layout and touch conversion work the same everywhere.
#pragma once

#include "common/Vec.h"

namespace pasture::screen {

/// Used when there is neither a window nor an offscreen target.
inline constexpr Vec2i kDefaultSize{1920, 1080};

/// Screen size in pixels: the open window's drawable size, else the offscreen
/// size, else kDefaultSize. Both parts are at least 1.
Vec2i Size();

/// The headless renderer's target size; a size with a part below 1 clears it.
void SetOffscreenSize(Vec2i size);
Vec2i OffscreenSize();

}  // namespace pasture::screen
