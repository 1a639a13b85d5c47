// The command queue over one reserved array: taken commands leave a gap at
// the front that is closed only when the array would otherwise grow.
#include "camera/CameraCommandQueue.h"

namespace pasture {

CameraCommand& AsCameraCommand(CameraCommandSlot& _slot) {
  return std::visit([](auto& _command) -> CameraCommand& { return _command; }, _slot);
}

const CameraCommand& AsCameraCommand(const CameraCommandSlot& _slot) {
  return std::visit([](const auto& _command) -> const CameraCommand& { return _command; }, _slot);
}

void CameraCommandQueue::Enqueue(const CameraCommandSlot& _command) {
  if (slots_.size() == slots_.capacity() && head_ > 0) {
    slots_.erase(slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
  }
  slots_.push_back(_command);
}

bool CameraCommandQueue::Dequeue(CameraCommandSlot& _command) {
  if (Empty()) return false;
  _command = slots_[head_];
  ++head_;
  if (Empty()) Clear();
  return true;
}

void CameraCommandQueue::Clear() {
  slots_.clear();
  head_ = 0;
}

}  // namespace pasture
