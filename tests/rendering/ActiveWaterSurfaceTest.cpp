// The interactive water: the surface grid, the targets and the input camera
// by graphics level, the points PutinWater takes, the quads they become, the
// ping-pong of the wave states and the pause that stills them. The last
// cases draw WaterCheck offscreen and read the picture.
#include "rendering/ActiveWaterSurfaceController.h"

#include "core/SystemManager.h"
#include "platform/files/Log.h"
#include "platform/render/GraphicsLevel.h"
#include "platform/render/Render.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/EngineSystems.h"
#include "platform/scene/Object.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cmath>
#include <cstdlib>
#include <vector>

namespace pasture {
namespace {

// The length of one engine step in seconds. WaterPicture::Run also uses it to turn seconds into
// frames.
constexpr float kDt = 1.0f / 60.0f;

TEST(WaterGridTest, GridOfTheDefaultSize) {
  // The argument counts points along a side, not cells: 256 points make 255 cells, and the highest
  // index is 65535.
  const MeshData grid = ActiveWaterSurfaceController::BuildSurfaceGrid(256);
  EXPECT_EQ(grid.positions.size(), 65536u);
  EXPECT_EQ(grid.indices.size(), 390150u);  // 255 x 255 cells x 6
  std::string why;
  EXPECT_TRUE(grid.Validate(&why)) << why;
  // The first cell: a, c, b, c, d, b with rows of 256.
  EXPECT_EQ((std::vector<std::uint32_t>(grid.indices.begin(), grid.indices.begin() + 6)),
            (std::vector<std::uint32_t>{0, 256, 1, 256, 257, 1}));
  // The last cell.
  EXPECT_EQ((std::vector<std::uint32_t>(grid.indices.end() - 6, grid.indices.end())),
            (std::vector<std::uint32_t>{65278, 65534, 65279, 65534, 65535, 65279}));
  // The grid spans -1 to 1, so the object's scale is half the size of the surface: a scale of (6,
  // 1, 4) gives water 12 wide and 8 deep.
  EXPECT_EQ(grid.positions.front(), Vec3(-1, 0, -1));
  EXPECT_EQ(grid.positions[255], Vec3(1, 0, -1)) << "columns run along x";
  EXPECT_EQ(grid.positions.back(), Vec3(1, 0, 1));
  EXPECT_EQ(grid.uvs[256], Vec2(0, 1.0f / 255.0f)) << "rows run along z and v";
  EXPECT_EQ(grid.normals[1234], Vec3(0, 1, 0));
  // Front faces look up.
  const Vec3 a = grid.positions[grid.indices[0]];
  // With cell size d, b lies d along z from a and c lies d along x. Their cross product has y = d
  // * d, which is above zero; swapping two corners would turn the face downwards.
  const Vec3 b = grid.positions[grid.indices[1]];
  const Vec3 c = grid.positions[grid.indices[2]];
  EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f);
}

// Runs the controller on a null renderer, with a SystemManager that supplies the graphics level
// and the pause.
class ActiveWaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.AddSystem(RenderSystem::CreateNull());
    clock = engine.CreateObject("Clock")->AddComponent<SystemManager>();
  }

  // Sets the level before the component is added, so the water is set up for it, then runs one
  // frame. The water returned therefore has its targets and has already made one wave step. Waters
  // from earlier calls stay in the same engine.
  ActiveWaterSurfaceController* MakeWater(int level, Vec3 position = {0, 0, 0}, Vec3 scale = {6, 1, 4},
                                          float yaw = 0.0f) {
    clock->graphicLevel = level;
    Object* o = engine.CreateObject("Water");
    o->SetPosition(position);
    o->SetRotation(quat::Euler({0, yaw, 0}));
    o->SetLocalScale(scale);
    auto* w = o->AddComponent<ActiveWaterSurfaceController>();
    engine.Step(kDt);
    return w;
  }

  Engine engine;
  SystemManager* clock = nullptr;
};

