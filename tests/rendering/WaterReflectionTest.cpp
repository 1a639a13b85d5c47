// The water's mirror: the reflection matrix and the water plane against
// hand-worked cases, the sub-camera's mirrored view and oblique near plane,
// the targets' sizes by graphics level, the winding flip around the
// sub-camera's drawing and the plain water's pause.
#include "rendering/PassiveWaterSurfaceController.h"
#include "rendering/ResolutionManager.h"
#include "rendering/SubCameraController.h"
#include "rendering/WaterSurfaceManager.h"

#include "core/SystemManager.h"
#include "platform/render/Render.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

namespace pasture {
namespace {

constexpr float kDt = 1.0f / 60.0f;

Vec3 Apply(const Mat4& m, Vec3 p) { return Vec3(m * Vec4(p, 1.0f)); }

void ExpectNear(Vec3 a, Vec3 b, float eps, const char* what) {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}

TEST(WaterMirrorTest, ReflectionMatrixMirrorsPointsInThePlane) {
  struct Case {
    Vec4 plane;
    Vec3 point;
    Vec3 mirrored;
  };
  const float h = 0.70710678f;
  const Case cases[] = {
      {{0, 1, 0, -2}, {0, 0, 0}, {0, 4, 0}},       // y = 2: (x, y, z) -> (x, 4 - y, z)
      {{0, 1, 0, -2}, {3, 7, -5}, {3, -3, -5}},
      {{0, 1, 0, -2}, {1, 2, 1}, {1, 2, 1}},       // on the plane: stays
      {{1, 0, 0, -1}, {3, 5, 7}, {-1, 5, 7}},      // x = 1
      {{h, h, 0, 0}, {1, 0, 0}, {0, -1, 0}},       // x + y = 0 swaps and negates
  };
  for (const Case& c : cases) {
    Mat4 m(0.0f);
    WaterSurfaceManager::CalcReflectionMatrix(m, c.plane);
    ExpectNear(Apply(m, c.point), c.mirrored, 1e-5f, "mirrored point");
    EXPECT_FLOAT_EQ(m[3][3], 1.0f) << "row 3 is (0, 0, 0, 1)";
    EXPECT_FLOAT_EQ(m[0][3], 0.0f);
  }
  // Rows as given: row 1 of the y = 2 plane is (0, -1, 0, 4).
  Mat4 m(0.0f);
  WaterSurfaceManager::CalcReflectionMatrix(m, {0, 1, 0, -2});
  EXPECT_FLOAT_EQ(m[3][1], 4.0f);
  EXPECT_FLOAT_EQ(m[1][1], -1.0f);
}

TEST(WaterMirrorTest, SurfacePlaneFromPositionAndRotation) {
  const Vec4 flat = WaterSurfaceManager::SurfacePlane({0, 2, 0}, {0, 0, 0});
  EXPECT_NEAR(flat.x, 0.0f, 1e-6f);
  EXPECT_NEAR(flat.y, 1.0f, 1e-6f);
  EXPECT_NEAR(flat.z, 0.0f, 1e-6f);
  EXPECT_NEAR(flat.w, -2.0f, 1e-6f);
  // A turn about the vertical leaves a level plane level; the point's x and z do not move it.
  const Vec4 turned = WaterSurfaceManager::SurfacePlane({5, 2, -3}, {0, 70, 0});
  EXPECT_NEAR(turned.y, 1.0f, 1e-6f);
  EXPECT_NEAR(turned.w, -2.0f, 1e-5f);
  // Tipped 90 degrees about x the normal lies level and the plane passes the point.
  const Vec4 wall = WaterSurfaceManager::SurfacePlane({0, 0, 4}, {90, 0, 0});
  EXPECT_NEAR(std::abs(wall.z), 1.0f, 1e-6f);
  EXPECT_NEAR(wall.z * 4.0f + wall.w, 0.0f, 1e-5f);
}

TEST(WaterMirrorTest, ReflectionSizeFollowsTheTargetAspect) {
  EXPECT_EQ(WaterSurfaceManager::ReflectionWidth(1280, 720, 270), 480);
  EXPECT_EQ(WaterSurfaceManager::ReflectionWidth(640, 360, 135), 240);
  EXPECT_EQ(WaterSurfaceManager::ReflectionWidth(427, 240, 135), 240);  // 240.18 rounds down
  EXPECT_EQ(WaterSurfaceManager::ReflectionWidth(1920, 1080, 270), 480);
}

/// Where a world point shows in a camera's view, 0..1 from the bottom-left
/// (the reflection is smaller than the 3D target).
Vec2 Viewport(const Camera& camera, Vec3 world) {
  const Vec3 p = camera.WorldToScreenPoint(world);
  return {p.x / static_cast<float>(camera.PixelWidth()), p.y / static_cast<float>(camera.PixelHeight())};
}

class WaterManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    renderer = static_cast<RenderSystem*>(engine.AddSystem(RenderSystem::CreateNull()));
    clock = engine.CreateObject("Clock")->AddComponent<SystemManager>();
    Object* eye = engine.CreateObject("MainCamera");
    eye->SetPosition({1, 9, -8});
    eye->SetRotation(quat::Euler({40, 15, 0}));
    main = eye->AddComponent<Camera>();
    main->fieldOfView = 45;
    clock->mainCamera3D = main;
    Object* subObject = engine.CreateObject("ReflectionCamera");
    sub = subObject->AddComponent<Camera>();
    subObject->AddComponent<SubCameraController>();
    subObject->SetActive(false);
  }

