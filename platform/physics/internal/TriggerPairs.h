// Remembers which body pairs overlapped on the last step, so that each step's
// overlaps can be told apart into Enter, Stay and Leave. Bodies are slot indices.
#pragma once

#include "platform/physics/Physics.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace pasture::physics {

class TriggerPairs {
 public:
  void BeginStep() { current_.clear(); }

  /// Room for this many pairs in a step, so that steps allocate nothing.
  void Reserve(std::size_t pairs) {
    previous_.reserve(pairs);
    current_.reserve(pairs);
  }

  /// Order-independent; adding a pair twice in a step is harmless.
  void Add(std::uint32_t a, std::uint32_t b) {
    current_.push_back(a < b ? Key(a, b) : Key(b, a));
  }

  /// Compares this step's pairs with the last step's, calls
  /// `report(phase, lowerIndex, higherIndex)` for each pair in index order,
  /// and keeps this step's pairs for next time.
  template <class Report>
  void EndStep(Report&& report) {
    std::sort(current_.begin(), current_.end());
    current_.erase(std::unique(current_.begin(), current_.end()), current_.end());
    std::size_t p = 0;
    std::size_t c = 0;
    while (p < previous_.size() || c < current_.size()) {
      if (c == current_.size() || (p < previous_.size() && previous_[p] < current_[c])) {
        Emit(report, TriggerPhase::Leave, previous_[p++]);
      } else if (p == previous_.size() || current_[c] < previous_[p]) {
        Emit(report, TriggerPhase::Enter, current_[c++]);
      } else {
        Emit(report, TriggerPhase::Stay, current_[c++]);
        ++p;
      }
    }
    previous_.swap(current_);
  }

  /// Drops every remembered pair of `body`, so none of them reports a Leave.
  void Forget(std::uint32_t body) {
    std::erase_if(previous_, [body](std::uint64_t key) {
      return static_cast<std::uint32_t>(key >> 32) == body ||
             static_cast<std::uint32_t>(key) == body;
    });
  }

 private:
  static std::uint64_t Key(std::uint32_t low, std::uint32_t high) {
    return (static_cast<std::uint64_t>(low) << 32) | high;
  }
  template <class Report>
  static void Emit(Report& report, TriggerPhase phase, std::uint64_t key) {
    report(phase, static_cast<std::uint32_t>(key >> 32), static_cast<std::uint32_t>(key));
  }

  std::vector<std::uint64_t> previous_;
  std::vector<std::uint64_t> current_;
};

}  // namespace pasture::physics