TEST_F(ActiveWaterTest, TargetsGridAndInputCameraByLevel) {
  struct Case {
    int level;
    int n;
    bool coarse;
  };
  // Levels 0 and 1 get the 256 grid, 2 and 4 the 128 grid. The coarse grid also gets its own
  // attenuation and spread speed, which the fine one leaves unset on the material.
  for (const Case& c : {Case{0, 256, false}, Case{1, 256, false}, Case{2, 128, true}, Case{4, 128, true}}) {
    SCOPED_TRACE(c.level);
    ActiveWaterSurfaceController* w = MakeWater(c.level);
    ASSERT_TRUE(w->Ready());
    EXPECT_EQ(w->meshResolution, c.n);
    ASSERT_TRUE(w->RT_GenerateWave);
    EXPECT_EQ(w->RT_GenerateWave->name, "WaterInput");
    EXPECT_EQ(w->RT_GenerateWave->Format(), RenderTextureFormat::RHalf);
    EXPECT_EQ(w->RT_GenerateWave->Width(), c.n);
    EXPECT_EQ(w->RT_GenerateWave->Wrap(), WrapMode::Repeat);
    // The two states swap roles at each step, so they must be alike in format and size.
    for (int k = 0; k < 2; ++k) {
      ASSERT_TRUE(w->RT_WaveSimulation[k]);
      EXPECT_EQ(w->RT_WaveSimulation[k]->name, "WaterSimlation" + std::to_string(k));
      EXPECT_EQ(w->RT_WaveSimulation[k]->Format(), RenderTextureFormat::RGHalf);
      EXPECT_EQ(w->RT_WaveSimulation[k]->Height(), c.n);
      EXPECT_EQ(w->RT_WaveSimulation[k]->DepthBits(), 0);
    }
    // MakeWater adds nothing but the controller, so a renderer found here was added by the
    // controller itself.
    auto* renderer = w->GetObject().GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr) << "the surface gets the means to draw its grid";
    ASSERT_TRUE(renderer->DrawnMesh());
    EXPECT_EQ(renderer->DrawnMesh()->Data().positions.size(), static_cast<std::size_t>(c.n * c.n));
    EXPECT_EQ(renderer->DrawnMesh()->Name(), "WaterSurface");
    EXPECT_FALSE(renderer->castShadows);
    EXPECT_EQ(renderer->sharedMaterial(), w->mat_WaterSurface);
    EXPECT_EQ(w->mat_WaterSurface->HasProperty("_Attenuation"), c.coarse);
    if (c.coarse) {
      EXPECT_FLOAT_EQ(w->mat_WaterSurface->GetFloat("_Attenuation"), 0.995f);
      EXPECT_FLOAT_EQ(w->mat_WaterSurface->GetFloat("_SpreadSpeedLogic"), 0.002f);
    }
    // The stride is one texel in texture coordinates, 1/256 or 1/128, so it has to follow the size
    // of the targets.
    EXPECT_EQ(w->mat_WaveSimulation->GetVector("_Stride"), Vec4(1.0f / c.n, 1.0f / c.n, 0, 0));
    EXPECT_EQ(w->mat_WaveSimulation->GetTexture("_InputTexture"), w->RT_GenerateWave);
    // Stride and input texture belong to one surface. On the shared material, a second water would
    // overwrite those of the first.
    EXPECT_NE(w->mat_WaveSimulation, Material::Load("WaveSimulation")) << "a private copy";

    Camera* cam = w->cameraForDrawInput.Get();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->GetObject().Name(), "WaterInputCamera");
    EXPECT_EQ(cam->GetObject().Parent(), &w->GetObject());
    EXPECT_EQ(cam->GetObject().Position(), Vec3(0.0f));
    EXPECT_TRUE(cam->orthographic);
    // The camera sees exactly the surface: the half height of 4 is the z scale, and 4 x 1.5 gives
    // a half width of 6, the x scale. A different fit would put the ripples beside the point that
    // made them.
    EXPECT_FLOAT_EQ(cam->orthographicSize, 4.0f);
    EXPECT_FLOAT_EQ(cam->Aspect(), 1.5f);
    // The input quads carry their velocity as z, so the near and far planes bound the values that
    // get drawn. A velocity of -3 is clamped to -1 and so still fits.
    EXPECT_FLOAT_EQ(cam->nearClip, -1.0f);
    EXPECT_FLOAT_EQ(cam->farClip, 1.0f);
    EXPECT_EQ(cam->cullingMask, 1u << 13);
    EXPECT_FLOAT_EQ(cam->depth, -5.0f);
    EXPECT_EQ(cam->TargetTexture(), w->RT_GenerateWave);
    // Texels that no quad covers are cleared to zero.
    EXPECT_EQ(cam->backgroundColor, (Rgba{0, 0, 0, 0}));
  }
}

