#include "herding/RouteWalker.h"

#include "core/SystemManager.h"
#include "platform/ComponentRegistry.h"

namespace pasture {

PASTURE_REGISTER_COMPONENT(RouteWalker);

void RouteWalker::Fields(FieldVisitor& v) {
  ObjectController::Fields(v);
  v("route", route);
  v("visible", visible);
  v("useNavMesh", useNavMesh);
}

void RouteWalker::Start() {
  SetUpObject();
  for (const Ref<PathController>& point : route) {
    if (point) pathManager->AddPath(*point, visible, useNavMesh);
  }
}

void RouteWalker::Update() {
  if (SystemManager::Instance != nullptr && SystemManager::Instance->pauseIngame) return;
  movingVector = vec::Zero;
  if (needRecalcPath) {
    needRecalcPath = false;
    RecalcPath();
  }
  GetCurrentPath(false, true);
  if (currentPath != nullptr) {
    UpdateMoving();
  } else {
    UpdateStaying();
  }
}

}  // namespace pasture
