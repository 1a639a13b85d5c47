// Fog and bloom: which passes each graphics level runs, the bloom targets'
// sizes and the blur's offsets and weights, the bloom parameters handed over
// only when they change, the water's depth copy installed once, and fog
// volumes that only the player sets off.
#include "rendering/GraphicManager.h"

#include "core/SystemManager.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneManager.h"
#include "rendering/FogCollisionController.h"
#include "rendering/ResolutionManager.h"
#include "support/StandardEngine.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cmath>
#include <memory>
#include <string>

namespace pasture {
namespace {

constexpr float k60 = 1.0f / 60;

// The camera with fog and bloom asked for, the resolution manager, and a
// trigger volume that thickens the fog; "body" starts well outside it.
constexpr const char* kScene = R"({"objects": [
  {"name": "Clock", "components": [{"type": "SystemManager", "mainCamera3D": "cam"}]},
  {"id": "cam", "name": "Camera", "position": [0, 10, -20], "rotation": [20, 0, 0], "components": [
    {"type": "Camera", "clearFlags": 1, "backgroundColor": [1, 1, 1, 1]},
    {"type": "GraphicManager", "apply_Fog": true, "Fog_DistanceStart": 5, "Fog_DistanceEnd": 50,
     "Fog_Color": [0.2, 0.3, 0.4, 0.8], "apply_Blooming": true, "BL_Saturation": 0}]},
  {"name": "Resolution", "components": [{"type": "ResolutionManager", "camera3D": "cam"}]},
  {"name": "FogVolume", "position": [0, 1, 0], "components": [
    {"type": "BoxCollider", "isTrigger": true, "size": [4, 2, 4]},
    {"type": "FogCollisionController", "apply_Fog": true, "fogType": 2, "Fog_DistanceStart": 1,
     "Fog_DistanceEnd": 12, "Fog_HeightStart": 3, "Fog_HeightEnd": -1, "Fog_Color": [0.9, 0.9, 0.9, 1]}]},
  {"name": "Body", "layer": 11, "position": [0, 1, -10], "components": [
    {"type": "SphereCollider", "radius": 0.4},
    {"type": "Rigidbody", "isKinematic": true, "useGravity": false}]}
]})";

class GraphicManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::SetEchoEnabled(false);
    Reset();
  }
  void TearDown() override { log::SetEchoEnabled(true); }

  /// A new engine (the old one and its scene go first).
  void Reset() {
    engine_.reset();
    engine_ = std::make_unique<testsupport::StandardEngine>();
  }

  /// The scene's first frame at `level`, without a GPU.
  GraphicManager* Start(int level) {
    engine_->AddSystem(RenderSystem::CreateNull());
    EXPECT_NE(engine_->Scenes().LoadFromText("Post", kScene), nullptr);
    if (auto* clock = Find<SystemManager>("Clock")) clock->graphicLevel = level;
    engine_->Step(k60);
    return GraphicManager::Instance;
  }

  template <class T>
  T* Find(const char* _name) {
    Object* o = engine_->FindObject(_name);
    return o != nullptr ? o->GetComponent<T>() : nullptr;
  }

  std::unique_ptr<testsupport::StandardEngine> engine_;
};

TEST_F(GraphicManagerTest, BloomRunsAtTheTwoRichestLevelsOnlyAndFogAtEvery) {
  struct Case {
    int level;
    bool bloom;
    RenderTextureFormat fogFormat;
  };
  const Case cases[] = {{0, true, RenderTextureFormat::ARGB2101010},
                        {1, true, RenderTextureFormat::ARGB2101010},
                        {2, false, RenderTextureFormat::ARGB32},
                        {3, false, RenderTextureFormat::ARGB32},
                        {4, false, RenderTextureFormat::ARGB32}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    Reset();
    GraphicManager* g = Start(c.level);
    ASSERT_NE(g, nullptr);
    const ResolutionManager* r = ResolutionManager::Instance;
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(g->apply_Blooming, c.bloom) << "the scene asks for bloom at every level";
    EXPECT_TRUE(g->apply_Fog);
    EXPECT_EQ(Vec2i(g->backBuffer_Width, g->backBuffer_Height),
              Vec2i(r->backBuffer3D_Width, r->backBuffer3D_Height));
    ASSERT_EQ(g->renderTexture.size(), c.bloom ? 3u : 1u);
    EXPECT_EQ(g->renderTexture[0]->name, "GM_0:ARGBHalf");
    EXPECT_EQ(g->renderTexture[0]->Format(), c.fogFormat);
    EXPECT_EQ(g->renderTexture[0]->Width(), r->backBuffer3D_Width);
    EXPECT_EQ(g->renderTexture[0]->DepthBits(), 0);
    for (std::size_t i = 1; i < g->renderTexture.size(); ++i) {
      EXPECT_EQ(g->renderTexture[i]->name, "GM_" + std::to_string(i) + ":ARGB32_halfSize");
      EXPECT_EQ(g->renderTexture[i]->Format(), RenderTextureFormat::ARGB32);
    }
  }
}

