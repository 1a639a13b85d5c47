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

}  // namespace pasture::bench
