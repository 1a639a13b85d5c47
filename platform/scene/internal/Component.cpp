#include "platform/scene/Component.h"

#include "platform/scene/Object.h"
#include "platform/scene/internal/EngineInternals.h"

namespace pasture {

Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (object_ == nullptr || destroyed_) return;
  if (enabled) {
    if (object_->ActiveInHierarchy()) EngineInternals::WakeComponent(*object_->engine_, this);
  } else if (onEnableCalled_) {
    onEnableCalled_ = false;
    OnDisable();
  }
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !destroyed_ && object_ != nullptr && object_->ActiveInHierarchy();
}

void Component::StartRoutine(Routine routine) {
  if (routine.Done() || destroyed_) return;
  // A routine counts its frames from the frame it was started in.
  const Engine* engine = object_ != nullptr ? object_->engine_ : EngineInternals::Live();
  routines_.push_back({std::move(routine), engine != nullptr ? EngineInternals::FrameCount(*engine) : 0});
}

void Component::StopAllRoutines() {
  // A routine may stop its own owner's routines while it runs; its frame must
  // live until it suspends, so the clearing waits for the end of the pass.
  if (resumingRoutines_) {
    stopRequested_ = true;
    return;
  }
  routines_.clear();
}

void Component::ResumeRoutines() {
  const float dt = EngineInternals::DeltaTime(*object_->engine_);
  const std::uint64_t frame = EngineInternals::FrameCount(*object_->engine_);
  // Routines started during this pass wait for the next frame: only the ones
  // present now are stepped. A routine may start another, so index, not iterate.
  resumingRoutines_ = true;
  const std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n && !stopRequested_; ++i) {
    // A routine started during this frame (in an Update, say) has had its
    // step for this frame already.
    if (routines_[i].startFrame == frame) continue;
    routines_[i].routine.Step(dt);
  }
  resumingRoutines_ = false;
  if (stopRequested_) {
    stopRequested_ = false;
    routines_.clear();
    return;
  }
  std::erase_if(routines_, [](const RunningRoutine& r) { return r.routine.Done(); });
}

void Component::DestroyObject() {
  if (object_ != nullptr) object_->Destroy();
}

bool CallMethod(Component& component, std::string_view method, const MethodArgument& argument) {
  MethodCaller caller(&component, method, &argument);
  component.Methods(caller);
  return caller.Called();
}

Vec3 Component::Position() const { return object_->Position(); }
void Component::SetPosition(Vec3 world) { object_->SetPosition(world); }
Quat Component::Rotation() const { return object_->Rotation(); }
void Component::SetRotation(const Quat& world) { object_->SetRotation(world); }

}  // namespace pasture
