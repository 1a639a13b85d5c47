// The in-stage screens' side of the goal: their flow enters its goal state,
// which leads to the results. The in-stage screen manager answers it once it
// exists; without one nothing follows the goal on screen.
#pragma once

namespace pasture {

class GoalScreenFlow {
 public:
  virtual ~GoalScreenFlow() = default;
  /// The shepherd reached the goal: the screens change to their goal state.
  virtual void ChangeStatusGoaled() = 0;

  /// The stage's screen flow, set when it starts and cleared when it goes.
  static inline GoalScreenFlow* Instance = nullptr;
};

}  // namespace pasture