// 1280x720 with the default half size: 640x360 targets, the first tap 3.5
// full-size texels out, and weights that fall off and add up to one.
TEST_F(GraphicManagerTest, BlurTargetsOffsetsAndWeightsAtLevelOne) {
  GraphicManager* g = Start(1);
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->renderTexture.size(), 3u);
  for (std::size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(Vec2i(g->renderTexture[i]->Width(), g->renderTexture[i]->Height()), Vec2i(640, 360));
  }
  ASSERT_NE(g->mat_Blooming, nullptr);
  EXPECT_EQ(g->mat_Blooming->GetTexture("_BlurMap0"), g->renderTexture[1]);
  EXPECT_EQ(g->mat_Blooming->GetTexture("_BlurMap1"), g->renderTexture[2]);
  const std::vector<Vec4> offset = g->mat_Blooming->GetVectorArray("offset");
  ASSERT_EQ(offset.size(), 12u);
  EXPECT_FLOAT_EQ(offset[0].x, 3.5f / 1280);
  EXPECT_EQ(offset[0].y, 0.0f);
  EXPECT_EQ(offset[0].z, 0.0f);
  EXPECT_FLOAT_EQ(offset[0].w, 3.5f / 720);
  EXPECT_FLOAT_EQ(offset[11].x, 47.5f / 1280);

  const std::vector<float> weight = g->mat_Blooming->GetFloatArray("weight");
  ASSERT_EQ(weight.size(), 13u);
  float sum = weight[0];
  for (std::size_t i = 1; i < weight.size(); ++i) {
    EXPECT_LT(weight[i], weight[i - 1]) << i;
    sum += 2.0f * weight[i];
  }
  EXPECT_NEAR(sum, 1.0f, 1e-5f);
  // exp(-0.5 (2i+1)^2 / 25) before the division.
  EXPECT_NEAR(weight[1] / weight[0], std::exp(-0.5f * 8.0f / 25.0f), 1e-5f);
}

TEST_F(GraphicManagerTest, FogRangesCarryStartLengthAndTheWispsStretch) {
  struct Case {
    float start, end, noise;
    Vec4 expected;
  };
  const Case cases[] = {{10, 100, 0.3f, {10, 90, 37, 63}},
                        {-10, -100, 0.3f, {-10, -90, -37, -63}},  // height fog runs downwards
                        {0, 10, 2.0f, {0, 10, 9.999f, 0.001f}}};  // the wisps never take the whole range
  for (const Case& c : cases) {
    const Vec4 t = GraphicManager::FogThreashold(c.start, c.end, c.noise);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(t[k], c.expected[k], 1e-3f) << c.start << " " << k;
  }
  GraphicManager* g = Start(2);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->mat_Fog->GetVector("_DistanceThreashold"), GraphicManager::FogThreashold(5, 50, 0.3f));
  EXPECT_EQ(g->mat_Fog->GetTexture("_DepthTexture"), ResolutionManager::Instance->FinalDepthTexture3D());
}

TEST_F(GraphicManagerTest, BloomSettingsAreHandedOverOnlyWhenTheyChange) {
  GraphicManager* g = Start(0);
  ASSERT_NE(g, nullptr);
  MaterialPtr m = g->mat_Blooming;
  ASSERT_NE(m, nullptr);
  EXPECT_FLOAT_EQ(m->GetFloat("bloomIntensity"), 0.5f);
  EXPECT_EQ(m->GetInt("blurAmount"), 4);
  // A zero setting is never handed over: the material keeps its own.
  EXPECT_FALSE(m->HasProperty("bloomSaturation"));

  // Unchanged settings leave whatever the material holds alone.
  m->SetFloat("bloomIntensity", 42.0f);
  m->SetFloat("bloomThreashold", 7.0f);
  engine_->Step(k60);
  EXPECT_FLOAT_EQ(m->GetFloat("bloomIntensity"), 42.0f);
  EXPECT_FLOAT_EQ(m->GetFloat("bloomThreashold"), 7.0f);

  g->BL_Intensity = 0.8f;
  g->BL_BlurPower = 2.0f;
  engine_->Step(k60);
  EXPECT_FLOAT_EQ(m->GetFloat("bloomIntensity"), 0.8f);
  EXPECT_FLOAT_EQ(m->GetFloat("bloomThreashold"), 7.0f);
  EXPECT_NEAR(m->GetFloatArray("weight")[1] / m->GetFloatArray("weight")[0], std::exp(-0.5f * 8.0f / 4.0f), 1e-5f);
}

TEST_F(GraphicManagerTest, TheDepthCopyIsInstalledOnceWhenTheWaterAsksForIt) {
  GraphicManager* g = Start(2);
  ASSERT_NE(g, nullptr);
  Camera* camera = g->camera3D.Get();
  ASSERT_NE(camera, nullptr);
  engine_->Step(k60);
  EXPECT_TRUE(camera->CommandBuffers(CameraEvent::AfterSky).empty()) << "nothing to copy into yet";
  EXPECT_TRUE(g->updateOnce);

  RenderTextureDesc d;
  d.format = RenderTextureFormat::RFloat;
  g->preDepthTexture = RenderTexture::Create(d, "WaterDepth");
  for (int i = 0; i < 3; ++i) engine_->Step(k60);
  EXPECT_FALSE(g->updateOnce);
  ASSERT_EQ(camera->CommandBuffers(CameraEvent::AfterSky).size(), 1u);
  const auto& commands = camera->CommandBuffers(CameraEvent::AfterSky).front()->Commands();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].kind, CommandBuffer::Kind::CopyDepth);
  EXPECT_EQ(commands[0].dest, g->preDepthTexture);
  EXPECT_TRUE(camera->CommandBuffers(CameraEvent::AfterOpaque).empty());
  EXPECT_TRUE(camera->CommandBuffers(CameraEvent::AfterTransparent).empty());
}