  WaterSurfaceManager* Start(int level, Vec3 surface) {
    clock->graphicLevel = level;
    auto* res = engine.CreateObject("Resolution")->AddComponent<ResolutionManager>();
    res->camera3D = main;
    auto* water = engine.CreateObject("Water")->AddComponent<WaterSurfaceManager>();
    water->subCamera = sub;
    water->surfacePosition = surface;
    engine.Step(kDt);
    engine.Step(kDt);
    return water;
  }

  Engine engine;
  RenderSystem* renderer = nullptr;
  SystemManager* clock = nullptr;
  Camera* main = nullptr;
  Camera* sub = nullptr;
};

TEST_F(WaterManagerTest, TargetsBySizeAndLevel) {
  struct Case {
    int level;
    Vec2i reflection;
    Vec2i depth;
  };
  for (const Case& c : {Case{0, {480, 270}, {1920, 1080}}, Case{1, {480, 270}, {1280, 720}},
                        Case{3, {240, 135}, {640, 360}}, Case{4, {240, 135}, {427, 240}}}) {
    Engine fresh;
    fresh.AddSystem(RenderSystem::CreateNull());
    auto* clockHere = fresh.CreateObject("Clock")->AddComponent<SystemManager>();
    clockHere->graphicLevel = c.level;
    auto* camera = fresh.CreateObject("Main")->AddComponent<Camera>();
    clockHere->mainCamera3D = camera;
    fresh.CreateObject("Resolution")->AddComponent<ResolutionManager>()->camera3D = camera;
    auto* subHere = fresh.CreateObject("Sub")->AddComponent<Camera>();
    subHere->GetObject().SetActive(false);
    auto* water = fresh.CreateObject("Water")->AddComponent<WaterSurfaceManager>();
    water->subCamera = subHere;
    fresh.Step(kDt);
    SCOPED_TRACE(c.level);
    ASSERT_TRUE(water->RT_Reflection);
    EXPECT_EQ(Vec2i(water->RT_Reflection->Width(), water->RT_Reflection->Height()), c.reflection);
    EXPECT_EQ(water->RT_Reflection->DepthBits(), 16);
    EXPECT_EQ(water->RT_Reflection->Format(), RenderTextureFormat::ARGB32);
    EXPECT_TRUE(water->RT_Reflection->Desc().autoGenerateMips);
    EXPECT_EQ(water->reflectResolution, c.reflection.y);
    ASSERT_TRUE(water->preDepthTexture);
    EXPECT_EQ(Vec2i(water->preDepthTexture->Width(), water->preDepthTexture->Height()), c.depth);
    EXPECT_EQ(water->preDepthTexture->Format(), RenderTextureFormat::RFloat);
    EXPECT_EQ(water->preDepthTexture->name, "Previous Depth Texture");
    EXPECT_EQ(subHere->TargetTexture(), water->RT_Reflection);
    EXPECT_TRUE(subHere->GetObject().ActiveSelf()) << "the manager switches the sub-camera on";
    // Until the post-processing takes it over, the main camera copies its
    // opaque depth before the transparent water draws.
    EXPECT_EQ(camera->CommandBuffers(CameraEvent::AfterSky).size(), 1u);
  }
}

