// The offscreen renderer the drawing benches measure with.
#pragma once

#include "platform/render/Render.h"
#include "platform/scene/Engine.h"

#include <benchmark/benchmark.h>

namespace pasture::bench {

/// Adds an offscreen render system of `_width` x `_height` to `_engine`;
/// `_onDemand` has it draw only when RenderFrame is called rather than at
/// every step. Null when this machine cannot render offscreen: the bench is
/// then skipped with the reason.
RenderSystem* AddOffscreenRender(Engine& _engine, benchmark::State& _state, int _width, int _height, bool _onDemand);

}  // namespace pasture::bench
