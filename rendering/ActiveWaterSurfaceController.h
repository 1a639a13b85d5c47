// Water with waves where actors wade. Wading actors report where they are
// (PutinWater); each frame the reported points are stamped as small quads into
// an input texture by a private orthographic camera (layer 13 only), a pass on
// the graphics device advances a two-channel wave state (height now, height a
// step before) by one step from the state before and the input, ping-ponging
// between two targets, and the surface material displaces and shades a grid
// of N x N vertices from the newest and the previous state, with the
// reflection and depth copy the water manager gives it. N is meshResolution:
// 256, halved at graphics levels 2 to 4. A pause stills the waves and the
// scrolling; they go on from the same state afterwards.
#pragma once

#include "common/Rgba.h"
#include "common/Vec.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderTexture.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "rendering/InputInfo.h"
#include "rendering/WaterSurfaceLook.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pasture {

class ActiveWaterSurfaceController : public WaterSurfaceLook {
  PASTURE_COMPONENT(ActiveWaterSurfaceController)

 public:
  /// The layer of the input quads, seen by the input camera alone.
  static constexpr int kInputLayer = 13;

  /// Stamps the input quads into RT_GenerateWave.
  MaterialPtr mat_GenerateWave;
  /// Most points taken per frame; later ones are dropped.
  int inputCapacity = 8;
  RenderTexturePtr RT_GenerateWave;
  std::vector<InputInfo> list_InputInfo;
  /// Which vertex and index lists are being filled (0 or 1).
  int frontIndex = 0;
  std::shared_ptr<Mesh> meshInput;
  std::array<std::vector<Vec3>, 2> vertice;
  std::array<std::vector<std::uint32_t>, 2> indice;
  Ref<Camera> cameraForDrawInput;
  /// Texels per side of the input and wave targets and vertices per side of the grid.
  int meshResolution = 256;
  /// The wave step; a private copy once the surface is set up.
  MaterialPtr mat_WaveSimulation;
  std::array<RenderTexturePtr, 2> RT_WaveSimulation;
  /// The state written last, and the one before it.
  int currentRTIndex = 0;
  int prevRTIndex = 1;
  /// The surface's shared material; the renderer's own copy takes the per-frame values.
  MaterialPtr mat_WaterSurface;
  // The look's settings are WaterSurfaceLook's; this one is the waves' own.
  /// How much of the waves' normal goes into the scrolling ripples' one.
  float normalMargeRate = 10.0f;
  /// An authoring model, switched off when the surface is set up.
  ObjectRef modelForBake;

  /// Reports a wading point in world coordinates; dropped once
  /// inputCapacity points wait for this frame.
  void PutinWater(Vec3 _position, float _velocity, float _size);
  /// Turns the waiting points into quads in the lists of `_front`.
  void renderUpdate(int _front);
  /// Queues the quads of `_front` for the input camera and empties the lists.
  void render(int _front);

  /// The surface grid of `_resolution` x `_resolution` vertices.
  static MeshData BuildSurfaceGrid(int _resolution);

  void Fields(FieldVisitor& v) override;
  void CheckFields(std::vector<std::string>& _faults) const override;
  void OnLoaded() override;
  void Start() override;
  void Update() override;

  /// Set up (targets, camera, grid) and ready for per-frame work.
  bool Ready() const { return ready; }

 private:
  std::string generateWaveName = "WaveInput";
  std::string waveSimulationName = "WaveSimulation";
  std::string waterSurfaceName = "WaterSurface";
  bool ready = false;
  RenderTexturePtr CreateStateTarget(RenderTextureFormat _format, const std::string& _name) const;
};

}  // namespace pasture
