// Fog and bloom after the 3D camera, and the opaque depth copy for the water.
#include "rendering/GraphicManager.h"

#include "core/SystemManager.h"
#include "platform/files/Log.h"
#include "platform/render/Material.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Object.h"
#include "rendering/ResolutionManager.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace pasture {

PASTURE_REGISTER_COMPONENT(GraphicManager);

namespace {

// Pass indices into the bloom material, in drawing order. ApplyBlooming compares the highest one
// with the material's pass count.
constexpr int kBrightPass = 0;
constexpr int kBlurXPass = 1;
constexpr int kBlurYPass = 2;
constexpr int kCombinePass = 3;

// Clones the loaded material so that the parameters written every frame stay out of the asset. An
// empty name or a failed load gives null, and the effect that needs the material is then skipped.
MaterialPtr OwnCopy(const std::string& _name) {
  if (_name.empty()) return nullptr;
  MaterialPtr asset = Material::Load(_name);
  return asset ? asset->Clone() : nullptr;
}

}  // namespace

void GraphicManager::Fields(FieldVisitor& v) {
  // The two material fields carry asset names; Start loads the materials from them.
  v("mat_Blooming", mat_BloomingName);
  v("mat_Fog", mat_FogName);
  v("bloomingBufferSize", bloomingBufferSize);
  v("apply_Fog", apply_Fog);
  v("fogType", fogType);
  v("Fog_DistanceStart", Fog_DistanceStart);
  v("Fog_DistanceEnd", Fog_DistanceEnd);
  v("Fog_HeightStart", Fog_HeightStart);
  v("Fog_HeightEnd", Fog_HeightEnd);
  v("Fog_NoiseMultiplyDistance", Fog_NoiseMultiplyDistance);
  v("Fog_NoiseMultiplyHeight", Fog_NoiseMultiplyHeight);
  v("Fog_Color", Fog_Color);
  v("apply_Blooming", apply_Blooming);
  v("BL_Threashold", BL_Threashold);
  v("BL_Saturation", BL_Saturation);
  v("BL_Intensity", BL_Intensity);
  v("BL_BlurAmount", BL_BlurAmount);
  v("BL_BlurPower", BL_BlurPower);
  v("camera3D", camera3D);
  v("backBuffer_Width", backBuffer_Width);
  v("backBuffer_Height", backBuffer_Height);
}

void GraphicManager::Start() {
  Instance = this;
  if (!camera3D) camera3D = GetObject().GetComponent<Camera>();
  // The level is read once: bloom cannot come back later in the scene.
  const int level = SystemManager::Instance != nullptr ? SystemManager::Instance->graphicLevel : 0;
  if (level > 1) apply_Blooming = false;
  // A broken size would divide the blur offsets by zero.
  if (!(bloomingBufferSize >= 0.0625f && bloomingBufferSize <= 1.0f)) {
    // The negated range test also catches NaN, which fails both comparisons.
    log::Warningf("GraphicManager: bloomingBufferSize %g is outside 1/16..1; 0.5 is used", bloomingBufferSize);
    bloomingBufferSize = 0.5f;
  }
  if (!mat_Blooming) mat_Blooming = OwnCopy(mat_BloomingName);
  if (!mat_Fog) mat_Fog = OwnCopy(mat_FogName);
  // Taken in the same call that publishes Instance, so no fog volume can have replaced the
  // settings yet. LeaveFogVolume puts this copy back.
  sceneFog = GetFogSettings();
  depthCopy = std::make_shared<CommandBuffer>();
  depthCopy->name = "GraphicManager: opaque depth";
  Prepare();
}

// Picks the colour and depth targets, takes the working size from the colour target and makes the
// intermediate targets. The resolution manager's pair is used only when both halves exist;
// otherwise the camera's own targets are tried.
void GraphicManager::Prepare() {
  // The resolution manager may start after us in the same frame; then its
  // targets are taken on the first update.
  const ResolutionManager* resolution = ResolutionManager::Instance;
  if (resolution != nullptr && resolution->FinalRenderTexture3D() && resolution->FinalDepthTexture3D()) {
    colorTarget = resolution->FinalRenderTexture3D();
    depthTarget = resolution->FinalDepthTexture3D();
  } else if (const Camera* camera = camera3D.Get()) {
    colorTarget = camera->TargetTexture();
    depthTarget = camera->TargetDepth();
  }
  // prepared stays false here, so Update tries again each frame and OnCameraRendered draws nothing
  // until both targets exist.
  if (!colorTarget || !depthTarget) return;
  backBuffer_Width = colorTarget->Width();
  backBuffer_Height = colorTarget->Height();
  // Target 0 is made even when fog and bloom both start off: a fog volume
  // may switch the fog on later, and its pass must have somewhere to draw.
  renderTexture.assign(apply_Blooming ? 3 : 1, nullptr);
  Initialize();
  prepared = true;
}

