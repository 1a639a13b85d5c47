// A camera's drawing into its target: the clear, the opaque candidates, the
// sky, the transparent candidates, and the command buffers recorded for the
// points between them.
#include "platform/render/internal/FrameState.h"

#include "platform/scene/Engine.h"

#include <algorithm>

namespace pasture {

// Recording only stores the command, and the shared pointers in it keep the resources alive while
// it is held; the device is first touched when RunCommands replays the list.
void CommandBuffer::Blit(TexturePtr source, RenderTexturePtr dest, MaterialPtr material, int pass) {
  Command c;
  c.kind = Kind::Blit;
  c.source = std::move(source);
  c.dest = std::move(dest);
  c.material = std::move(material);
  c.pass = pass;
  commands_.push_back(std::move(c));
}

void CommandBuffer::CopyCameraDepth(RenderTexturePtr dest) {
  Command c;
  c.kind = Kind::CopyDepth;
  c.dest = std::move(dest);
  commands_.push_back(std::move(c));
}

void CommandBuffer::ClearTarget(bool color, bool depth, Rgba value) {
  Command c;
  c.kind = Kind::Clear;
  c.color = color;
  c.depth = depth;
  c.value = value;
  commands_.push_back(std::move(c));
}

void CommandBuffer::DrawMesh(std::shared_ptr<const Mesh> mesh, const Mat4& transform, MaterialPtr material,
                             int subMesh, int pass) {
  Command c;
  c.kind = Kind::DrawMesh;
  c.mesh = std::move(mesh);
  c.transform = transform;
  c.material = std::move(material);
  c.subMesh = subMesh;
  c.pass = pass;
  commands_.push_back(std::move(c));
}

namespace render {
namespace {

void Submit(Device& dev, const Candidate& c) { dev.Draw(c.Item()); }

// Buffers run in the order the camera returns them, and commands in the order they were recorded.
// `color` is the camera's own colour target, null when it has none.
void RunCommands(Device& dev, const Camera& cam, CameraEvent when, const RenderTexture* color) {
  for (const auto& buffer : cam.CommandBuffers(when)) {
    for (const CommandBuffer::Command& c : buffer->Commands()) {
      switch (c.kind) {
        case CommandBuffer::Kind::Blit:
          // A blit recorded without a destination lands in the camera's colour target.
          dev.Blit(c.source.get(), c.dest ? c.dest.get() : color, c.material.get(), c.pass);
          break;
        case CommandBuffer::Kind::CopyDepth:
          if (c.dest) dev.CopyDepth(*c.dest);
          break;
        case CommandBuffer::Kind::Clear: dev.Clear(c.color, c.depth, c.value); break;
        case CommandBuffer::Kind::DrawMesh:
          if (c.mesh && c.material) {
            DrawItem item;
            item.mesh = c.mesh.get();
            // A negative sub-mesh counts as 0; cast directly, -1 would become a huge index.
            item.range = c.mesh->GetSubMesh(static_cast<std::size_t>(std::max(c.subMesh, 0)));
            item.material = c.material.get();
            item.pass = c.pass;
            item.model = c.transform;
            dev.Draw(item);
          }
          break;
      }
    }
  }
}

void BindAndClear(Device& dev, const Camera& cam, Vec2i screen) {
  const RenderTexture* color = cam.TargetTexture().get();
  const RenderTexture* depth = cam.TargetDepth().get();
  // The size comes from the colour target, else the depth target, else the screen, so a camera
  // with only a depth target still gets a matching viewport.
  const float tw =
      static_cast<float>(color != nullptr ? color->Width() : (depth != nullptr ? depth->Width() : screen.x));
  const float th =
      static_cast<float>(color != nullptr ? color->Height() : (depth != nullptr ? depth->Height() : screen.y));
  // The camera's rect is in fractions of the target: x 0.5 and width 0.5 on a target 1920 wide
  // give a viewport from 960, 960 wide. Width and height never fall below one pixel.
  const Vec4 viewport(cam.rect.x * tw, cam.rect.y * th, std::max(1.0f, cam.rect.z * tw),
                      std::max(1.0f, cam.rect.w * th));
  dev.SetTarget(color, depth, viewport);
  switch (cam.clearFlags) {
    // Skybox clears colour too, so the background colour shows when DrawCamera finds no settings
    // or no sky material.
    case CameraClear::Skybox:
    case CameraClear::SolidColor: dev.Clear(true, true, cam.backgroundColor); break;
    case CameraClear::Depth: dev.Clear(false, true, cam.backgroundColor); break;
    case CameraClear::Nothing: break;
  }
}

}  // namespace

// Draws the lists CollectCandidates left in `f`. They hold one camera's view at a time, so they
// must be collected for this camera before the call.
void DrawCamera(Device& dev, const FrameState& f, const Camera& camera, const CameraView& v, const LightParams& light,
                RenderSettings* settings, bool invertCulling, Vec2i screen) {
  BindAndClear(dev, camera, screen);

  ViewParams vp;
  vp.view = v.view;
  vp.projection = v.projection;
  vp.viewProjection = v.viewProjection;
  vp.cameraPosition = v.eye;
  // The two flags cancel out: culling is inverted when exactly one of them is set.
  vp.invertCulling = camera.invertCulling != invertCulling;
  vp.time = static_cast<float>(Engine::CurrentOrNull() != nullptr ? Engine::Current().Time() : 0.0);
  dev.SetView(vp, light);

  const RenderTexture* color = camera.TargetTexture().get();
  for (const Candidate& c : f.opaqueDraws) Submit(dev, c);
  RunCommands(dev, camera, CameraEvent::AfterOpaque, color);
  // The sky comes before the transparent candidates so that they blend over it. The AfterSky
  // commands run even when no sky is drawn.
  if (camera.clearFlags == CameraClear::Skybox && settings != nullptr) {
    if (const MaterialPtr sky = settings->SkyMaterial()) dev.DrawSky(*sky);
  }
  RunCommands(dev, camera, CameraEvent::AfterSky, color);
  for (const Candidate& c : f.transparent) Submit(dev, c);
  RunCommands(dev, camera, CameraEvent::AfterTransparent, color);
  dev.FinishTarget(color);
}

}  // namespace render
}  // namespace pasture
