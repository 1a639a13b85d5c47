// Fog and bloom over the 3D image. Sits on the 3D camera's object and, after
// that camera has drawn into the reduced-size colour and depth targets of the
// ResolutionManager, works on the colour target in place:
//   fog:   the scene colour blended towards Fog_Color by each pixel's distance
//          from the camera, its world height, or both (pass = fogType), with
//          drifting wisps in the last stretch of the range;
//   bloom: at levels 0 and 1 only, the pixels brighter than BL_Threashold
//          picked at bloomingBufferSize of the image, blurred along x then y,
//          and added back.
// Fog volumes (FogCollisionController) replace the fog settings while the
// player is inside them.
//
// It also copies the opaque scene's depth into preDepthTexture (the water's)
// once that is set, by a command list the camera runs before its transparent
// objects.
#pragma once

#include "common/Rgba.h"
#include "common/Vec.h"
#include "platform/render/Camera.h"
#include "platform/render/Render.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "rendering/FogType.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace pasture {

/// The nine fog settings that a fog volume hands over; kept together so that
/// the scene's own settings can be put back when the player walks out.
struct FogSettings {
  bool apply_Fog = false;
  FogType fogType = FogType::Distance;
  float Fog_DistanceStart = 10.0f;
  float Fog_DistanceEnd = 100.0f;
  float Fog_HeightStart = -10.0f;
  float Fog_HeightEnd = -100.0f;
  float Fog_NoiseMultiplyDistance = 0.3f;
  float Fog_NoiseMultiplyHeight = 0.3f;
  Rgba Fog_Color{0.5f, 0.5f, 0.5f, 1.0f};
};

class GraphicManager : public Component {
  PASTURE_COMPONENT(GraphicManager)

 public:
  /// Bloom material (passes: bright pick, blur x, blur y, combine): the
  /// manager's own copy of the asset named by the scene field.
  MaterialPtr mat_Blooming;
  /// Fog material, one pass per FogType: the manager's own copy.
  MaterialPtr mat_Fog;
  /// Size of the bloom targets relative to the 3D target.
  float bloomingBufferSize = 0.5f;
  bool apply_Fog = false;
  FogType fogType = FogType::Distance;
  /// Distance from the camera where the fog begins and where it is full. [Units: m]
  float Fog_DistanceStart = 10.0f;
  float Fog_DistanceEnd = 100.0f;
  /// World height where the height fog begins and where it is full. [Units: m]
  float Fog_HeightStart = -10.0f;
  float Fog_HeightEnd = -100.0f;
  /// Fraction of each range before the stretch where the fog drifts in
  /// wisps (capped at 0.9999).
  float Fog_NoiseMultiplyDistance = 0.3f;
  float Fog_NoiseMultiplyHeight = 0.3f;
  /// The fog's colour; its alpha is how far full fog covers the scene.
  Rgba Fog_Color{0.5f, 0.5f, 0.5f, 1.0f};
  /// Forced off when the scene starts above graphics level 1.
  bool apply_Blooming = true;
  float BL_Threashold = 0.95f;
  float BL_Saturation = 0.5f;
  float BL_Intensity = 0.5f;
  /// Blur taps on each side of a pixel (0 to 12).
  int BL_BlurAmount = 4;
  /// Spread of the blur's Gaussian weights. [Units: taps]
  float BL_BlurPower = 5.0f;
  /// [0] the fog's output, [1] and [2] the bloom's blur targets.
  std::vector<RenderTexturePtr> renderTexture;
  /// The camera on the same object.
  Ref<Camera> camera3D;
  /// Size of the 3D colour target, taken from the ResolutionManager. [Units: px]
  int backBuffer_Width = 1920;
  int backBuffer_Height = 1080;
  /// The values last handed to the bloom material.
  float prevBLBlurThreashold = 0.0f;
  int prevBLBlurAmount = 0;
  float prevBLBlurPower = 0.0f;
  float prevBLSaturation = 0.0f;
  float prevBLIntensity = 0.0f;
  /// Fog ranges as handed over: start, length, start of the wisps, their length.
  Vec4 distanceThreashold{0.0f};
  Vec4 heightThreashold{0.0f};
  /// Where the opaque scene's depth is copied to (the water sets it).
  RenderTexturePtr preDepthTexture;
  /// The depth copy has not been installed yet.
  bool updateOnce = true;

  /// The scene's manager; set when the scene starts.
  static inline GraphicManager* Instance = nullptr;

  static constexpr int kBlurTaps = 12;
  static constexpr int kBlurWeights = kBlurTaps + 1;

  /// Makes the intermediate targets and hands the fixed parameters over.
  void Initialize();
  /// As ResolutionManager::CreateRenderTexture; every colour target of this
  /// renderer is read and written linearly already.
  static void CreateRenderTexture(RenderTexturePtr& _target, int _width, int _height, int _depth,
                                  RenderTextureFormat _format, FilterMode _filterMode);
  /// Hands the bloom settings that changed since the last call to the material.
  void SetBloomingBlurParam();
  /// Hands the blur tap offsets to the bloom material.
  void SetBlurOffset();

  FogSettings GetFogSettings() const;
  void SetFogSettings(const FogSettings& _settings);
  /// A fog volume's news: the player walked in (its settings apply) or out
  /// of one. When the player is in none any more, the scene's own fog returns.
  void EnterFogVolume(const FogSettings& _settings);
  void LeaveFogVolume();

  /// The fog's range parameters: start, length, where the wisps begin and
  /// the length from there to the end.
  static Vec4 FogThreashold(float _start, float _end, float _noiseMultiply);
  /// The blur's normalised Gaussian weights (the first counts once, the
  /// others twice).
  static std::array<float, kBlurWeights> BlurWeights(float _power);

  GraphicManager() = default;
  ~GraphicManager() override;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;
  void OnCameraRendered(Camera& _camera) override;
  void OnDestroy() override;

 private:
  /// Steps that need the 3D targets; run once they exist.
  void Prepare();
  void SetFogParam();
  void ApplyFog(const RenderTexturePtr& _color, const RenderTexturePtr& _depth);
  void ApplyBlooming(const RenderTexturePtr& _color);
  void InstallDepthCopy();

  std::string mat_BloomingName = "Blooming";
  std::string mat_FogName = "Fog";
  RenderTexturePtr colorTarget;
  RenderTexturePtr depthTarget;
  bool prepared = false;
  std::shared_ptr<CommandBuffer> depthCopy;
  /// The scene's own fog, and how many player bodies are in fog volumes.
  FogSettings sceneFog;
  int volumesEntered = 0;
};

}  // namespace pasture
