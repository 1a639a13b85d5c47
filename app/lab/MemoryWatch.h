// The soak's eye on the process's resident memory: sampled once a second of
// wall time; the highest sample of the first minute, when the scenes, fonts,
// sounds and pools have been loaded once and the allocator has found its
// size, is the baseline, and no later sample may stand more than the
// tolerance above it. A development aid: the game never runs it.
#pragma once

#include "platform/files/Json.h"

#include <cstdint>

namespace pasture::lab {

class MemoryWatch {
 public:
  /// Wall time before the baseline is fixed. [Units: s]
  static constexpr double kSettleSeconds = 60.0;
  /// Wall time between samples. [Units: s]
  static constexpr double kSampleInterval = 1.0;
  /// How far a later sample may stand above the baseline: a stage reload
  /// rebuilds its navigation mesh, pools and draw lists, and the allocator
  /// may place them a little differently each time. [Units: bytes]
  static constexpr std::int64_t kGrowthTolerance = std::int64_t{32} << 20;

  /// The resident memory now, 0 when it cannot be read. [Units: bytes]
  static std::int64_t ResidentBytes();

  /// Samples when a sample is due. True once, at the first sample above the
  /// tolerance.
  bool Sample(double _wallSeconds);
  /// Whether the baseline was fixed (the run lasted past the first minute).
  bool Checked() const { return settled_; }
  /// The figures in MiB: baseline, last, highest, largest growth, tolerance.
  Json Report() const;

 private:
  double nextSample_ = 0.0;
  bool settled_ = false;
  bool reported_ = false;
  std::int64_t baseline_ = 0;
  std::int64_t last_ = 0;
  std::int64_t highest_ = 0;
  std::int64_t growth_ = 0;
};

}  // namespace pasture::lab
