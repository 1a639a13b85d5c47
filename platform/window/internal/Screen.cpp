// Which size the picture has: the window's, the renderer's, or the default.
#include "platform/window/Screen.h"

#include "platform/render/Render.h"
#include "platform/window/Window.h"

namespace pasture::screen {

Vec2i Size() {
  if (const Window* window = Window::Current()) {
    const Vec2i size = window->DrawableSize();
    if (size.x > 0 && size.y > 0) return size;
  }
  if (const RenderSystem* render = RenderSystem::Current()) {
    const Vec2i size = render->ScreenSize();
    if (size.x > 0 && size.y > 0) return size;
  }
  return kDefaultSize;
}

}  // namespace pasture::screen
