// An actor moved over a slope follows the ground's height, keeps any height
// of its own above it, and is left alone where there is no ground.
#include "herding/GroundFollower.h"
#include "platform/scene/Engine.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneManager.h"

#include "support/StandardEngine.h"

#include <gtest/gtest.h>

namespace pasture {
namespace {

constexpr float k60 = 1.0f / 60;

// A ramp rising 1 in 4 towards +x, from x = -10 to 10.
constexpr const char* kRamp = R"({"objects": [
  {"name": "Ramp", "layer": 15, "components": [
    {"type": "Geometry", "shape": "heightfield", "size": [20, 0, 20], "columns": 2, "rows": 2,
     "heights": [-2.5, 2.5, -2.5, 2.5]},
    {"type": "MeshCollider"}]},
  {"name": "Walker", "position": [0, 1, 0], "components": [{"type": "GroundFollower"}]}
]})";

TEST(GroundFollower, TheActorsHeightFollowsTheGroundUnderIt) {
  log::Capture capture;
  testsupport::StandardEngine engine;
  ASSERT_NE(engine.Scenes().LoadFromText("Ramp", kRamp), nullptr) << testing::PrintToString(capture.Errors());
  Object* walker = engine.FindObject("Walker");
  engine.Step(k60);
  EXPECT_NEAR(walker->Position().y, 0.0f, 1e-3f) << "put on the ground at the start";

  struct Case {
    const char* what;
    Vec3 moveTo;
    float expectedY;
  };
  const Case cases[] = {
      {"up the ramp", {4, 0, 0}, 1.0f},
      {"a height of its own is kept", {4, 1.5f, 0}, 1.5f},
      {"and carried down the ramp", {0, 1.5f, 0}, 0.5f},
      {"past the edge it is left alone", {14, 0.5f, 0}, 0.5f},
      {"back on the ground it starts afresh", {8, 2.0f, 0}, 2.0f},
      {"and follows again", {6, 2.0f, 0}, 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The frame's moves happen in Update, before the follower's late update.
    const Vec3 before = walker->Position();
    walker->SetPosition({c.moveTo.x, c.moveTo.y == 0.0f ? before.y : c.moveTo.y, c.moveTo.z});
    engine.Step(k60);
    EXPECT_NEAR(walker->Position().y, c.expectedY, 1e-3f);
  }
}

}  // namespace
}  // namespace pasture
