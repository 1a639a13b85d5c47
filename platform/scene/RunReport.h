// What a headless run reports. Game systems that own a figure of the run's
// summary (the goal, the sheep counts) implement RunReporter; pasture-lab asks
// every live reporter to fill in its part when the run ends. A system that
// decides the stage is over (the results are due) says so here, and the run
// stops at the end of that frame.
#pragma once

#include "platform/files/Json.h"

namespace pasture {

class RunReporter {
 public:
  virtual ~RunReporter() = default;
  /// Writes this system's figures into the summary (keys already present
  /// with null values may be overwritten).
  virtual void Report(Json& summary) const = 0;
};

namespace run {

/// The stage's results are due: a headless run without --seconds ends here.
void SignalResultsDue();
bool ResultsDue();
/// Forgets the signal (a new run).
void Reset();

}  // namespace run
}  // namespace pasture
