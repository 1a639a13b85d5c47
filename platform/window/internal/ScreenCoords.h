// Window-system positions to the game's screen pixels (bottom-left origin,
// y up, drawable pixels; see platform/window/Input.h). Kept apart from the window
// library so that the conversion is tested without a display.
#pragma once

#include "common/Vec.h"

namespace pasture::window_detail {

/// A mouse position, whole window units counted from the top-left corner, to
/// the centre of the pixels it covers. `windowSize` is in window units and
/// `drawableSize` in pixels; they differ on screens that scale.
inline Vec2 PixelFromWindowPoint(int x, int y, Vec2i windowSize, Vec2i drawableSize) {
  if (windowSize.x <= 0 || windowSize.y <= 0) return {0.0f, 0.0f};
  const float sx = static_cast<float>(drawableSize.x) / static_cast<float>(windowSize.x);
  const float sy = static_cast<float>(drawableSize.y) / static_cast<float>(windowSize.y);
  return {(static_cast<float>(x) + 0.5f) * sx, (static_cast<float>(windowSize.y - y) - 0.5f) * sy};
}

/// A finger position, 0..1 across the window from the top-left corner.
inline Vec2 PixelFromNormalized(float x, float y, Vec2i drawableSize) {
  return {x * static_cast<float>(drawableSize.x), (1.0f - y) * static_cast<float>(drawableSize.y)};
}

}  // namespace pasture::window_detail