void GraphicManager::Initialize() {
  if (renderTexture.empty()) renderTexture.assign(1, nullptr);
  const RenderTextureFormat format = colorTarget ? colorTarget->Format() : RenderTextureFormat::ARGB32;
  // Sharing the colour target's size and format lets the fogged picture be copied back without
  // scaling or conversion.
  CreateRenderTexture(renderTexture[0], backBuffer_Width, backBuffer_Height, 0, format, FilterMode::Bilinear);
  renderTexture[0]->name = "GM_0:ARGBHalf";
  if (apply_Fog) SetFogParam();
  if (apply_Blooming && renderTexture.size() >= 3) {
    // At 0.5 a 1920 x 1080 picture gets 960 x 540 bloom targets. The lower bound of 1 matters for
    // tiny pictures: 10 pixels at 1/16 would truncate to 0.
    const int width = std::max(1, static_cast<int>(bloomingBufferSize * static_cast<float>(backBuffer_Width)));
    const int height = std::max(1, static_cast<int>(bloomingBufferSize * static_cast<float>(backBuffer_Height)));
    for (std::size_t i = 1; i < 3; ++i) {
      CreateRenderTexture(renderTexture[i], width, height, 0, RenderTextureFormat::ARGB32, FilterMode::Bilinear);
      renderTexture[i]->name = "GM_" + std::to_string(i) + ":ARGB32_halfSize";
    }
    if (mat_Blooming) {
      mat_Blooming->SetTexture("_BlurMap0", renderTexture[1]);
      mat_Blooming->SetTexture("_BlurMap1", renderTexture[2]);
    }
    SetBlurOffset();
  }
}

void GraphicManager::CreateRenderTexture(RenderTexturePtr& _target, int _width, int _height, int _depth,
                                         RenderTextureFormat _format, FilterMode _filterMode) {
  ResolutionManager::CreateRenderTexture(_target, _width, _height, _depth, _format, _filterMode);
}

// For 10 to 100 with a multiplier of 0.3 the length is 90, the wisps start at 10 + 27 = 37 and 63
// remain, giving {10, 90, 37, 63}. A falling height range works the same way with negative
// lengths: -10 to -100 gives {-10, -90, -37, -63}. The cap keeps the last value from becoming zero
// when the multiplier is 1 or more: for 10 to 100 about 0.009 is left.
Vec4 GraphicManager::FogThreashold(float _start, float _end, float _noiseMultiply) {
  const float m = std::min(_noiseMultiply, 0.9999f);
  const float length = _end - _start;
  const float wisps = _start + length * m;
  return {_start, length, wisps, _end - wisps};
}

// Samples a Gaussian at the odd positions 1, 3, 5 and so on, then scales the result so that the
// first weight plus twice all the others is 1. With a power of 5 the unscaled values begin at
// about 0.980, 0.835 and 0.607.
std::array<float, GraphicManager::kBlurWeights> GraphicManager::BlurWeights(float _power) {
  std::array<float, kBlurWeights> w{};
  float sum = 0.0f;
  for (int i = 0; i < kBlurWeights; ++i) {
    const float x = static_cast<float>(2 * i + 1);
    w[static_cast<std::size_t>(i)] = std::exp(-0.5f * x * x / (_power * _power));
    sum += i == 0 ? w[0] : 2.0f * w[static_cast<std::size_t>(i)];
  }
  // With a very small power, such as 0.01, every term underflows to zero; the weights then stay
  // zero instead of turning into NaN.
  if (sum > 0.0f) {
    for (float& x : w) x /= sum;
  }
  return w;
}

