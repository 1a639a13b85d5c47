// Counts in scene data that become allocations when a stage starts (an
// actor's pool of path points, a sheep's follower slots, a wave surface's
// wading actors) are bounded: a count past its limit refuses the scene
// before anything wakes, with one message naming the file, object,
// component and field.
#include "platform/files/Limits.h"
#include "platform/files/Log.h"
#include "platform/scene/SceneManager.h"
#include "support/StandardEngine.h"

#include <gtest/gtest.h>

#include <string>

namespace pasture {
namespace {

TEST(FieldLimits, CountsPastTheirLimitRefuseTheScene) {
  struct Case {
    const char* component;
    const char* field;
    int value;
    const char* fault;
  };
  const Case cases[] = {
      {"SheepController", "pathTempleteCount", limits::kMaxPathPool + 1, "field \"pathTempleteCount\": at most 4096 points"},
      {"EnemyController", "pathTempleteCount", 1000000000, "field \"pathTempleteCount\": at most 4096 points, got 1000000000"},
      {"SheepController", "childLimit", limits::kMaxFollowers + 1, "field \"childLimit\": at most 1024 followers"},
      {"ShephardController", "childLimit", 2000000000, "field \"childLimit\": at most 1024 followers, got 2000000000"},
      {"ActiveWaterSurfaceController", "inputCapacity", limits::kMaxWaveInputs + 1,
       "field \"inputCapacity\": at most 4096 actors a frame"},
  };
  log::SetEchoEnabled(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component + std::string(".") + c.field);
    testsupport::StandardEngine engine;
    log::Capture capture;
    const std::string scene = std::string(R"({"objects": [{"name": "Actor", "components": [{"type": ")") +
                              c.component + R"(", ")" + c.field + R"(": )" + std::to_string(c.value) + "}]}]}";
    EXPECT_EQ(engine.Scenes().LoadFromText("Limits", scene), nullptr);
    const auto errors = capture.Errors();
    ASSERT_EQ(errors.size(), 2u) << testing::PrintToString(errors);  // the fault, then "not loaded"
    EXPECT_NE(errors[0].find(std::string("Limits.json: object \"Actor\": component ") + c.component + ": " + c.fault),
              std::string::npos)
        << errors[0];
  }
  log::SetEchoEnabled(true);
}

}  // namespace
}  // namespace pasture
