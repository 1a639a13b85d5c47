// The renderers the drawing benches measure with: offscreen, or in a window.
#pragma once

#include "platform/render/Render.h"
#include "platform/scene/Engine.h"
#include "platform/window/Window.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace pasture::bench {

/// Adds an offscreen render system of `_width` x `_height` to `_engine`;
/// `_onDemand` has it draw only when RenderFrame is called rather than at
/// every step. Null when this machine cannot render offscreen: the bench is
/// then skipped with the reason.
RenderSystem* AddOffscreenRender(Engine& _engine, benchmark::State& _state, int _width, int _height, bool _onDemand);

/// The same for drawing into `_window`'s context, at its drawable size; null
/// (the bench skipped) when it cannot draw there.
RenderSystem* AddWindowRender(Engine& _engine, benchmark::State& _state, const Window& _window, bool _onDemand);

/// Times one drawn frame per iteration: a first frame draws outside the
/// timing (shaders compiled, meshes uploaded, targets made), and each frame's
/// picture is read back, which waits for the drawing (llvmpipe works
/// asynchronously) and costs a copy, as a screenshot does. Returns the heap
/// allocations the timed frames made, read-backs left out.
std::uint64_t TimeDrawnFrames(benchmark::State& _state, RenderSystem& _render);

/// The process's processor time so far in seconds, every thread's (the
/// software rasteriser draws on worker threads): what frames cost whatever
/// else the machine runs, where wall time counts the waiting too.
double ProcessCpuSeconds();

}  // namespace pasture::bench
