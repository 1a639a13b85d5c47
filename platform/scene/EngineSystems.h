// The game's standard frame systems. The engine itself knows none of them:
// whoever makes an engine adds the systems it needs, so that a test of the
// scene graph runs without a physics world or an audio device, and the
// programs add drawing and the interface after these.
#pragma once

namespace pasture {

class Engine;

/// Adds physics, navigation and audio, in the order their frame work runs.
void AddStandardSystems(Engine& engine);

}  // namespace pasture
