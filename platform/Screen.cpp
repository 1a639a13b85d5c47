// Which size the picture has: the window's, the offscreen target's, or the default.
#include "platform/Screen.h"

#include "platform/Window.h"

namespace pasture::screen {
namespace {
Vec2i g_offscreen{0, 0};
}

Vec2i Size() {
  if (const Window* window = Window::Current()) {
    const Vec2i size = window->DrawableSize();
    if (size.x > 0 && size.y > 0) return size;
  }
  if (g_offscreen.x > 0 && g_offscreen.y > 0) return g_offscreen;
  return kDefaultSize;
}

void SetOffscreenSize(Vec2i size) { g_offscreen = (size.x > 0 && size.y > 0) ? size : Vec2i{0, 0}; }

Vec2i OffscreenSize() { return g_offscreen; }

}  // namespace pasture::screen
