// What the frame profile costs: one switch between two slots (a clock
// reading), as the engine makes one around each frame call of a component
// of another family than the one before.
#include "platform/scene/FrameProfile.h"

#include <benchmark/benchmark.h>

namespace pasture {
namespace {

void ProfileSwitch(benchmark::State& state) {
  FrameProfile profile;
  profile.SetEnabled(true);
  const ProfileSlot a = FrameProfile::Register("bench: a");
  const ProfileSlot b = FrameProfile::Register("bench: b");
  profile.BeginFrame();
  for (auto _ : state) {
    profile.Switch(a);
    profile.Switch(b);
  }
  profile.EndFrame();
  benchmark::DoNotOptimize(profile.Frame().meanMs);
  state.SetItemsProcessed(2 * state.iterations());
}

BENCHMARK(ProfileSwitch);

}  // namespace
}  // namespace pasture
