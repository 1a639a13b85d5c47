#include "ProfileCounters.h"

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

}  // namespace pasture::bench