TEST_F(ActiveWaterTest, PutinWaterTakesPointsInTheSurfacesFrame) {
  struct Case {
    Vec3 position;
    float yaw;
    Vec3 point;
    float x;
    float y;
  };
  // Expected values are the offset from the water's position, turned back by its yaw. In the last
  // row the half turn makes (1, 2) into (-1, -2). The scale of 6 by 4 does not divide them: an
  // offset of 2 along x stays 2.
  const Case cases[] = {
      {{0, 0, 0}, 0, {0, 0, 0}, 0, 0},           // the centre reports (0, 0)
      {{10, -1, 5}, 0, {12, 3, 4}, 2, -1},       // offsets in world units, height ignored
      {{10, 0, 5}, 90, {10, 0, 8}, -3, 0},       // turned a quarter: its +x looks along world -z
      {{10, 0, 5}, 90, {13, 0, 5}, 0, 3},        // and its +z along world +x
      {{0, 0, 0}, 180, {1, 0, 2}, -1, -2},
  };
  for (const Case& c : cases) {
    ActiveWaterSurfaceController* w = MakeWater(0, c.position, {6, 1, 4}, c.yaw);
    // PutinWater goes on taking points while the component is disabled.
    w->SetEnabled(false);  // keep what is reported
    w->PutinWater(c.point, -0.05f, 0.25f);
    ASSERT_EQ(w->list_InputInfo.size(), 1u);
    // A small tolerance, since turning by the yaw leaves rounding errors.
    EXPECT_NEAR(w->list_InputInfo[0].x, c.x, 1e-5f);
    EXPECT_NEAR(w->list_InputInfo[0].y, c.y, 1e-5f);
    EXPECT_FLOAT_EQ(w->list_InputInfo[0].velocity, -0.05f);
    EXPECT_FLOAT_EQ(w->list_InputInfo[0].size, 0.25f);
  }
}

TEST_F(ActiveWaterTest, ANinthPointInAFrameIsDropped) {
  ActiveWaterSurfaceController* w = MakeWater(0);
  w->SetEnabled(false);
  for (int i = 0; i < 9; ++i) w->PutinWater({static_cast<float>(i) * 0.1f, 0, 0}, -0.05f, 0.25f);
  ASSERT_EQ(w->list_InputInfo.size(), 8u);
  // The points lie at 0, 0.1, 0.2 and so on, so 0.7 is the eighth. The list keeps the first eight
  // and drops the newcomer at 0.8 instead of pushing out the oldest.
  EXPECT_FLOAT_EQ(w->list_InputInfo.back().x, 0.7f);
}

TEST_F(ActiveWaterTest, PointsBecomeQuadsWithClampedValues) {
  ActiveWaterSurfaceController* w = MakeWater(0);
  w->SetEnabled(false);
  w->PutinWater({1, 0, 2}, -3.0f, 0.5f);
  w->PutinWater({0, 0, 0}, 0.25f, 0.25f);
  // The component is disabled, so the test calls renderUpdate and render itself, in the order they
  // depend on: the first turns points into lists, the second hands those to the mesh. The argument
  // picks which pair of lists is used.
  w->renderUpdate(1);
  EXPECT_TRUE(w->list_InputInfo.empty());
  EXPECT_TRUE(w->vertice[0].empty()) << "only the front lists are filled";
  // Size is the half side of a quad: the point (1, 2) with size 0.5 spans 0.5 to 1.5 and 1.5 to
  // 2.5. The z is the clamped velocity, so -3 becomes -1 while 0.25 passes unchanged.
  const std::vector<Vec3> corners{{0.5f, 1.5f, -1}, {1.5f, 1.5f, -1}, {0.5f, 2.5f, -1}, {1.5f, 2.5f, -1},
                                  {-0.25f, -0.25f, 0.25f}, {0.25f, -0.25f, 0.25f}, {-0.25f, 0.25f, 0.25f},
                                  {0.25f, 0.25f, 0.25f}};
  EXPECT_EQ(w->vertice[1], corners);
  // Two triangles per quad that share the edge 1-2. The second quad's indices start at 4, after
  // the first quad's four corners.
  EXPECT_EQ(w->indice[1], (std::vector<std::uint32_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}));

  // The centre's quad covers the middle texels of the input texture.
  Camera* cam = w->cameraForDrawInput.Get();
  // The 256 texels cover 12 units across and 8 up, so this quad runs from about 122.7 to 133.3 in
  // x and from 120 to 136 in y, around the middle at 128.
  const Vec3 lo = cam->WorldToScreenPoint({-0.25f, -0.25f, 0.25f});
  const Vec3 hi = cam->WorldToScreenPoint({0.25f, 0.25f, 0.25f});
  const float mid = static_cast<float>(w->meshResolution) / 2;
  EXPECT_LT(lo.x, mid);
  EXPECT_GT(hi.x, mid);
  EXPECT_LT(lo.y, mid);
  EXPECT_GT(hi.y, mid);
  EXPECT_NEAR((lo.x + hi.x) / 2, mid, 0.01f);

  w->render(1);
  // The lists must be empty after the upload, or the same points would be drawn again when this
  // pair comes round.
  EXPECT_TRUE(w->vertice[1].empty());
  EXPECT_TRUE(w->indice[1].empty());
  EXPECT_EQ(w->meshInput->Data().positions, corners);
  EXPECT_EQ(w->meshInput->Name(), "Input");
}

