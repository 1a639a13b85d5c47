// What the particle files share and no one else needs.
#pragma once

#include "platform/render/Material.h"
#include "platform/particles/ParticleSystem.h"

namespace pasture::particles {

/// The shared material for a sprite drawn with a blend in a queue; screen
/// materials draw in the overlay without depth. `depthPull` as the emitter's.
/// Made on first use.
MaterialPtr MaterialFor(Sprite sprite, Blend blend, int queue, bool screen, float depthPull);

}  // namespace pasture::particles
