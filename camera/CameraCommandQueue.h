// The camera sequencer's commands waiting to run, first in first out. The
// commands are held by value in storage reserved up front, so that queueing
// a trigger volume's shots during a running stage allocates nothing as long
// as the queue stays within its budget; a longer list still queues whole
// (the storage grows) rather than losing shots.
#pragma once

#include "camera/CameraSetCommand.h"
#include "camera/CameraTransitionCommand.h"

#include <cstddef>
#include <variant>
#include <vector>

namespace pasture {

/// One queued command of either kind.
using CameraCommandSlot = std::variant<CameraSetCommand, CameraTransitionCommand>;

/// The command inside a slot, whichever its kind.
CameraCommand& AsCameraCommand(CameraCommandSlot& _slot);
const CameraCommand& AsCameraCommand(const CameraCommandSlot& _slot);

class CameraCommandQueue {
 public:
  /// Commands held without allocating: more shots than any volume of the
  /// game queues at once, plus the scene's start list.
  static constexpr std::size_t kCommandBudget = 32;

  CameraCommandQueue() { slots_.reserve(kCommandBudget); }

  void Enqueue(const CameraCommandSlot& _command);
  /// Takes the first command; false when the queue is empty.
  bool Dequeue(CameraCommandSlot& _command);
  void Clear();

  bool Empty() const { return head_ == slots_.size(); }
  std::size_t Count() const { return slots_.size() - head_; }
  /// The waiting command `_index` places from the front.
  const CameraCommand& At(std::size_t _index) const { return AsCameraCommand(slots_[head_ + _index]); }
  const CameraCommandSlot& SlotAt(std::size_t _index) const { return slots_[head_ + _index]; }

 private:
  std::vector<CameraCommandSlot> slots_;
  std::size_t head_ = 0;  // slots before it have been taken
};

}  // namespace pasture
