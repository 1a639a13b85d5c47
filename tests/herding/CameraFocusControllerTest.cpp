// The camera's focus: what it frames (the shepherd and the way ahead, the
// grouped flock, strays only while they fit), how far it may lead the
// shepherd, and how it glides towards its aim.
#include "herding/CameraFocusController.h"

#include "FlockScene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pasture::test {
namespace {

constexpr const char* kFocus = R"({"id": "focus", "name": "Focus", "components": [
    {"type": "CameraFocusController", "shephard": "shephard", "lookAhead": 4, "strayRange": 20, "flockRange": 16,
     "frameWidth": 20, "frameDepth": 14, "maxLead": 5, "followRate": 2}]})";

class CameraFocusTest : public FlockTest {
 protected:
  CameraFocusController* Focus() { return engine.FindObject("Focus")->GetComponent<CameraFocusController>(); }
};

TEST_F(CameraFocusTest, FramesTheFlockAndTheStraysThatFitWithinItsLead) {
  // The shepherd at the origin faces +z: the way ahead reaches z = 4.
  struct Case {
    const char* what;
    std::vector<Vec3> sheep;
    std::vector<bool> grouped;
    Vec3 aim;  // flat
  };
  const Case cases[] = {
      {"alone: halfway along the way ahead", {}, {}, {0, 0, 2}},
      {"a grouped tail behind him is framed", {{0, 0, -6}}, {true}, {0, 0, -1}},
      {"a stray that fits the picture is framed", {{0, 0, -6}, {8, 0, 0}}, {true, false}, {4, 0, -1}},
      {"a stray that would not fit is left out", {{-3, 0, -6}, {19, 0, 0}}, {true, false}, {-1.5f, 0, -1}},
      {"a stray out of range is left out", {{0, 0, -21}}, {false}, {0, 0, 2}},
      {"the lead is held to maxLead", {{0, 0, -15}}, {true}, {0, 0, -5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FlockSceneSpec spec;
    spec.sheep = c.sheep;
    spec.objects = {kFocus};
    Load(spec);
    for (std::size_t i = 0; i < c.sheep.size(); ++i) {
      if (c.grouped[i]) Attach(*sheep[i], *shephard, 0);
    }
    for (std::size_t i = 0; i < c.sheep.size(); ++i) sheep[i]->GetObject().SetPosition(c.sheep[i]);
    const Vec3 aim = Focus()->Aim();
    EXPECT_NEAR(aim.x, c.aim.x, 1e-3f);
    EXPECT_NEAR(aim.z, c.aim.z, 1e-3f);
  }
}

TEST_F(CameraFocusTest, GlidesTowardsItsAimAndStandsStillInAPause) {
  FlockSceneSpec spec;
  spec.objects = {kFocus};
  Load(spec);
  Object& focus = Focus()->GetObject();
  // Started on its aim; the shepherd steps aside and the focus follows,
  // exp(-2) of the gap left after a second.
  const Vec3 before = focus.Position();
  shephard->GetObject().SetPosition({10, 0, 0});
  SystemManager::Instance->pauseIngame = true;
  Run(1.0f);
  EXPECT_EQ(focus.Position(), before) << "paused";
  SystemManager::Instance->pauseIngame = false;
  const Vec3 aim = Focus()->Aim();
  const float gap = std::hypot(aim.x - before.x, aim.z - before.z);
  Run(1.0f);
  const Vec3 after = focus.Position();
  const float left = std::hypot(aim.x - after.x, aim.z - after.z);
  EXPECT_NEAR(left / gap, std::exp(-2.0f), 0.02f);
}

}  // namespace
}  // namespace pasture::test
