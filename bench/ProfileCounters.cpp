/*
 * Steps an engine inside the benchmark loop, then turns its frame profile into counters once the
 * loop is over. Nothing here switches the profile on, so a caller who wants the split enables it
 * before timing.
 */
#include "ProfileCounters.h"

#include "AllocationCounter.h"

#include "platform/scene/Engine.h"

#include <cstdint>
#include <string>

namespace pasture::bench {

void ReportProfile(benchmark::State& state, const FrameProfile& profile) {
  if (profile.Frames() == 0) return;
  state.counters["profileSwitches"] = profile.SwitchesPerFrame();
  for (int i = 0; i < FrameProfile::SlotCount(); ++i) {
    const ProfileSlot slot{static_cast<std::uint8_t>(i)};
    const double ms = profile.Of(slot).meanMs;
    if (ms <= 0.0) continue;
    std::string name = "ms:" + std::string(FrameProfile::Name(slot));
    for (char& c : name) {
      if (c == ' ') c = '_';
    }
    state.counters[name] = ms;
  }
}

void TimeEngineSteps(benchmark::State& state, Engine& engine, float dt) {
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    // Counted around the step alone, so allocations made between iterations are left out;
    // kAvgIterations later divides the sum by the iterations.
    const std::uint64_t before = AllocationCount();
    engine.Step(dt);
    allocations += AllocationCount() - before;
  }
  state.counters["allocsPerFrame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  ReportProfile(state, engine.Profile());
}

}  // namespace pasture::bench
