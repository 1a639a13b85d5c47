/*
 * Reads the process's resident memory and tells growth from settling. While unsettled, samples
 * only raise the baseline; afterwards they are measured against it, and a first visit reopens the
 * settling without lowering the baseline.
 */
#include "app/lab/MemoryWatch.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace pasture::lab {

std::int64_t MemoryWatch::ResidentBytes() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return 0;
  long long size = 0;
  long long resident = 0;
  const int read = std::fscanf(f, "%lld %lld", &size, &resident);
  std::fclose(f);
  if (read != 2) return 0;
  // The second figure in statm counts pages, hence the page size.
  return static_cast<std::int64_t>(resident) * static_cast<std::int64_t>(sysconf(_SC_PAGESIZE));
}

void MemoryWatch::FirstVisit(double _wallSeconds) {
  // A visit at 20 s moves the end from 60 to 80; the later end is kept.
  settleUntil_ = std::max(settleUntil_, _wallSeconds + kSettleSeconds);
  settled_ = false;
}

bool MemoryWatch::Sample(double _wallSeconds) {
  if (_wallSeconds < nextSample_) return false;
  nextSample_ = _wallSeconds + kSampleInterval;
  last_ = ResidentBytes();
  highest_ = std::max(highest_, last_);
  if (!settled_) {
    baseline_ = std::max(baseline_, last_);
    // The sample that ends the settling still counts towards the baseline, so checks start with
    // the next one.
    settled_ = _wallSeconds >= settleUntil_;
    checked_ = checked_ || settled_;
    return false;
  }
  growth_ = std::max(growth_, last_ - baseline_);
  // Growth of exactly 16 MiB still passes.
  if (reported_ || last_ - baseline_ <= kGrowthTolerance) return false;
  reported_ = true;
  return true;
}

Json MemoryWatch::Report() const {
  constexpr double kMiB = 1024.0 * 1024.0;
  Json j = Json::object();
  j["checked"] = checked_;
  j["settledAtSeconds"] = settleUntil_;
  j["baselineMiB"] = static_cast<double>(baseline_) / kMiB;
  j["lastMiB"] = static_cast<double>(last_) / kMiB;
  j["highestMiB"] = static_cast<double>(highest_) / kMiB;
  j["growthMiB"] = static_cast<double>(growth_) / kMiB;
  j["toleranceMiB"] = static_cast<double>(kGrowthTolerance) / kMiB;
  return j;
}

}  // namespace pasture::lab