// Works out the tap distances in pixels of the full-size picture, then divides by its width for x
// and its height for w. At a buffer size of 0.5 the first distances are 2 / 0.5 - 0.5 = 3.5 and 4
// / 0.5 - 0.5 = 7.5 pixels, so at width 1920 the first x is about 0.0018. The division relies on
// the range check in Start.
void GraphicManager::SetBlurOffset() {
  if (!mat_Blooming) return;
  std::array<Vec4, kBlurTaps> offset{};
  for (int i = 0; i < kBlurTaps; ++i) {
    const float s = static_cast<float>(2 * i + 2) / bloomingBufferSize - 0.5f;
    offset[static_cast<std::size_t>(i)] = {s / static_cast<float>(backBuffer_Width), 0.0f, 0.0f,
                                           s / static_cast<float>(backBuffer_Height)};
  }
  mat_Blooming->SetVectorArray("offset", offset);
}

void GraphicManager::SetBloomingBlurParam() {
  if (!mat_Blooming) return;
  // A power this near zero (or not a number) has no spread to speak of.
  if (BL_BlurPower != prevBLBlurPower && std::abs(BL_BlurPower) > 1e-3f) {
    // A rejected power leaves prevBLBlurPower alone, so the material keeps the weights it was last
    // given and the next usable value is still compared with those.
    const std::array<float, kBlurWeights> weight = BlurWeights(BL_BlurPower);
    mat_Blooming->SetFloatArray("weight", weight);
    prevBLBlurPower = BL_BlurPower;
  }
  if (BL_BlurAmount != prevBLBlurAmount) {
    mat_Blooming->SetInt("blurAmount", BL_BlurAmount);
    prevBLBlurAmount = BL_BlurAmount;
  }
  if (BL_Threashold != prevBLBlurThreashold) {
    mat_Blooming->SetFloat("bloomThreashold", BL_Threashold);
    prevBLBlurThreashold = BL_Threashold;
  }
  if (BL_Saturation != prevBLSaturation) {
    mat_Blooming->SetFloat("bloomSaturation", BL_Saturation);
    prevBLSaturation = BL_Saturation;
  }
  if (BL_Intensity != prevBLIntensity) {
    mat_Blooming->SetFloat("bloomIntensity", BL_Intensity);
    prevBLIntensity = BL_Intensity;
  }
}

// ApplyFog calls this before each fog draw, which is how settings swapped by a fog volume reach
// the material. The two range vectors are updated even without a material.
void GraphicManager::SetFogParam() {
  distanceThreashold = FogThreashold(Fog_DistanceStart, Fog_DistanceEnd, Fog_NoiseMultiplyDistance);
  heightThreashold = FogThreashold(Fog_HeightStart, Fog_HeightEnd, Fog_NoiseMultiplyHeight);
  if (!mat_Fog) return;
  mat_Fog->SetVector("_DistanceThreashold", distanceThreashold);
  mat_Fog->SetVector("_HeightThreashold", heightThreashold);
  mat_Fog->SetColor("_FogColor", Fog_Color);
  mat_Fog->SetTexture("_DepthTexture", depthTarget);
}

FogSettings GraphicManager::GetFogSettings() const {
  // Positional, so the order must follow the members of FogSettings.
  return {apply_Fog,        fogType,         Fog_DistanceStart,         Fog_DistanceEnd,         Fog_HeightStart,
          Fog_HeightEnd,    Fog_NoiseMultiplyDistance, Fog_NoiseMultiplyHeight, Fog_Color};
}

// Changes only the fields; the material receives them at the next ApplyFog.
void GraphicManager::SetFogSettings(const FogSettings& _settings) {
  apply_Fog = _settings.apply_Fog;
  fogType = _settings.fogType;
  Fog_DistanceStart = _settings.Fog_DistanceStart;
  Fog_DistanceEnd = _settings.Fog_DistanceEnd;
  Fog_HeightStart = _settings.Fog_HeightStart;
  Fog_HeightEnd = _settings.Fog_HeightEnd;
  Fog_NoiseMultiplyDistance = _settings.Fog_NoiseMultiplyDistance;
  Fog_NoiseMultiplyHeight = _settings.Fog_NoiseMultiplyHeight;
  Fog_Color = _settings.Fog_Color;
}

void GraphicManager::EnterFogVolume(const FogSettings& _settings) {
  ++volumesEntered;
  SetFogSettings(_settings);
}

// The scene's fog returns only when the count reaches zero. After two entries the first leave
// brings it to 1 and the settings entered last stay in force.
void GraphicManager::LeaveFogVolume() {
  if (volumesEntered > 0) --volumesEntered;
  if (volumesEntered == 0) SetFogSettings(sceneFog);
}

