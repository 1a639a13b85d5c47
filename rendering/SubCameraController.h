// On the water's reflection camera: a view through a mirror matrix reverses
// the winding of every triangle, so back-face culling is inverted while this
// camera draws and put back as soon as it has drawn.
#pragma once

#include "platform/render/Camera.h"
#include "platform/render/Render.h"
#include "platform/scene/Component.h"

namespace pasture {

class SubCameraController : public Component, public CameraRenderListener {
  PASTURE_COMPONENT(SubCameraController)

 public:
  void OnCameraRendering(Camera& _camera) override;
  void OnCameraRendered(Camera& _camera) override;

 private:
  bool IsOurs(const Camera& _camera) const;
};

}  // namespace pasture
