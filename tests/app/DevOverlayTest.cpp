// The development overlay over a running scene: the inspection camera draws
// the picture without moving the stage camera, and switching it off gives the
// stage camera's own view back exactly.
#include "app/dev/DevOverlay.h"

#include "camera/CameraManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Render.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"

#include <gtest/gtest.h>

namespace pasture::dev {
namespace {

class ViewProbe : public Component {
  PASTURE_COMPONENT(ViewProbe)
 public:
  void OnCameraRendered(Camera& camera) override { seen = camera.WorldToCameraMatrix(); }
  Mat4 seen{0.0f};
};

void ExpectSame(const Mat4& a, const Mat4& b, const char* what) {
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) EXPECT_FLOAT_EQ(a[c][r], b[c][r]) << what << " " << c << "," << r;
  }
}

TEST(DevOverlay, InspectionDrawsItsOwnViewAndLeavesTheStageCameraAlone) {
  Engine engine;
  engine.AddSystem(RenderSystem::CreateNull(640, 360));
  Object* rig = engine.CreateObject("Rig");
  rig->SetPositionAndRotation({0.0f, 20.0f, -20.0f}, quat::Euler({45.0f, 0.0f, 0.0f}));
  Camera* camera = rig->AddComponent<Camera>();
  rig->AddComponent<CameraManager>();
  auto* probe = engine.CreateObject("Probe")->AddComponent<ViewProbe>();
  DevOverlay* overlay = InstallDevOverlay(engine, ViewSet{}, false);
  engine.Step(1.0f / 60.0f);
  ASSERT_EQ(DevOverlay::StageCamera(), camera);
  const Mat4 own = camera->WorldToCameraMatrix();
  const Ray tap = camera->ScreenPointToRay(Vec3(320.0f, 100.0f, 0.0f));
  ExpectSame(probe->seen, own, "before");

  overlay->SetInspecting(true);
  // Switched on, it starts where the stage camera stands: no jump.
  ExpectSame(overlay->Inspection().WorldToCamera(), own, "from the stage camera's pose");
  overlay->Inspection().Orbit({300.0f, 80.0f});
  overlay->Inspection().Zoom(-3.0f);
  overlay->Inspection().Pan({40.0f, -25.0f}, 360.0f, camera->fieldOfView);
  engine.Step(1.0f / 60.0f);
  ExpectSame(probe->seen, overlay->Inspection().WorldToCamera(), "the picture is the inspection camera's");
  ExpectSame(camera->WorldToCameraMatrix(), own, "the stage camera did not move");
  EXPECT_EQ(camera->ScreenPointToRay(Vec3(320.0f, 100.0f, 0.0f)).direction, tap.direction) << "taps see the stage";
  EXPECT_TRUE(CameraManager::Instance->IsPlayable());

  overlay->SetInspecting(false);
  engine.Step(1.0f / 60.0f);
  ExpectSame(probe->seen, own, "switched back: the stage camera's view exactly");
  EXPECT_EQ(RenderSystem::Current()->ViewOverrideCamera(), nullptr);

  // On again after the stage camera moved: it starts from the new pose.
  rig->SetPosition({5.0f, 25.0f, -10.0f});
  overlay->SetInspecting(true);
  engine.Step(1.0f / 60.0f);
  ExpectSame(probe->seen, camera->WorldToCameraMatrix(), "from the stage camera's new pose");
}

}  // namespace
}  // namespace pasture::dev