TEST_F(ActiveWaterTest, StatesPingPongAndAPauseStillsThem) {
  ActiveWaterSurfaceController* w = MakeWater(0);  // its first frame made one step: state 1
  MaterialPtr m = w->GetObject().GetComponent<Renderer>()->material();
  EXPECT_EQ(w->currentRTIndex, 1) << "the first step writes state 1 from state 0";
  EXPECT_EQ(w->prevRTIndex, 0);
  EXPECT_EQ(w->frontIndex, 1);
  EXPECT_EQ(m->GetTexture("_DispTexture"), w->RT_WaveSimulation[1]);
  EXPECT_EQ(m->GetTexture("_PrevTexture"), w->RT_WaveSimulation[0]);
  // The simulation reads the state it is not writing; reading and writing one texture in the same
  // pass would give undefined results.
  EXPECT_EQ(w->mat_WaveSimulation->GetTexture("_PrevTexture"), w->RT_WaveSimulation[0]);
  engine.Step(kDt);
  EXPECT_EQ(w->currentRTIndex, 0);
  EXPECT_EQ(w->prevRTIndex, 1);
  EXPECT_EQ(m->GetTexture("_DispTexture"), w->RT_WaveSimulation[0]);
  EXPECT_EQ(m->GetVector("_SurfaceScrollVector"), Vec4(-0.5f, 0, 0, -0.5f));
  EXPECT_FLOAT_EQ(m->GetFloat("_NormalMargeRate"), 10.0f);
  // Kept to show that the pause holds the offset where it is, without a jump or a reset.
  const Vec4 scrolled = m->GetVector("_ScrollOffset");

  clock->pauseIngame = true;
  w->PutinWater({0, 0, 0}, -0.05f, 0.25f);
  // An odd number of frames on purpose matters here: with a step in each, the index would go 1, 0,
  // 1 and give itself away, while an even number would end on 0 again.
  for (int i = 0; i < 3; ++i) engine.Step(kDt);
  EXPECT_EQ(w->currentRTIndex, 0) << "no step while paused";
  EXPECT_EQ(w->frontIndex, 0);
  EXPECT_EQ(w->list_InputInfo.size(), 1u) << "the point waits for the stage to run on";
  EXPECT_EQ(m->GetVector("_SurfaceScrollVector"), Vec4(0.0f));
  EXPECT_EQ(m->GetVector("_ScrollOffset"), scrolled);

  clock->pauseIngame = false;
  // One frame is enough to take up the waiting point and make the next step.
  engine.Step(kDt);
  EXPECT_EQ(w->currentRTIndex, 1);
  EXPECT_TRUE(w->list_InputInfo.empty());
  EXPECT_EQ(m->GetVector("_SurfaceScrollVector"), Vec4(-0.5f, 0, 0, -0.5f));
}

// --- pictures ---------------------------------------------------------------------

// WaterCheck drawn offscreen at graphics level 3 (640 x 360, the screen's own
// size, so screen and 3D pixels agree).
class WaterPicture {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 360;