void GraphicManager::Update() {
  if (!prepared) Prepare();
  // Waits until preDepthTexture has been set, then installs the copy once; adding the list every
  // frame would pile up copies on the camera.
  if (updateOnce && preDepthTexture) InstallDepthCopy();
}

void GraphicManager::InstallDepthCopy() {
  Camera* camera = camera3D.Get();
  if (camera == nullptr || !depthCopy) return;
  depthCopy->Clear();
  depthCopy->CopyCameraDepth(preDepthTexture);
  // After the sky, before the transparent objects: the water reads the
  // opaque scene under it.
  camera->AddCommandBuffer(CameraEvent::AfterSky, depthCopy);
  // Cleared only after the list is on the camera, so a missing camera means another try next
  // frame.
  updateOnce = false;
}

// Ignores every camera but the 3D one. Fog draws from the colour target into renderTexture[0];
// bloom then reads that and writes its combined picture to the colour target, so a separate copy
// back is needed only for fog without bloom.
void GraphicManager::OnCameraRendered(Camera& _camera) {
  if (!prepared || &_camera != camera3D.Get()) return;
  const bool fogged = apply_Fog && mat_Fog != nullptr;
  if (fogged) ApplyFog(colorTarget, depthTarget);
  const bool bloomed = apply_Blooming && mat_Blooming != nullptr && renderTexture.size() >= 3;
  if (bloomed) ApplyBlooming(colorTarget);
  // The result always ends in the 3D colour target, which the interface shows.
  if (fogged && !bloomed) render::Blit(renderTexture[0], colorTarget);
}

void GraphicManager::ApplyFog(const RenderTexturePtr& _color, const RenderTexturePtr& /*_depth*/) {
  SetFogParam();
  const Camera* camera = camera3D.Get();
  // The camera cannot be null here, because OnCameraRendered has just matched it with the one that
  // drew.
  mat_Fog->SetMatrix("_InvCamera", glm::inverse(camera->WorldToCameraMatrix()));
  // The plain GL-convention projection, whatever the camera's own may be
  // (an oblique one, say): the depth is undone as a plain view drew it.
  const Mat4 projection =
      glm::perspective(glm::radians(camera->fieldOfView), camera->Aspect(), camera->nearClip, camera->farClip);
  mat_Fog->SetMatrix("_InvProjection", glm::inverse(projection));
  mat_Fog->SetTexture("_BaseMap", _color);
  // A fogType beyond the material's passes falls back to the nearest one: 5 with three passes
  // draws pass 2. The material needs at least one pass, since the upper bound must not drop below
  // 0.
  const int pass = std::clamp(static_cast<int>(fogType), 0, mat_Fog->PassCount() - 1);
  render::Blit(nullptr, renderTexture[0], mat_Fog.get(), pass);
}

void GraphicManager::ApplyBlooming(const RenderTexturePtr& _color) {
  SetBloomingBlurParam();
  // Without fog the combine reads the very target it writes; the renderer
  // then samples a copy taken just before.
  mat_Blooming->SetTexture("_BaseMap", apply_Fog && mat_Fog ? renderTexture[0] : _color);
  if (mat_Blooming->PassCount() <= kCombinePass) return;
  // Each pass builds on the one before, so the order is fixed: the bright pick fills target 1, the
  // x blur fills target 2, and the y blur overwrites target 1 before the combine. The source
  // argument is null because the inputs are textures bound to the material.
  render::Blit(nullptr, renderTexture[1], mat_Blooming.get(), kBrightPass);
  render::Blit(nullptr, renderTexture[2], mat_Blooming.get(), kBlurXPass);
  render::Blit(nullptr, renderTexture[1], mat_Blooming.get(), kBlurYPass);
  render::Blit(nullptr, _color, mat_Blooming.get(), kCombinePass);
}

GraphicManager::~GraphicManager() {
  // The comparison keeps a manager that is going away from clearing Instance after another has
  // taken it over.
  if (Instance == this) Instance = nullptr;
}

void GraphicManager::OnDestroy() {
  if (Camera* camera = camera3D.Get(); camera != nullptr && depthCopy) {
    // The event must match the one InstallDepthCopy used.
    camera->RemoveCommandBuffer(CameraEvent::AfterSky, depthCopy);
  }
  if (Instance == this) Instance = nullptr;
}

}  // namespace pasture
