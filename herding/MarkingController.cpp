// The marker pulse, timed by the clock's total elapsed time.
#include "herding/MarkingController.h"

#include "core/SystemManager.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"

#include <algorithm>
#include <cmath>

namespace pasture {

PASTURE_REGISTER_COMPONENT(MarkingController);

void MarkingController::Fields(FieldVisitor& v) {
  v("animationLoopTime", animationLoopTime);
  v("effect0", effect0);
}

float MarkingController::ScaleAt(float _elapsed) const {
  if (!(animationLoopTime > 0.0f)) return 1.0f;
  return std::max(std::fmod(_elapsed, animationLoopTime) / animationLoopTime, kMinScale);
}

void MarkingController::Update() {
  Object* pulse = effect0.Get();
  if (pulse == nullptr) return;
  // Without a clock (tools) the engine's own time serves.
  const float elapsed = SystemManager::Instance != nullptr ? SystemManager::Instance->TotalElapsedTime()
                                                           : static_cast<float>(Engine::Current().Time());
  const float k = ScaleAt(elapsed);
  pulse->SetLocalScale({k, k, k});
}

}  // namespace pasture
