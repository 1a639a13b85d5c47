/*
 * Renders the mirrored view that water surfaces sample and provides them with scene depth. Start
 * creates both targets, points the sub-camera at the reflection and arranges who fills the depth
 * target: the post-processing if it works on the main camera, otherwise a depth copy installed on
 * that camera. Update then derives the sub-camera's view and projection from the main camera and
 * the water plane, and passes both textures to the shared materials. The static Instance lets
 * surfaces reach those textures.
 */
#include "rendering/WaterSurfaceManager.h"

#include "core/SystemManager.h"
#include "platform/render/Material.h"
#include "platform/scene/ComponentRegistry.h"
#include "rendering/DepthCopy.h"
#include "rendering/GraphicManager.h"
#include "rendering/ResolutionManager.h"
#include "rendering/WaterLevel.h"

#include <glm/glm.hpp>

namespace pasture {

PASTURE_REGISTER_COMPONENT(WaterSurfaceManager);

// Clears Instance only when it still points here, so a manager that has since taken over stays
// registered.
WaterSurfaceManager::~WaterSurfaceManager() {
  if (Instance == this) Instance = nullptr;
}

void WaterSurfaceManager::Fields(FieldVisitor& v) {
  v("reflectResolution", reflectResolution);
  v("subCamera", subCamera);
  // The scene stores a material's name under this key; Start loads the material from it.
  v("mat_ActiveWaterSurface", activeMaterialName);
  v("mat_PassiveWaterSurface", passiveMaterialName);
  v("surfacePosition", surfacePosition);
  v("surfaceRotation", surfaceRotation);
}

// For a level plane at height 2, (0, 1, 0, -2), the second row gives y' = -y + 4, so a point at
// height 5 lands at -1. The plane's normal must have unit length, or the result also scales.
void WaterSurfaceManager::CalcReflectionMatrix(Mat4& _reflectionMat, Vec4 _plane) {
  const float a = _plane.x;
  const float b = _plane.y;
  const float c = _plane.z;
  const float d = _plane.w;
  // Rows as written; glm stores columns, so entry (row r, column k) is m[k][r].
  const float rows[4][4] = {{1.0f - 2.0f * a * a, -2.0f * a * b, -2.0f * a * c, -2.0f * a * d},
                            {-2.0f * a * b, 1.0f - 2.0f * b * b, -2.0f * b * c, -2.0f * b * d},
                            {-2.0f * a * c, -2.0f * b * c, 1.0f - 2.0f * c * c, -2.0f * c * d},
                            {0.0f, 0.0f, 0.0f, 1.0f}};
  for (int r = 0; r < 4; ++r) {
    for (int k = 0; k < 4; ++k) _reflectionMat[k][r] = rows[r][k];
  }
}

// The last component is minus the distance of the plane from the origin along the normal: position
// (0, 2, 0) without rotation gives (0, 1, 0, -2).
Vec4 WaterSurfaceManager::SurfacePlane(Vec3 _position, Vec3 _rotation) {
  const Vec3 n = quat::Rotate(quat::Euler(_rotation), Vec3(0.0f, 1.0f, 0.0f));
  return {n.x, n.y, n.z, -glm::dot(_position, n)};
}

Vec4 WaterSurfaceManager::CameraSpacePlane(const Mat4& _worldToCamera, Vec3 _position, Vec3 _normal) {
  // The normal is turned as a direction, without translation, while the position below takes the
  // full transform.
  const Vec3 n = glm::normalize(mat4::MultiplyVector(_worldToCamera, _normal));
  const Vec3 p = mat4::MultiplyPoint3x4(_worldToCamera, _position);
  return {n.x, n.y, n.z, -glm::dot(p, n)};
}

// Keeps the target's aspect, dropping any fraction: 1920 x 1080 at 270 gives 480. A height of zero
// or less would spoil the division, so the result is then square.
int WaterSurfaceManager::ReflectionWidth(int _width, int _height, int _resolution) {
  if (_height <= 0) return _resolution;
  return static_cast<int>(static_cast<float>(_width) / static_cast<float>(_height) * static_cast<float>(_resolution));
}

void WaterSurfaceManager::Start() {
  Instance = this;
  // Halves the field itself (270 becomes 135) before the width is worked out from it, so both
  // sides shrink together.
  if (water_level::Reduced()) reflectResolution /= 2;

  // Sized from the 3D target; without a resolution manager the richest size.
  int width = 1920;
  int height = 1080;
  if (const ResolutionManager* res = ResolutionManager::Instance) {
    width = res->backBuffer3D_Width;
    height = res->backBuffer3D_Height;
  }
  RenderTextureDesc refl;
  refl.width = ReflectionWidth(width, height, reflectResolution);
  refl.height = reflectResolution;
  refl.depthBits = 16;
  refl.format = RenderTextureFormat::ARGB32;
  refl.filter = FilterMode::Bilinear;
  refl.wrap = WrapMode::Clamp;
  refl.autoGenerateMips = true;
  RT_Reflection = RenderTexture::Create(refl, "Reflection");

  if (!activeMaterialName.empty()) mat_ActiveWaterSurface = Material::Load(activeMaterialName);
  if (!passiveMaterialName.empty()) mat_PassiveWaterSurface = Material::Load(passiveMaterialName);

  if (SystemManager::Instance != nullptr) mainCamera = SystemManager::Instance->MainCamera3D();
  if (Camera* sub = subCamera.Get()) {
    sub->SetTargetTexture(RT_Reflection);
    sub->GetObject().SetActive(true);
  }

  RenderTextureDesc depth;
  depth.width = width;
  depth.height = height;
  depth.depthBits = 0;
  depth.format = RenderTextureFormat::RFloat;
  depth.filter = FilterMode::Point;
  depth.wrap = WrapMode::Repeat;
  preDepthTexture = RenderTexture::Create(depth, "Previous Depth Texture");
  render::ClearRenderTarget(preDepthTexture, true, false, Rgba{0, 0, 0, 0});

  // The post-processing fills preDepthTexture once it is handed the target;
  // a stage without it has the main camera copy its own depth here.
  if (!HandDepthToPostProcessing()) ownDepthCopy = DepthCopy::Install(mainCamera.Get(), preDepthTexture);
}

// Succeeds only if the post-processing exists and its 3D camera is our main camera; another
// camera's depth would not match the view the water is seen in.
bool WaterSurfaceManager::HandDepthToPostProcessing() {
  GraphicManager* post = GraphicManager::Instance;
  Camera* main = mainCamera.Get();
  if (post == nullptr || main == nullptr || post->camera3D.Get() != main) return false;
  post->preDepthTexture = preDepthTexture;
  return true;
}

void WaterSurfaceManager::Update() {
  // The post-processing may start after the water: the copy moves to it then.
  if (ownDepthCopy && HandDepthToPostProcessing()) {
    // The buffer is taken off the camera while ownDepthCopy still refers to it; clearing the
    // pointer then keeps this branch from running again.
    if (Camera* camera = mainCamera.Get()) camera->RemoveCommandBuffer(DepthCopy::kEvent, ownDepthCopy);
    ownDepthCopy.reset();
  }
  Camera* main = mainCamera.Get();
  Camera* sub = subCamera.Get();
  // Without both cameras the materials are not updated either.
  if (main == nullptr || sub == nullptr) return;

  const Vec4 plane = SurfacePlane(surfacePosition, surfaceRotation);
  const Vec3 normal(plane);
  Mat4 reflection(1.0f);
  CalcReflectionMatrix(reflection, plane);
  // The mirror is applied to world points first and the main camera's view second, so the
  // sub-camera sees the world as reflected in the water.
  const Mat4 worldToCamera = main->WorldToCameraMatrix() * reflection;
  // Uses the mirrored view, not the main camera's, because the clip plane has to be in the
  // sub-camera's own space.
  const Vec4 clipPlane = CameraSpacePlane(worldToCamera, surfacePosition, normal);
  sub->SetWorldToCameraMatrix(worldToCamera);
  // The oblique projection starts from the main camera's own.
  sub->ResetProjectionMatrix();
  sub->fieldOfView = main->fieldOfView;
  sub->nearClip = main->nearClip;
  sub->farClip = main->farClip;
  sub->SetAspect(main->Aspect());
  sub->SetProjectionMatrix(main->ProjectionMatrix());
  // Replaces the projection set just above with one whose near plane is the water, so that line
  // must come first.
  sub->SetProjectionMatrix(sub->CalculateObliqueMatrix(clipPlane));

  if (mat_ActiveWaterSurface) {
    mat_ActiveWaterSurface->SetTexture("_ReflTexture", RT_Reflection);
    mat_ActiveWaterSurface->SetTexture("_DepthTexture", preDepthTexture);
  }
  if (mat_PassiveWaterSurface) {
    mat_PassiveWaterSurface->SetTexture("_ReflTexture", RT_Reflection);
    mat_PassiveWaterSurface->SetTexture("_DepthTexture", preDepthTexture);
  }
}

// Takes the depth copy off the main camera if it is still ours; after a hand-over ownDepthCopy is
// empty and there is nothing to remove.
void WaterSurfaceManager::OnDestroy() {
  if (Camera* main = mainCamera.Get(); main != nullptr && ownDepthCopy) {
    main->RemoveCommandBuffer(DepthCopy::kEvent, ownDepthCopy);
  }
  ownDepthCopy.reset();
  if (Instance == this) Instance = nullptr;
}

}  // namespace pasture
