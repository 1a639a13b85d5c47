// The device of headless runs and unit tests: it accepts every call and draws
// nothing, so the render system's decisions (culling, visibility, hooks) run
// unchanged without a GPU.
#include "platform/render/internal/Device.h"

namespace pasture::render {
namespace {

class NullDevice final : public Device {
 public:
  bool HasGpu() const override { return false; }
  std::string Name() const override { return "null"; }
  void BeginFrame(int, int) override {}
  void EndFrame() override {}
  void SetTarget(const RenderTexture*, const RenderTexture*, Vec4) override {}
  void Clear(bool, bool, Rgba) override {}
  void FinishTarget(const RenderTexture*) override {}
  void SetView(const ViewParams&, const LightParams&) override {}
  void Draw(const DrawItem& item) override {
    ++drawCalls;
    triangles += item.range.indexCount / 3;
  }
  void DrawSky(const Material&) override {}
  void BeginShadowMap(int, const Mat4&, float) override {}
  void DrawShadowCaster(const Mesh&, SubMesh, const Mat4&, bool) override {}
  void EndShadowMap() override {}
  void Blit(const Texture*, const RenderTexture*, const Material*, int) override {}
  void CopyDepth(const RenderTexture&) override {}
  void ClearTarget(const RenderTexture*, bool, bool, Rgba) override {}
  void BeginOverlay(int, int) override {}
  void WaitForIdle() override {}
  bool ReadPixels(const RenderTexture*, std::vector<std::uint8_t>&, int&, int&) override { return false; }
};

}  // namespace

std::unique_ptr<Device> CreateNullDevice() { return std::make_unique<NullDevice>(); }

}  // namespace pasture::render
