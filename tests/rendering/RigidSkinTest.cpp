// Rigid pieces posed on the graphics device: their bounds against the vertices
// where the device puts them, which renderers one instanced draw takes, that
// culling comes before any posing, and a picture drawn batched against the
// same picture drawn one renderer at a time.
#include "platform/files/Log.h"
#include "platform/render/Render.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneManager.h"
#include "rendering/RigidSkinRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace pasture {
namespace {

// `count` sheep in rows ahead of a camera, under a sun that casts shadows.
std::string Flock(int count, const std::string& extra = "") {
  // The object list stays open: each sheep, and extra if given, must bring its own leading comma.
  // A count of 0 leaves the lights, camera and ground alone.
  std::string objects = R"(
    {"id": "settings", "name": "Settings", "components": [{"type": "RenderSettings", "sun": "sun"}]},
    {"id": "sun", "name": "Sun", "rotation": [55, 30, 0], "components": [
      {"type": "Light", "shadows": 2, "shadowResolution": 1, "shadowStrength": 1}]},
    {"name": "Camera", "position": [0, 9, -9], "rotation": [45, 0, 0], "components": [
      {"type": "Camera", "fieldOfView": 50}]},
    {"name": "Ground", "components": [
      {"type": "Geometry", "shape": "plane", "size": [60, 0, 60], "color": "#6aa84f"}]})";
  for (int i = 0; i < count; ++i) {
    // Rows of six, 1.6 apart: sheep 7 stands at x = 1.6 - 4 = -2.4 and z = 1.6 - 2 = -0.4.
    const float x = static_cast<float>(i % 6) * 1.6f - 4.0f;
    const float z = static_cast<float>(i / 6) * 1.6f - 2.0f;
    // Each sheep is turned 37 degrees further than the one before, wrapping at 360: sheep 10 faces
    // 370 % 360 = 10.
    objects += R"(, {"prefab": "Sheep", "name": "Sheep)" + std::to_string(i) + R"(", "position": [)" +
               std::to_string(x) + ", 0, " + std::to_string(z) + R"(], "rotation": [0, )" +
               std::to_string(i * 37 % 360) + ", 0]}";
  }
  return R"({"objects": [)" + objects + extra + "]}";
}

// Looks the part up below the sheep's Model object. A missing sheep, model or part gives null
// instead of a crash here.
RigidSkinRenderer* Skin(Engine& engine, int sheep, const char* part) {
  Object* o = engine.FindObject("Sheep" + std::to_string(sheep));
  Object* model = o != nullptr ? o->Find("Model") : nullptr;
  Object* skin = model != nullptr ? model->Find(part) : nullptr;
  return skin != nullptr ? skin->GetComponent<RigidSkinRenderer>() : nullptr;
}

// Follows the names one level at a time from the sheep's root; once a name is missing, the result
// stays null to the end.
Object* Bone(Engine& engine, int sheep, std::initializer_list<const char*> path) {
  Object* at = engine.FindObject("Sheep" + std::to_string(sheep));
  for (const char* name : path) at = at != nullptr ? at->Find(name) : nullptr;
  return at;
}

// The null device draws no picture but still culls and counts draws, which is what these tests
// read.
class RigidSkin : public ::testing::Test {
 protected:
  void SetUp() override {
    log::SetEchoEnabled(false);
    // Loads are waited for, so that bounds and draw counts do not depend on how far loading has
    // got.
    engine.Scenes().SetWaitForLoads(true);
    render = static_cast<RenderSystem*>(engine.AddSystem(RenderSystem::CreateNull(320, 180)));
  }
  void TearDown() override { log::SetEchoEnabled(true); }
  void Load(const std::string& text) {
    // A failed assertion here leaves only this helper; the calling test goes on.
    ASSERT_NE(engine.Scenes().LoadFromText("Flock", text), nullptr);
    engine.Step(1.0f / 60.0f);
  }
  // Renders without an engine step, so a change in the count comes from what the test altered
  // since the last frame.
  int DrawCalls() {
    render->RenderFrame();
    return render->LastStats().drawCalls;
  }
  Engine engine;
  RenderSystem* render = nullptr;
};

