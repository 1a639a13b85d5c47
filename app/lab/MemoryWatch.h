// The soak's eye on the process's resident memory: sampled once a second of
// wall time. The highest sample of the first minute, and of the minute after
// each scene's first visit (its meshes, navigation, pools, textures and the
// texts it shows are loaded once and the allocator finds its size), is the
// baseline; after that no sample may stand more than the tolerance above it.
// Growth shows up on repeat visits, where nothing new should stay. A
// development aid: the game never runs it.
#pragma once

#include "platform/files/Json.h"

#include <cstdint>

namespace pasture::lab {

class MemoryWatch {
 public:
  /// Wall time from the start, and from a scene's first visit, before the
  /// baseline is fixed. [Units: s]
  static constexpr double kSettleSeconds = 60.0;
  /// Wall time between samples. [Units: s]
  static constexpr double kSampleInterval = 1.0;
  /// How far a later sample may stand above the baseline: a stage reload
  /// rebuilds its navigation mesh, pools and draw lists, and the allocator
  /// may place them a little differently each time (some 3 MiB over half an
  /// hour of Stage01 and its menu). [Units: bytes]
  static constexpr std::int64_t kGrowthTolerance = std::int64_t{16} << 20;

  /// The resident memory now, 0 when it cannot be read. [Units: bytes]
  static std::int64_t ResidentBytes();

  /// A scene was entered for the first time: the baseline settles again.
  void FirstVisit(double _wallSeconds);
  /// Samples when a sample is due. True once, at the first sample above the
  /// tolerance.
  bool Sample(double _wallSeconds);
  /// Whether the memory was ever checked (the run lasted a minute past its
  /// start and its last first visit).
  bool Checked() const { return checked_; }
  /// The figures in MiB: baseline, last, highest, largest growth, tolerance.
  Json Report() const;

 private:
  double nextSample_ = 0.0;
  double settleUntil_ = kSettleSeconds;
  bool settled_ = false;
  bool checked_ = false;
  bool reported_ = false;
  std::int64_t baseline_ = 0;
  std::int64_t last_ = 0;
  std::int64_t highest_ = 0;
  std::int64_t growth_ = 0;
};

}  // namespace pasture::lab
