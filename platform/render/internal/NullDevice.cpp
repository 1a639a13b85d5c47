// The device of headless runs and unit tests: it accepts every call and draws
// nothing, so the render system's decisions (culling, visibility, hooks) run
// unchanged without a GPU.
#include "platform/render/internal/Device.h"

#include <algorithm>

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
  void SetInstanceMatrices(std::span<const Mat4>) override {}
  void Draw(const DrawItem& item) override { Count(item); }
  void DrawSky(const Material&) override {}
  void BeginShadowMap(int, const Mat4&, float) override {}
  void DrawShadowCaster(const DrawItem& item, bool) override { Count(item); }
  void EndShadowMap() override {}
  void Blit(const Texture*, const RenderTexture*, const Material*, int) override {}
  void CopyDepth(const RenderTexture&) override {}
  void ClearTarget(const RenderTexture*, bool, bool, Rgba) override {}
  void BeginOverlay(int, int) override {}
  void WaitForIdle() override {}
  bool ReadPixels(const RenderTexture*, std::vector<std::uint8_t>&, int&, int&) override { return false; }

 private:
  // Counted as the GL device counts them, so that headless runs report the
  // draws a screen would cost.
  void Count(const DrawItem& item) {
    if (item.mesh == nullptr || item.range.indexCount == 0) return;
    ++drawCalls;
    triangles += std::uint64_t{item.range.indexCount / 3} * std::max<std::uint32_t>(item.instances, 1);
  }
};

}  // namespace

std::unique_ptr<Device> CreateNullDevice() { return std::make_unique<NullDevice>(); }

}  // namespace pasture::render