// The body walks into the volume and out again, through the physics.
TEST_F(GraphicManagerTest, AFogVolumeChangesTheFogWhileThePlayerIsInside) {
  struct Case {
    const char* tag;
    bool reacts;
  };
  for (const Case c : {Case{"Player", true}, Case{"Sheep", false}, Case{"", false}}) {
    SCOPED_TRACE(std::string("tag \"") + c.tag + "\"");
    Reset();
    GraphicManager* g = Start(2);
    ASSERT_NE(g, nullptr);
    Object* body = engine_->FindObject("Body");
    body->SetTag(c.tag);

    body->SetPosition({0, 1, 0});
    engine_->Step(k60);
    EXPECT_EQ(g->fogType, c.reacts ? FogType::DistanceHeight : FogType::Distance);
    EXPECT_FLOAT_EQ(g->Fog_DistanceEnd, c.reacts ? 12.0f : 50.0f);
    EXPECT_FLOAT_EQ(g->Fog_HeightStart, c.reacts ? 3.0f : -10.0f);
    EXPECT_FLOAT_EQ(g->Fog_Color.r, c.reacts ? 0.9f : 0.2f);
    // The same frame's fog pass drew with the volume's settings.
    EXPECT_EQ(g->mat_Fog->GetVector("_DistanceThreashold").y, c.reacts ? 11.0f : 45.0f);

    body->SetPosition({0, 1, 10});
    engine_->Step(k60);
    EXPECT_EQ(g->fogType, FogType::Distance) << "the scene's own fog is back";
    EXPECT_FLOAT_EQ(g->Fog_DistanceEnd, 50.0f);
    EXPECT_FLOAT_EQ(g->Fog_Color.a, 0.8f);
  }
}

TEST_F(GraphicManagerTest, AVolumeWithoutFogSwitchesItOffAndTheSceneCanHaveItBack) {
  GraphicManager* g = Start(0);
  ASSERT_NE(g, nullptr);
  auto* volume = Find<FogCollisionController>("FogVolume");
  ASSERT_NE(volume, nullptr);
  volume->apply_Fog = false;
  Object* body = engine_->FindObject("Body");
  body->SetTag("Player");
  body->SetPosition({0, 1, 0});
  engine_->Step(k60);
  EXPECT_FALSE(g->apply_Fog);
  EXPECT_TRUE(g->apply_Blooming);
  // Switched off with the player inside, the volume gives the fog back.
  volume->GetObject().SetActive(false);
  engine_->Step(k60);
  EXPECT_TRUE(g->apply_Fog);
}

// On a real device: the full-screen passes each level draws, counted as the
// frame's draw calls with the manager against the same frame without it.
TEST(GraphicManagerRenderTest, TheLevelDecidesThePassesDrawn) {
#if defined(__SANITIZE_ADDRESS__)
  __lsan::ScopedDisabler driverAllocations;
#endif
  struct Case {
    int level;
    bool fog;
    int passes;
  };
  // Fog and bloom: 1 + 4; fog alone: the fog and the copy back; bloom
  // alone: its 4.
  const Case cases[] = {{0, true, 5}, {1, false, 4}, {2, true, 2}, {4, true, 2}, {3, false, 0}};
  log::SetEchoEnabled(false);
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + (c.fog ? " with fog" : " without fog"));
    testsupport::StandardEngine engine;
    std::string why;
    auto offscreen = RenderSystem::CreateOffscreen(160, 90, &why);
    if (!offscreen) {
      log::SetEchoEnabled(true);
      GTEST_SKIP() << "no offscreen GL: " << why;
    }
    auto* render = static_cast<RenderSystem*>(engine.AddSystem(std::move(offscreen)));
    ASSERT_NE(engine.Scenes().LoadFromText("Post", kScene), nullptr);
    Object* clock = engine.FindObject("Clock");
    ASSERT_NE(clock, nullptr);
    clock->GetComponent<SystemManager>()->graphicLevel = c.level;
    engine.Step(k60);
    GraphicManager* g = GraphicManager::Instance;
    ASSERT_NE(g, nullptr);
    g->apply_Fog = c.fog;
    engine.Step(k60);
    const int with = render->LastStats().drawCalls;
    g->SetEnabled(false);
    engine.Step(k60);
    const int without = render->LastStats().drawCalls;
    EXPECT_EQ(with - without, c.passes);
  }
  log::SetEchoEnabled(true);
}

}  // namespace
}  // namespace pasture
