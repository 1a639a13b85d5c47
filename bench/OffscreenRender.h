// The renderers the drawing benches measure with: offscreen, or in a window.
#pragma once

#include "platform/render/Render.h"
#include "platform/scene/Engine.h"
#include "platform/window/Window.h"

#include <benchmark/benchmark.h>

namespace pasture::bench {

/// Adds an offscreen render system of `_width` x `_height` to `_engine`;
/// `_onDemand` has it draw only when RenderFrame is called rather than at
/// every step. Null when this machine cannot render offscreen: the bench is
/// then skipped with the reason.
RenderSystem* AddOffscreenRender(Engine& _engine, benchmark::State& _state, int _width, int _height, bool _onDemand);

/// The same for drawing into `_window`'s context, at its drawable size; null
/// (the bench skipped) when it cannot draw there.
RenderSystem* AddWindowRender(Engine& _engine, benchmark::State& _state, const Window& _window, bool _onDemand);

}  // namespace pasture::bench