  // Failures are left in error, which the tests check before anything else, since render stays
  // null when no offscreen renderer could be made. The level is set before the scene loads, so the
  // water is built for it. The early returns still end in a complete object, so the destructor
  // clears the level override in those cases too.
  explicit WaterPicture(bool withWaders) {
    log::SetEchoEnabled(false);
    graphics::SetLevelOverride(3);
    AddStandardSystems(engine);
    std::string why;
    auto offscreen = RenderSystem::CreateOffscreen(kWidth, kHeight, &why);
    log::SetEchoEnabled(true);
    if (!offscreen) {
      error = why;
      return;
    }
    // Frames that only move the simulation on need no picture; Shoot turns drawing on when one is
    // wanted.
    offscreen->SetRenderEveryFrame(false);
    render = static_cast<RenderSystem*>(engine.AddSystem(std::move(offscreen)));
    // Loading has to be finished before the first frame, or a picture could be taken with parts
    // still absent.
    engine.Scenes().SetWaitForLoads(true);
    if (engine.Scenes().LoadNow("WaterCheck") == nullptr) {
      error = "WaterCheck did not load";
      return;
    }
    if (!withWaders) {
      for (const char* name : {"Dog", "SheepA", "SheepB", "SheepC"}) {
        // Switched off but not removed, so Find still returns SheepA in the run without waders.
        if (Object* o = Find(name)) o->SetActive(false);
      }
    }
  }
  ~WaterPicture() { graphics::ClearLevelOverride(); }

  // Looks at root objects only, not at children, and returns the first match or null.
  Object* Find(const char* name) {
    for (const auto& scene : engine.Scenes().AllScenes()) {
      for (Object* root : scene->Roots()) {
        if (root->Name() == name) return root;
      }
    }
    return nullptr;
  }
  void Run(float seconds) {
    // Rounded, because the division may come out just under a whole number, and cutting it off
    // would lose a frame. 5 seconds give 300 frames.
    const int frames = static_cast<int>(std::lround(seconds / kDt));
    for (int i = 0; i < frames; ++i) engine.Step(kDt);
  }
  /// Draws now and keeps the picture (rows top to bottom).
  void Shoot() {
    // Drawn as part of a frame, with what the frame queued (the 3D image).
    render->SetRenderEveryFrame(true);
    // This step also moves the scene on, so the picture is one frame later than the end of Run.
    // Two pictures stay comparable as long as both runs take the same steps.
    engine.Step(kDt);
    int w = 0;
    int h = 0;
    render->ReadPixels(pixels, w, h);
  }
  /// The world point's pixel in the picture (top-left origin, as the rows run).
  Vec2i PixelOf(Vec3 world) {
    auto* clock = SystemManager::Instance;
    const Vec3 p = clock->MainCamera3D()->WorldToScreenPoint(world);
    // Screen points count y from the bottom and the rows run from the top, so y 0 becomes row 359.
    return {static_cast<int>(p.x), kHeight - 1 - static_cast<int>(p.y)};
  }

  Engine engine;
  RenderSystem* render = nullptr;
  std::string error;
  std::vector<std::uint8_t> pixels;
};

/// Mean absolute difference of two pictures over a box of half side `r` about `at`.
double Difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, Vec2i at, int r) {
  double sum = 0;
  int count = 0;
  for (int y = at.y - r; y <= at.y + r; ++y) {
    for (int x = at.x - r; x <= at.x + r; ++x) {
      // Pixels beyond the edge are left out of both the sum and the count, so a box over the
      // border averages what lies inside.
      if (x < 0 || y < 0 || x >= WaterPicture::kWidth || y >= WaterPicture::kHeight) continue;
      const std::size_t i = static_cast<std::size_t>((y * WaterPicture::kWidth + x) * 4);
      // Compares red, green and blue and passes over the fourth byte. The casts keep a difference
      // such as 10 - 20 signed until abs makes it 10.
      for (int c = 0; c < 3; ++c) sum += std::abs(static_cast<int>(a[i + c]) - static_cast<int>(b[i + c]));
      ++count;
    }
  }
  // A radius of 3 gives 7 x 7 pixels and 147 channel values to average over. A box wholly outside
  // the picture gives 0 instead of dividing by zero.
  return count == 0 ? 0 : sum / (count * 3);
}