TEST_F(RigidSkin, PieceBoundsHoldThePosedVerticesClosely) {
  Load(Flock(1));
  struct Pose {
    const char* what;
    std::function<void(Engine&)> apply;
  };
  // The poses are applied one after another to the same sheep and are not undone, so later ones
  // build on earlier ones: the head is still lifted when it is turned. The flat eye has a zero
  // scale on one axis, which the bounds must survive too.
  const Pose poses[] = {
      {"rest", [](Engine&) {}},
      {"head lifted", [](Engine& e) {
         Object* head = Bone(e, 0, {"Model", "Body", "Head"});
         head->SetLocalPosition(head->LocalPosition() + Vec3(0, 1, 0));
       }},
      {"head turned and tipped", [](Engine& e) {
         Bone(e, 0, {"Model", "Body", "Head"})->SetLocalRotation(quat::Euler(Vec3(35, 80, 20)));
       }},
      {"leg swung", [](Engine& e) { Bone(e, 0, {"Model", "LegFL"})->SetLocalRotation(quat::Euler(Vec3(50, 0, 0))); }},
      {"eye closed flat", [](Engine& e) { Bone(e, 0, {"Model", "Body", "Head", "EyeL"})->SetLocalScale(Vec3(1, 0, 1)); }},
      {"body squashed and turned", [](Engine& e) {
         // The head hangs below the body and takes on its uneven scale and turn; the legs hang
         // below the model and do not.
         Object* body = Bone(e, 0, {"Model", "Body"});
         body->SetLocalScale(Vec3(1.3f, 0.7f, 1.1f));
         body->SetLocalRotation(quat::Euler(Vec3(0, 45, 10)));
       }},
  };
  for (const Pose& pose : poses) {
    SCOPED_TRACE(pose.what);
    pose.apply(engine);
    for (const char* part : {"Fleece", "Skin"}) {
      SCOPED_TRACE(part);
      RigidSkinRenderer* skin = Skin(engine, 0, part);
      ASSERT_NE(skin, nullptr);
      // The bones were moved without an engine step, so the pose is taken up by hand before the
      // bounds and the vertices are read; both must describe the same pose.
      skin->Pose();
      const Bounds b = skin->DrawnBounds(*skin->DrawnMesh());
      const MeshData posed = skin->PosedData();
      ASSERT_FALSE(posed.positions.empty());
      // Starts inside out, so that the first vertex sets both corners.
      Vec3 lo(1e9f);
      Vec3 hi(-1e9f);
      for (const Vec3& p : posed.positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
        for (int k = 0; k < 3; ++k) {
          EXPECT_LE(std::fabs(p[k] - b.center[k]), b.extents[k] + 1e-4f) << "a vertex outside the bounds";
        }
      }
      // Boxes of turned boxes grow, but not past the pieces' own size.
      for (int k = 0; k < 3; ++k) {
        // Without an upper limit, bounds of enormous size would pass the check above. Extents are
        // half sizes, hence the doubling. Vertices spanning 1.0 allow a box of up to 1.65, and the
        // fixed 0.15 leaves room on axes where the part is very thin.
        EXPECT_LE(2.0f * b.extents[k], (hi[k] - lo[k]) * 1.5f + 0.15f) << "axis " << k;
      }
    }
  }
}

TEST_F(RigidSkin, AFlockIsDrawnInAFewDrawsAndAFadeOrASwapSplitsOneOff) {
  Load(Flock(6));
  // Later counts are compared with this one and not with a fixed number, so the ground and other
  // common draws cancel out.
  const int six = DrawCalls();
  ASSERT_GT(six, 0);
  ASSERT_NE(Skin(engine, 0, "Fleece")->DrawnMesh(), nullptr);
  // One instanced draw repeats a single mesh, so sheep with separate meshes could not share it.
  EXPECT_EQ(Skin(engine, 0, "Fleece")->DrawnMesh(), Skin(engine, 5, "Fleece")->DrawnMesh())
      << "sheep of the same pieces share their mesh";

  Load(Flock(30));
  EXPECT_EQ(DrawCalls(), six) << "thirty sheep cost the draws of six";
  // Taken at thirty sheep; splitting a batch may change the draws but must not lose or repeat a
  // triangle.
  const std::uint64_t triangles = render->LastStats().triangles;

  // A fade gives the fleece its own material: drawn apart in the camera's
  // pass, still with the others into the shadow map.
  Skin(engine, 3, "Fleece")->material(0)->SetFloat("Fade", 0.5f);
  EXPECT_EQ(DrawCalls(), six + 1);
  EXPECT_EQ(render->LastStats().triangles, triangles) << "the same triangles, split";

  // A dead sheep's see-through fleece: one draw of its own, no shadow.
  Skin(engine, 7, "Fleece")->SetSharedMaterial(Material::Load("SheepDead"), 0);
  // The faded fleece of sheep 3 is still apart, so the two extra draws are one for each of the two
  // sheep.
  EXPECT_EQ(DrawCalls(), six + 2);

  // Back to the shared material: back in the batch.
  Skin(engine, 3, "Fleece")->SetSharedMaterial(Material::Load("Fleece"), 0);
  // Sheep 7 keeps its own material, so one extra draw remains.
  EXPECT_EQ(DrawCalls(), six + 1);
}

