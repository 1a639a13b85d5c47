/*
 * Both callbacks compare the drawing camera's object with this component's own, so other cameras
 * leave the culling switch alone; afterwards it is set to false, not to a saved value.
 */
#include "rendering/SubCameraController.h"

#include "platform/scene/ComponentRegistry.h"

namespace pasture {

PASTURE_REGISTER_COMPONENT(SubCameraController);

bool SubCameraController::IsOurs(const Camera& _camera) const { return &_camera.GetObject() == &GetObject(); }

void SubCameraController::OnCameraRendering(Camera& _camera) {
  if (IsOurs(_camera)) render::SetInvertCulling(true);
}

void SubCameraController::OnCameraRendered(Camera& _camera) {
  if (IsOurs(_camera)) render::SetInvertCulling(false);
}

}  // namespace pasture