TEST(WaterPictureTest, TheWaterMirrorsThePost) {
#if defined(__SANITIZE_ADDRESS__)
  // Keeps the leak checker from reporting what is allocated while this object lives, here until
  // the end of the test.
  __lsan::ScopedDisabler driverAllocations;
#endif
  std::vector<std::uint8_t> withPost;
  std::vector<std::uint8_t> without;
  Vec2i mirrored{};
  Vec2i calm{};
  // Both runs take the same frames without waders and differ in the post alone, so a change in the
  // picture comes from the post.
  for (int run = 0; run < 2; ++run) {
    WaterPicture picture(false);
    if (!picture.error.empty()) GTEST_SKIP() << picture.error;
    Object* post = picture.Find("Post");
    ASSERT_NE(post, nullptr);
    // The post's middle seen in the water (level -0.35) and a stretch of open
    // water beside it.
    const Vec3 base = post->Position();
    // A height y mirrors in water at -0.35 to -0.7 - y. The extra 0.35 picks the spot that much
    // below the post's position: for a post at 0.5 that is 0.15, mirrored to -0.85.
    mirrored = picture.PixelOf({base.x, -0.7f - base.y + 0.35f, base.z - 0.4f});
    calm = picture.PixelOf({-3.5f, -0.35f, 1.5f});
    // The post moves after both pixels were worked out from its old place, so the two runs are
    // compared at the same spots.
    if (run == 1) {
      post->SetPosition(base + Vec3(0, 0, 40));
      if (Object* cap = picture.Find("PostCap")) cap->SetPosition(cap->Position() + Vec3(0, 0, 40));
    }
    picture.Run(1.0f);
    picture.Shoot();
    (run == 0 ? withPost : without) = picture.pixels;
  }
  const double atPost = Difference(withPost, without, mirrored, 3);
  const double elsewhere = Difference(withPost, without, calm, 6);
  EXPECT_GT(atPost, 25.0) << "the post's reflection leaves with the post";
  EXPECT_LT(elsewhere, 3.0) << "open water away from it stays the same";
  // The mirrored post is magenta: red and blue over green.
  const std::size_t i = static_cast<std::size_t>((mirrored.y * WaterPicture::kWidth + mirrored.x) * 4);
  // Red and blue must together beat twice the green by more than 40: 120, 90, 120 passes with 240
  // against 220. The bytes are added as int, so the sum cannot wrap.
  EXPECT_GT(withPost[i] + withPost[i + 2], 2 * withPost[i + 1] + 40);
}

TEST(WaterPictureTest, AWadingSheepLeavesAWakeAndNoWaderLeavesCalmWater) {
#if defined(__SANITIZE_ADDRESS__)
  __lsan::ScopedDisabler driverAllocations;
#endif
  std::vector<std::uint8_t> waded;
  std::vector<std::uint8_t> still;
  Vec2i wake{};
  Vec2i farSide{};
  for (int run = 0; run < 2; ++run) {
    // The first run has the waders and the second does not. All else is equal, so the second is
    // the baseline of still water.
    WaterPicture picture(run == 0);
    if (!picture.error.empty()) GTEST_SKIP() << picture.error;
    picture.Run(5.0f);
    // Behind sheep A, which crosses the near half of the pool from the west.
    Object* sheep = picture.Find("SheepA");
    ASSERT_NE(sheep, nullptr);
    // Pixels are taken in the first run only and reused for the second, where the sheep is
    // switched off and its position says nothing about a wake.
    if (run == 0) {
      const Vec3 at = sheep->Position();
      EXPECT_LT(at.x, 6.0f) << "still in the pool";
      // The sheep walks towards +x, so 1.1 units back along x, at water level, is where it has
      // just been.
      wake = picture.PixelOf({at.x - 1.1f, -0.35f, at.z});
      farSide = picture.PixelOf({0.0f, -0.35f, 4.0f});
    }
    picture.Shoot();
    (run == 0 ? waded : still) = picture.pixels;
  }
  const double behind = Difference(waded, still, wake, 6);
  const double calm = Difference(waded, still, farSide, 6);
  EXPECT_GT(behind, 2.0) << "the wake shows behind the sheep";
  EXPECT_LT(calm, 0.5) << "the far side, where nobody wades, stays calm";
  // Ties the wake to the noise between the runs: if the far side differs by 0.4, the wake has to
  // exceed 3.2, which is more than the fixed limit of 2 asks.
  EXPECT_GT(behind, 8 * calm);
}

}  // namespace
}  // namespace pasture
