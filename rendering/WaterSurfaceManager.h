// The water's mirror. Water in a stage lies in one plane; each frame a second
// camera (the sub-camera) draws the main camera's view of the world mirrored
// in that plane into a small reflection target, with everything below the
// water cut away by an oblique near plane, and the water materials get that
// picture and a copy of the opaque scene's depth (for the depth colour and
// the soft shore). The reflection is 270 pixels high (135 at graphics levels
// 2 to 4) with the 3D target's aspect.
//
// Put it before the camera director in the frame, or the reflection trails
// the camera by a frame; the sub-camera must draw before the main camera
// (a lower depth) so the water samples this frame's reflection.
#pragma once

#include "common/Mat4.h"
#include "common/Vec.h"
#include "platform/render/Camera.h"
#include "platform/render/Render.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <memory>
#include <string>

namespace pasture {

class WaterSurfaceManager : public Component {
  PASTURE_COMPONENT(WaterSurfaceManager)

 public:
  /// Height of the reflection target, halved at levels 2 to 4. [Units: px]
  int reflectResolution = 270;
  /// The 3D camera, taken from the frame clock when the scene starts.
  Ref<Camera> mainCamera;
  /// The reflection camera (a SubCameraController on its object flips the winding).
  Ref<Camera> subCamera;
  RenderTexturePtr RT_Reflection;
  /// The interactive water's and the plain water's shared materials, named
  /// in the scene ("" for none).
  MaterialPtr mat_ActiveWaterSurface;
  MaterialPtr mat_PassiveWaterSurface;
  /// The opaque scene's depth, full size, one float channel.
  RenderTexturePtr preDepthTexture;
  /// A point of the water plane. [Units: wu]
  Vec3 surfacePosition{0.0f};
  /// Euler angles turning world up into the plane's normal. [Units: deg]
  Vec3 surfaceRotation{0.0f};

  static inline WaterSurfaceManager* Instance = nullptr;

  /// The reflection in the plane a x + b y + c z + d = 0 ((a, b, c) unit).
  static void CalcReflectionMatrix(Mat4& _reflectionMat, Vec4 _plane);
  /// The plane (n, -p.n) through `_position` whose normal is world up turned by `_rotation`.
  static Vec4 SurfacePlane(Vec3 _position, Vec3 _rotation);
  /// The plane in the space of `_worldToCamera` (the sub-camera's view).
  static Vec4 CameraSpacePlane(const Mat4& _worldToCamera, Vec3 _position, Vec3 _normal);
  /// Reflection width for a 3D target of `_width` x `_height` and a height of `_resolution`.
  static int ReflectionWidth(int _width, int _height, int _resolution);

  WaterSurfaceManager() = default;
  ~WaterSurfaceManager() override;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  /// Gives preDepthTexture to the scene's post-processing when it works on
  /// the main camera; false when there is none to take it.
  bool HandDepthToPostProcessing();
  std::string activeMaterialName;
  std::string passiveMaterialName;
  /// Our own depth copy, while no post-processing takes preDepthTexture over.
  std::shared_ptr<CommandBuffer> ownDepthCopy;
};

}  // namespace pasture