TEST_F(WaterManagerTest, SubCameraSeesTheMirroredWorldAndClipsBelowTheWater) {
  WaterSurfaceManager* water = Start(0, {0, 2, 0});
  ASSERT_TRUE(sub->HasCustomWorldToCamera());
  Mat4 r(1.0f);
  WaterSurfaceManager::CalcReflectionMatrix(r, {0, 1, 0, -2});
  const Mat4 expected = main->WorldToCameraMatrix() * r;
  for (int c = 0; c < 4; ++c) {
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(sub->WorldToCameraMatrix()[c][k], expected[c][k], 1e-5f);
  }
  EXPECT_FLOAT_EQ(sub->fieldOfView, main->fieldOfView);

  // A point above the water shows in the mirror where its reflection
  // (x, 4 - y, z) shows to the main camera.
  const Vec3 above{2, 5, 6};
  const Vec2 inMirror = Viewport(*sub, above);
  const Vec2 direct = Viewport(*main, {2, -1, 6});
  EXPECT_NEAR(inMirror.x, direct.x, 1e-4f);
  EXPECT_NEAR(inMirror.y, direct.y, 1e-4f);

  // The near plane is the water: points on it land on ndc z = -1, points
  // above it inside the depth range, points below it in front of the near plane.
  const Mat4 vp = sub->ProjectionMatrix() * sub->WorldToCameraMatrix();
  auto ndcZ = [&](Vec3 p) {
    const Vec4 c = vp * Vec4(p, 1.0f);
    return c.z / c.w;
  };
  EXPECT_NEAR(ndcZ({1, 2, 5}), -1.0f, 1e-3f);
  EXPECT_NEAR(ndcZ({-2, 2, 9}), -1.0f, 1e-3f);
  const float z = ndcZ({1, 3, 5});
  EXPECT_GT(z, -1.0f);
  EXPECT_LE(z, 1.0f);
  EXPECT_LT(ndcZ({1, 1, 5}), -1.0f) << "under the water: clipped";

  // The clip plane in the sub-camera's space, worked by hand: its normal is
  // M's turn of (0, 1, 0), and it passes M's image of the surface point.
  const Mat4 m = sub->WorldToCameraMatrix();
  const Vec4 c = WaterSurfaceManager::CameraSpacePlane(m, {0, 2, 0}, {0, 1, 0});
  const Vec3 n = glm::normalize(Vec3(m * Vec4(0, 1, 0, 0)));
  ExpectNear(Vec3(c), n, 1e-5f, "plane normal");
  EXPECT_NEAR(glm::dot(Vec3(c), Vec3(m * Vec4(7, 2, -3, 1))) + c.w, 0.0f, 1e-4f) << "a water point lies on it";
  EXPECT_LT(c.w, 0.0f) << "the eye is on the clipped side";
  EXPECT_TRUE(water->RT_Reflection);
}

TEST_F(WaterManagerTest, AMovedPlaneIsFollowed) {
  WaterSurfaceManager* water = Start(0, {0, 0, 0});
  water->surfacePosition = {0, -1, 0};
  engine.Step(kDt);
  EXPECT_NEAR(Viewport(*sub, {2, 3, 6}).y, Viewport(*main, {2, -5, 6}).y, 1e-4f);
}

