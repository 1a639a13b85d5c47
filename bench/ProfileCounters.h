// The frame profile's split as benchmark counters: each system's mean cost
// per frame in ms ("ms:physics", "ms:render_collection"...), as
// `pasture-lab run --profile` reports it.
#pragma once

#include "platform/scene/FrameProfile.h"

#include <benchmark/benchmark.h>

namespace pasture::bench {

/// Adds a counter per slot that cost anything over the frames measured, and
/// the profile's own switches per frame (see ProfileSwitch for their cost).
void ReportProfile(benchmark::State& state, const FrameProfile& profile);

}  // namespace pasture::bench
