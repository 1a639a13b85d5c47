// The sheep counter's side of the goal: the count it shows is the stage's
// result. The in-stage sheep counter answers it once it exists; without one
// the goal counts the flock itself.
#pragma once

namespace pasture {

class SheepCounterSource {
 public:
  virtual ~SheepCounterSource() = default;
  /// Fixes the final count (the shown count plus the one still pending) and
  /// returns it.
  virtual int FixFinalSheepAmount() = 0;

  /// The stage's sheep counter, set when it starts and cleared when it goes.
  static inline SheepCounterSource* Instance = nullptr;
};

}  // namespace pasture
