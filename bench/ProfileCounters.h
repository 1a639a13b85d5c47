// The frame profile's split as benchmark counters: each system's mean cost
// per frame in ms ("ms:physics", "ms:render_collection"...), as
// `pasture-lab run --profile` reports it.
#pragma once

#include "platform/scene/FrameProfile.h"

#include <benchmark/benchmark.h>

namespace pasture {
class Engine;
}

namespace pasture::bench {

/// Adds a counter per slot that cost anything over the frames measured, and
/// the profile's own switches per frame (see ProfileSwitch for their cost).
void ReportProfile(benchmark::State& state, const FrameProfile& profile);

/// Times one engine frame of `dt` per iteration, then reports the heap
/// allocations per frame ("allocsPerFrame") and the profile's split.
void TimeEngineSteps(benchmark::State& state, Engine& engine, float dt);

}  // namespace pasture::bench
