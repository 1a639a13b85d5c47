// A unit of work that the camera sequencer runs from its queue: it acts once
// per frame while it is the acting command, and can be copied as a whole.
#pragma once

#include <memory>

namespace pasture {

class ICommand {
 public:
  virtual ~ICommand() = default;
  /// One frame's work.
  virtual void Execute() = 0;
  /// A copy of this command in its present state.
  virtual std::unique_ptr<ICommand> Clone() const = 0;
};

}  // namespace pasture
