/*
 * Sets up a renderer inside an engine for a bench, then measures its frames by wall time, heap
 * allocations or processor time. When a renderer cannot be made, the bench is marked skipped and
 * the caller gets null, so it must check before drawing.
 */
#include "OffscreenRender.h"

#include "AllocationCounter.h"

#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>

namespace pasture::bench {

RenderSystem* AddOffscreenRender(Engine& _engine, benchmark::State& _state, int _width, int _height, bool _onDemand) {
  std::string why;
  auto renderer = RenderSystem::CreateOffscreen(_width, _height, &why);
  if (!renderer) {
    _state.SkipWithError(("no offscreen rendering: " + why).c_str());
    return nullptr;
  }
  if (_onDemand) renderer->SetRenderEveryFrame(false);
  // The renderer is moved into the engine, so the returned pointer is only borrowed.
  return static_cast<RenderSystem*>(_engine.AddSystem(std::move(renderer)));
}

RenderSystem* AddWindowRender(Engine& _engine, benchmark::State& _state, const Window& _window, bool _onDemand) {
  std::string why;
  // The window gives only its size here; its context must already be current.
  const Vec2i size = _window.DrawableSize();
  auto renderer = RenderSystem::UseCurrentContext(size.x, size.y, &why);
  if (!renderer) {
    _state.SkipWithError(("no rendering: " + why).c_str());
    return nullptr;
  }
  if (_onDemand) renderer->SetRenderEveryFrame(false);
  return static_cast<RenderSystem*>(_engine.AddSystem(std::move(renderer)));
}

std::uint64_t TimeDrawnFrames(benchmark::State& _state, RenderSystem& _render) {
  std::vector<std::uint8_t> pixels;
  int w = 0;
  int h = 0;
  _render.RenderFrame();
  _render.ReadPixels(pixels, w, h);
  std::uint64_t allocations = 0;
  for (auto _ : _state) {
    // The count brackets RenderFrame alone, while the read-back below still falls inside the timed
    // iteration.
    const std::uint64_t before = AllocationCount();
    _render.RenderFrame();
    allocations += AllocationCount() - before;
    _render.ReadPixels(pixels, w, h);
  }
  // A total over all iterations, not a per-frame figure.
  return allocations;
}

double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  return seconds(u.ru_utime) + seconds(u.ru_stime);
}

}  // namespace pasture::bench
