#include "OffscreenRender.h"

#include <string>
#include <utility>

namespace pasture::bench {

RenderSystem* AddOffscreenRender(Engine& _engine, benchmark::State& _state, int _width, int _height, bool _onDemand) {
  std::string why;
  auto renderer = RenderSystem::CreateOffscreen(_width, _height, &why);
  if (!renderer) {
    _state.SkipWithError(("no offscreen rendering: " + why).c_str());
    return nullptr;
  }
  if (_onDemand) renderer->SetRenderEveryFrame(false);
  return static_cast<RenderSystem*>(_engine.AddSystem(std::move(renderer)));
}

RenderSystem* AddWindowRender(Engine& _engine, benchmark::State& _state, const Window& _window, bool _onDemand) {
  std::string why;
  const Vec2i size = _window.DrawableSize();
  auto renderer = RenderSystem::UseCurrentContext(size.x, size.y, &why);
  if (!renderer) {
    _state.SkipWithError(("no rendering: " + why).c_str());
    return nullptr;
  }
  if (_onDemand) renderer->SetRenderEveryFrame(false);
  return static_cast<RenderSystem*>(_engine.AddSystem(std::move(renderer)));
}

}  // namespace pasture::bench