// Counts what culling asks of it, to show that it asks for nothing posed when
// it culls.
class WatchedPieces : public MeshRenderer {
 public:
  // Each request for the matrices is counted, so a count of zero shows that the renderer was never
  // asked for its pose.
  std::span<const Mat4> PieceMatrices() override {
    ++posed;
    return matrices;
  }
  // Two pieces, both left in place. The span handed out points into this vector, so it must not be
  // resized while a frame is drawn.
  std::vector<Mat4> matrices{Mat4(1.0f), Mat4(1.0f)};
  int posed = 0;
};

TEST_F(RigidSkin, CullingComesBeforePosing) {
  Load(Flock(0));
  Object* ahead = engine.CreateObject("Ahead");
  Object* behind = engine.CreateObject("Behind");
  // The camera at height 9 and z = -9 looks down at 45 degrees, straight at the origin, so this
  // cube is near the middle of its view; the other, at z = -40, is behind it.
  ahead->SetPosition(Vec3(0, 0.5f, 0));
  behind->SetPosition(Vec3(0, 0.5f, -40));
  auto* seen = ahead->AddComponent<WatchedPieces>();
  auto* unseen = behind->AddComponent<WatchedPieces>();
  for (WatchedPieces* w : {seen, unseen}) {
    w->mesh = "Primitive/Cube";
    // As a shadow caster, the cube behind the camera might still be needed for the sun's shadow
    // map, and then posing it would be right.
    w->castShadows = false;
  }
  render->RenderFrame();
  EXPECT_TRUE(seen->IsVisible());
  // More than one request in a frame is fine, so the exact number is left open.
  EXPECT_GT(seen->posed, 0);
  EXPECT_FALSE(unseen->IsVisible());
  EXPECT_EQ(unseen->posed, 0) << "nothing posed for what no camera or light needs";
}

// The same flock drawn batched, and with every renderer on a copy of its
// material (one draw each): the pictures agree.
TEST(RigidSkinPicture, BatchedDrawsMatchSingleDraws) {
  log::SetEchoEnabled(false);
  // Each call builds its own engine and renderer, so no material copy or other state passes from
  // one picture to the next.
  auto picture = [](bool split, std::vector<std::uint8_t>& pixels, int& draws) {
    Engine engine;
    engine.Scenes().SetWaitForLoads(true);
    std::string why;
    auto rs = RenderSystem::CreateOffscreen(320, 180, &why);
    if (!rs) return false;
    // The step then draws nothing by itself, and the one frame drawn below comes after any
    // splitting.
    rs->SetRenderEveryFrame(false);
    auto* render = static_cast<RenderSystem*>(engine.AddSystem(std::move(rs)));
    if (engine.Scenes().LoadFromText("Flock", Flock(12)) == nullptr) return false;
    engine.Step(1.0f / 60.0f);
    if (split) {
      for (int i = 0; i < 12; ++i) {
        // Called only for its effect: asking for the material gives this renderer its own copy,
        // which takes it out of the shared draw.
        for (const char* part : {"Fleece", "Skin"}) Skin(engine, i, part)->material(0);
      }
    }
    render->RenderFrame();
    draws = render->LastStats().drawCalls;
    int w = 0;
    int h = 0;
    return render->ReadPixels(pixels, w, h);
  };
  std::vector<std::uint8_t> batched;
  std::vector<std::uint8_t> single;
  int batchedDraws = 0;
  int singleDraws = 0;
  // If the first picture fails, the second is not tried. The log is turned on again before the
  // skip, which leaves the test at once.
  if (!picture(false, batched, batchedDraws) || !picture(true, single, singleDraws)) {
    log::SetEchoEnabled(true);
    GTEST_SKIP() << "no offscreen OpenGL ES 3.0 here";
  }
  log::SetEchoEnabled(true);
  // The loop below indexes both pictures by the first one's size, so a mismatch must stop the
  // test.
  ASSERT_EQ(batched.size(), single.size());
  // Twelve sheep with two parts make 24 renderers. If splitting them added hardly any draws, both
  // pictures would have been drawn the same way and their agreement would prove nothing.
  EXPECT_GE(singleDraws, batchedDraws + 20) << "the split flock draws one renderer at a time";
  double sum = 0.0;
  for (std::size_t i = 0; i < batched.size(); ++i) {
    const double d = static_cast<double>(batched[i]) - static_cast<double>(single[i]);
    sum += d * d;
  }
  // Small rounding differences pass, visible ones do not: if one value in a hundred is off by 10
  // levels, the mean square is 100 / 100 = 1, which already fails.
  const double rmse = std::sqrt(sum / static_cast<double>(batched.size()));
  EXPECT_LT(rmse, 1.0) << "root-mean-square difference, in 8-bit levels";
}

}  // namespace
}  // namespace pasture
