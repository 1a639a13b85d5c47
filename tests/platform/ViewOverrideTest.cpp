// The renderer's view override: a camera is drawn through another view while
// the frame is drawn, and reports its own view to everyone else.
#include "platform/files/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Render.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneManager.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace pasture {
namespace {

// Looks at what each camera reports while the hooks after its drawing run.
class ViewProbe : public Component {
  PASTURE_COMPONENT(ViewProbe)
 public:
  void OnCameraRendered(Camera& camera) override {
    // Read inside the hook, because the override is gone again once the frame is over.
    seen = camera.WorldToCameraMatrix();
    ++calls;
  }
  // Starts as all zeros, which matches none of the views compared here, so the comparison fails if
  // the hook never ran.
  Mat4 seen{0.0f};
  int calls = 0;
};

// The camera stands at z -6 and looks along +z. Ahead is 6 units in front of it and Behind is 14
// units at its back, so its own view culls Behind.
constexpr const char* kScene = R"({"objects": [
  {"name": "Camera", "position": [0, 1.5, -6], "components": [{"type": "Camera", "fieldOfView": 50}]},
  {"name": "Ahead", "position": [0, 1.5, 0], "components": [{"type": "MeshRenderer", "mesh": "Primitive/Cube"}]},
  {"name": "Behind", "position": [0, 1, -20], "components": [{"type": "MeshRenderer", "mesh": "Primitive/Cube"}]}]})";

// A view from far behind, looking the same way: it sees both cubes.
Mat4 FarBehind() {
  // The translation puts the eye at (0, 1.5, -40), and the scale flips z because a view matrix
  // looks along -z. Behind at z -20 moves to 20 and becomes -20, and Ahead at 0 becomes -40, so
  // both lie in front.
  return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::translate(Mat4(1.0f), Vec3(0.0f, -1.5f, 40.0f));
}

// Loads the scene on a null renderer and runs one frame, so the cubes have been culled once before
// a test asks what is visible. The pointers lead to things that live inside engine_.
class ViewOverride : public ::testing::Test {
 protected:
  void SetUp() override {
    render_ = static_cast<RenderSystem*>(engine_.AddSystem(RenderSystem::CreateNull(320, 180)));
    log::Capture capture;
    ASSERT_NE(engine_.Scenes().LoadFromText("Override", kScene), nullptr);
    engine_.Step(1.0f / 60.0f);
    ASSERT_TRUE(capture.Errors().empty());
    camera_ = engine_.FindObject("Camera")->GetComponent<Camera>();
    // Added after the first frame, so what it has seen comes from frames the test itself steps.
    probe_ = engine_.FindObject("Ahead")->AddComponent<ViewProbe>();
    behind_ = engine_.FindObject("Behind")->GetComponent<MeshRenderer>();
  }
  static void ExpectSame(const Mat4& a, const Mat4& b, const char* what) {
    for (int c = 0; c < 4; ++c) {
      for (int r = 0; r < 4; ++r) EXPECT_FLOAT_EQ(a[c][r], b[c][r]) << what << " " << c << "," << r;
    }
  }
  Engine engine_;
  RenderSystem* render_ = nullptr;
  Camera* camera_ = nullptr;
  ViewProbe* probe_ = nullptr;
  MeshRenderer* behind_ = nullptr;
};

TEST_F(ViewOverride, OnlyTheDrawingSeesTheOverrideAndTheCameraKeepsItsOwnView) {
  const Mat4 own = camera_->WorldToCameraMatrix();
  // The ray is derived from the camera's view, so comparing it later shows that picking between
  // frames does not go through the override.
  const Ray ray = camera_->ScreenPointToRay(Vec3(100.0f, 60.0f, 0.0f));
  EXPECT_FALSE(behind_->IsVisible());

  render_->SetViewOverride(*camera_, FarBehind());
  EXPECT_EQ(render_->ViewOverrideCamera(), camera_);
  engine_.Step(1.0f / 60.0f);
  ExpectSame(probe_->seen, FarBehind(), "the hooks after the drawing see the view that drew");
  EXPECT_TRUE(behind_->IsVisible()) << "culling went by the override";
  // Between frames, where the game runs, the camera is its own.
  ExpectSame(camera_->WorldToCameraMatrix(), own, "after the frame");
  // Putting the view back must not leave it behind as a custom matrix, or the camera would stop
  // following its object.
  EXPECT_FALSE(camera_->HasCustomWorldToCamera());
  const Ray again = camera_->ScreenPointToRay(Vec3(100.0f, 60.0f, 0.0f));
  EXPECT_EQ(again.origin, ray.origin);
  EXPECT_EQ(again.direction, ray.direction);

  render_->ClearViewOverride();
  engine_.Step(1.0f / 60.0f);
  ExpectSame(probe_->seen, own, "cleared: the camera draws its own view again");
  EXPECT_FALSE(behind_->IsVisible());
}

TEST_F(ViewOverride, ACameraWithItsOwnMatrixGetsItBackAndAGoneCameraEndsTheOverride) {
  // A view from (0, 2, -3), which differs from both the object's own view and FarBehind, so a
  // mix-up of any two would show.
  const Mat4 custom = glm::translate(glm::scale(Mat4(1.0f), Vec3(1, 1, -1)), Vec3(0.0f, -2.0f, 3.0f));
  camera_->SetWorldToCameraMatrix(custom);
  render_->SetViewOverride(*camera_, FarBehind());
  engine_.Step(1.0f / 60.0f);
  ExpectSame(probe_->seen, FarBehind(), "drawn through the override");
  // Here the camera had a custom matrix before the override, so both the flag and the matrix have
  // to survive the frame.
  ASSERT_TRUE(camera_->HasCustomWorldToCamera());
  ExpectSame(camera_->WorldToCameraMatrix(), custom, "its own matrix is back");

  // The override refers to this camera, so it has to let go when the object goes. The test does
  // not touch camera_ after this.
  camera_->GetObject().Destroy();
  engine_.Step(1.0f / 60.0f);
  EXPECT_EQ(render_->ViewOverrideCamera(), nullptr);
}

}  // namespace
}  // namespace pasture