TEST_F(WaterManagerTest, WaterMaterialsGetTheReflectionAndDepth) {
  clock->graphicLevel = 0;
  auto* water = engine.CreateObject("Water")->AddComponent<WaterSurfaceManager>();
  water->subCamera = sub;
  engine.Step(kDt);
  water->mat_ActiveWaterSurface = std::make_shared<Material>("WaterSurface");
  water->mat_PassiveWaterSurface = std::make_shared<Material>("WaterSurface");
  engine.Step(kDt);
  for (const MaterialPtr& m : {water->mat_ActiveWaterSurface, water->mat_PassiveWaterSurface}) {
    EXPECT_EQ(m->GetTexture("_ReflTexture"), water->RT_Reflection);
    EXPECT_EQ(m->GetTexture("_DepthTexture"), water->preDepthTexture);
  }
}

// The mirrored view flips the winding only while the sub-camera draws.
TEST_F(WaterManagerTest, WindingIsInvertedOnlyForTheSubCamera) {
  // Called after the controller on the same object: sees what the drawing will.
  struct Probe final : Component, CameraRenderListener {
    std::vector<std::pair<std::string, bool>> seen;
    void OnCameraRendering(Camera& c) override { seen.emplace_back(c.GetObject().Name(), render::InvertCulling()); }
  };
  Start(0, {0, 0, 0});
  sub->depth = -1;
  auto* probe = sub->GetObject().AddComponent<Probe>();
  renderer->RenderFrame();
  ASSERT_EQ(probe->seen.size(), 2u);
  EXPECT_EQ(probe->seen[0], (std::pair<std::string, bool>{"ReflectionCamera", true})) << "drawn first, mirrored";
  EXPECT_EQ(probe->seen[1], (std::pair<std::string, bool>{"MainCamera", false}));
  EXPECT_FALSE(render::InvertCulling()) << "back to normal once the frame is drawn";

  SubCameraController* controller = sub->GetObject().GetComponent<SubCameraController>();
  ASSERT_NE(controller, nullptr);
  controller->OnCameraRendering(*main);
  EXPECT_FALSE(render::InvertCulling()) << "another camera keeps the winding";
  controller->OnCameraRendering(*sub);
  EXPECT_TRUE(render::InvertCulling());
  controller->OnCameraRendered(*main);
  EXPECT_TRUE(render::InvertCulling());
  controller->OnCameraRendered(*sub);
  EXPECT_FALSE(render::InvertCulling());
}

TEST_F(WaterManagerTest, PlainWaterStandsStillWhilePaused) {
  Object* pond = engine.CreateObject("Pond");
  auto* mesh = pond->AddComponent<MeshRenderer>();
  mesh->materials = {"WaterPassive"};
  auto* water = pond->AddComponent<PassiveWaterSurfaceController>();
  water->roughness = 2.0f;
  engine.Step(kDt);
  const MaterialPtr m = mesh->material();
  EXPECT_EQ(m->GetVector("_SurfaceScrollVector"), Vec4(-0.5f, 0, 0, -0.5f));
  EXPECT_FLOAT_EQ(m->GetFloat("_Roughness"), 2.0f);
  EXPECT_EQ(m->GetColor("_DeepWaterColor"), (Rgba{0.117f, 0.188f, 0.329f, 1}));
  EXPECT_TRUE(m->HasProperty("_InvProjection"));
  const Vec4 scrolled = m->GetVector("_ScrollOffset");

  clock->pauseIngame = true;
  water->roughness = 5.0f;
  for (int i = 0; i < 5; ++i) engine.Step(kDt);
  EXPECT_EQ(m->GetVector("_SurfaceScrollVector"), Vec4(0.0f));
  EXPECT_EQ(m->GetVector("_ScrollOffset"), scrolled) << "the ripples stand where they were";
  EXPECT_FLOAT_EQ(m->GetFloat("_Roughness"), 2.0f) << "the other settings keep their last values";

  clock->pauseIngame = false;
  engine.Step(kDt);
  EXPECT_EQ(m->GetVector("_SurfaceScrollVector"), Vec4(-0.5f, 0, 0, -0.5f));
  EXPECT_FLOAT_EQ(m->GetFloat("_Roughness"), 5.0f);
  EXPECT_NE(m->GetVector("_ScrollOffset"), scrolled) << "and scroll on";
}

}  // namespace
}  // namespace pasture
