// How many of a frame's draw calls the flock takes.
#pragma once

#include "platform/render/Render.h"
#include "platform/scene/Engine.h"

namespace pasture::bench {

/// The draw calls of the sheep (camera and shadow passes alike): the frame
/// drawn as it stands, less the same frame drawn again with every renderer
/// on the sheep's layer switched off (and back on afterwards). Drawn outside
/// any timing: it costs two frames.
int SheepDrawCalls(Engine& _engine, RenderSystem& _render);

}  // namespace pasture::bench
