// The size of the picture the game draws, in pixels: the window's drawable
// area, or the render system's final image (an offscreen target when
// headless), or a default full-HD screen when neither exists (headless runs
// and tests without a renderer), so that layout and touch conversion work the
// same everywhere.
#pragma once

#include "common/Vec.h"

namespace pasture::screen {

/// Used when there is neither a window nor a render system.
inline constexpr Vec2i kDefaultSize{1920, 1080};

/// Screen size in pixels: the open window's drawable size, else the current
/// render system's screen size, else kDefaultSize. Both parts are at least 1.
Vec2i Size();

}  // namespace pasture::screen
