// The opaque scene's depth, copied for the water: a command list that a camera
// runs after its opaque objects and the sky, before anything transparent, so
// the water (drawn transparent) reads what lies under it and never itself.
// The post-processing installs it on the 3D camera once it is handed a
// target; a stage without post-processing has the water install it itself.
#pragma once

#include "platform/render/Camera.h"
#include "platform/render/Render.h"

#include <memory>

namespace pasture {

class DepthCopy {
 public:
  /// Makes `_camera` copy its depth into `_target` (a one-channel float
  /// target of the camera's size) every time it draws. Returns the command
  /// list so its owner can take it off again; null without a camera or target.
  static std::shared_ptr<CommandBuffer> Install(Camera* _camera, const RenderTexturePtr& _target);
  /// When in the camera's drawing the copy runs.
  static constexpr CameraEvent kEvent = CameraEvent::AfterSky;
};

}  // namespace pasture
