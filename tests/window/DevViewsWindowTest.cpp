// The development overlay driven through a real window on a virtual X server:
// xdotool presses its keys and drags with the right and middle buttons and the
// wheel; the inspection camera turns, pans and zooms while a left click still
// sends the dog to the ground the stage camera shows there. Run by
// run_under_xvfb.sh; skipped without xdotool.
#include "StageWindowTest.h"

#include "app/dev/DevOverlay.h"
#include "platform/render/Camera.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

namespace pasture {
namespace {

constexpr const char* kTitle = "Pasture development views test";
using window_test::kEventFrames;

class DevViewsWindow : public window_test::StageWindowTest {
 protected:
  DevViewsWindow() : StageWindowTest(kTitle) {}
  void BeforeLoad(Engine& _engine) override { overlay = dev::InstallDevOverlay(_engine); }

  dev::DevOverlay* overlay = nullptr;
};

TEST_F(DevViewsWindow, KeysAndMouseDriveTheInspectionCameraWhileTapsKeepTheStageCamera) {
  Key("F5");
  ASSERT_TRUE(FramesUntil([this] { return overlay->Views().On(dev::DebugView::Chains); }, kEventFrames));
  Key("F1");
  ASSERT_TRUE(FramesUntil([this] { return overlay->Inspecting(); }, kEventFrames)) << "F1 switches it on";
  ASSERT_EQ(RenderSystem::Current()->ViewOverrideCamera(), dev::DevOverlay::StageCamera());

  const dev::InspectionCamera& view = overlay->Inspection();
  const float pitch = view.Pitch();
  Drag(3, {640.0f, 500.0f}, {0.0f, -120.0f});  // the X pointer up: the camera higher
  EXPECT_GT(view.Pitch(), pitch + 10.0f) << "a right drag up orbits towards looking down";
  const Vec3 pivot = view.Pivot();
  Drag(2, {640.0f, 360.0f}, {150.0f, 0.0f});
  EXPECT_GT(vec::FlatDistance(view.Pivot(), pivot), 1.0f) << "a middle drag pans";
  const float distance = view.Distance();
  Xdotool("click --window " + windowId + " 4");
  ASSERT_TRUE(FramesUntil([&] { return view.Distance() < distance - 0.5f; }, kEventFrames)) << "the wheel zooms";

  // Picking the dog and sending it: the clicks go through the stage camera.
  for (int attempt = 0; attempt < 5 && dogs->ActiveIndex() < 0; ++attempt) {
    MoveTo(WindowPointOf(Dog().Position() + Vec3{0.0f, 0.4f, 0.0f}));
    Xdotool("click 1");
    FramesUntil([this] { return dogs->ActiveIndex() == 0; }, kEventFrames);
  }
  ASSERT_EQ(dogs->ActiveIndex(), 0) << "the dog is picked where the stage camera shows it";
  Frames(40);
  const Vec3 meadow = engine->FindObject("Shepherd")->Position() + Vec3{5.0f, 0.0f, 3.0f};
  MoveTo(WindowPointOf(meadow));
  Xdotool("click 1");
  ASSERT_TRUE(FramesUntil([this] { return QueuedPoint() != nullptr; }, kEventFrames)) << "the click queued nothing";
  const PathObject* run = QueuedPoint();
  ASSERT_NE(run, nullptr);
  EXPECT_LT(vec::FlatDistance(run->position, meadow), 1.5f) << "the point under the pointer in the stage's view";

  Key("F1");
  ASSERT_TRUE(FramesUntil([this] { return !overlay->Inspecting(); }, kEventFrames)) << "F1 switches it off";
  Frames(2);
  EXPECT_EQ(RenderSystem::Current()->ViewOverrideCamera(), nullptr);
  EXPECT_TRUE(capture.Errors().empty()) << testing::PrintToString(capture.Errors());
}

}  // namespace
}  // namespace pasture
