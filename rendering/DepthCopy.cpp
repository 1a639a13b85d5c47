/*
 * Builds a command list with a single depth copy, hooks it to the camera at kEvent and returns
 * that same list.
 */
#include "rendering/DepthCopy.h"

namespace pasture {

std::shared_ptr<CommandBuffer> DepthCopy::Install(Camera* _camera, const RenderTexturePtr& _target) {
  if (_camera == nullptr || !_target) return nullptr;
  auto buffer = std::make_shared<CommandBuffer>();
  buffer->name = "Copy Opaque Depth";
  buffer->CopyCameraDepth(_target);
  _camera->AddCommandBuffer(kEvent, buffer);
  return buffer;
}

}  // namespace pasture
