// The frame clock: frame step and counts by frame rate and game speed, the
// frame-rate windows, counting on through a pause, and shadows by level.
#include "core/SystemManager.h"

#include "core/SaveDataManager.h"
#include "platform/scene/Engine.h"
#include "platform/render/GraphicsLevel.h"
#include "platform/render/Lighting.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <string>

namespace pasture {
namespace {

class SystemManagerTest : public ::testing::Test {
 protected:
  // Only the echo is turned off. The capture still collects errors, which the first case prints
  // when its scene fails to load.
  void SetUp() override { log::SetEchoEnabled(false); }
  void TearDown() override { log::SetEchoEnabled(true); }

  // A clock beside a sun with hard shadows at very high resolution, so that
  // every level's change (or none) shows.
  SystemManager* Load(int graphicLevel, float defaultSpeed = 1.0f) {
    // The clock refers to the sun by its id, while the lookups below go by object name.
    // std::to_string writes 1.0f as 1.000000, which is a valid JSON number.
    const std::string text = R"({"objects": [
      {"id": "sun", "name": "Sun", "components": [{"type": "Light", "shadows": 1, "shadowResolution": 3}]},
      {"name": "Clock", "components": [{"type": "SystemManager", "directionalLight": "sun", "graphicLevel": )" +
                             std::to_string(graphicLevel) + R"(, "defaultSpeed": )" + std::to_string(defaultSpeed) +
                             "}]}]}";
    // A failed load returns null, so callers assert on the result before they use the clock.
    if (engine.Scenes().LoadFromText("Clock", text) == nullptr) return nullptr;
    return engine.FindObject("Clock")->GetComponent<SystemManager>();
  }
  Light* Sun() {
    Object* o = engine.FindObject("Sun");
    return o != nullptr ? o->GetComponent<Light>() : nullptr;
  }

  Engine engine;
  log::Capture capture;
};

TEST_F(SystemManagerTest, FrameStepFollowsFrameDurationAndGameSpeed) {
  struct Case {
    float dt;
    float defaultSpeed;
    float rate;
  };
  // The rate is the frame's duration in sixtieths times the game speed: 1/30 s at speed 1 and 1/60
  // s at speed 2 both give 2.
  const Case cases[] = {{1.0f / 60, 1.0f, 1.0f}, {1.0f / 30, 1.0f, 2.0f}, {1.0f / 60, 2.0f, 2.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dt " << c.dt << " speed " << c.defaultSpeed);
    SystemManager* clock = Load(0, c.defaultSpeed);
    ASSERT_NE(clock, nullptr) << testing::PrintToString(capture.Errors());
    EXPECT_EQ(SystemManager::Instance, clock);
    EXPECT_FLOAT_EQ(clock->RateFor60Frame(), 0.016666668f) << "one sixtieth until the first frame";
    for (int frame = 1; frame <= 3; ++frame) {
      engine.Step(c.dt);
      EXPECT_NEAR(clock->RateFor60Frame(), c.rate, 1e-4f);
      // At rate 2 the corrected count reaches 6 after three frames while the plain count is 3.
      EXPECT_NEAR(clock->CorrectedFramecount(), c.rate * static_cast<float>(frame), 1e-4f);
      EXPECT_EQ(clock->Framecount(), static_cast<std::uint32_t>(frame));
    }
    EXPECT_NEAR(clock->TotalElapsedTime(), 3 * c.dt, 1e-6f) << "elapsed time ignores the game speed";
  }
}

TEST_F(SystemManagerTest, FrameRateIsPublishedAtTheStartOfFrame31) {
  SystemManager* clock = Load(0);
  ASSERT_NE(clock, nullptr);
  float sum = 0.0f;
  for (int frame = 1; frame <= 30; ++frame) {
    // Alternating lengths tell a true average from a single frame's rate. Fifteen frames of 1/30 s
    // and fifteen of 1/60 s make 0.75 s, so the published rate is 30 / 0.75 = 40.
    const float dt = frame % 2 == 0 ? 1.0f / 60 : 1.0f / 30;
    sum += dt;
    engine.Step(dt);
    EXPECT_EQ(clock->FrameRate(), 0.0f) << "frame " << frame;
  }
  engine.Step(1.0f / 10);  // frame 31's own duration belongs to the next window
  // Had the 0.1 s of frame 31 been counted in, the result would be about 35 and not 40.
  EXPECT_NEAR(clock->FrameRate(), 30.0f / sum, 1e-3f);
}

TEST_F(SystemManagerTest, CountersRunOnWhilePaused) {
  SystemManager* clock = Load(0);
  ASSERT_NE(clock, nullptr);
  engine.Step(1.0f / 60);
  clock->pauseIngame = true;
  // The values are taken after the pause is set, so any growth must come from the paused step that
  // follows.
  const float elapsed = clock->TotalElapsedTime();
  const float corrected = clock->CorrectedFramecount();
  const auto frames = clock->Framecount();
  engine.Step(1.0f / 60);
  EXPECT_GT(clock->TotalElapsedTime(), elapsed);
  EXPECT_GT(clock->CorrectedFramecount(), corrected);
  EXPECT_EQ(clock->Framecount(), frames + 1);
  EXPECT_TRUE(clock->pauseIngame);
}

TEST_F(SystemManagerTest, GraphicLevelSetsTheSunsShadows) {
  struct Case {
    int level;
    ShadowMode mode;
    ShadowResolution resolution;
  };
  // The sun starts with hard shadows at very high resolution. Levels 0 to 2 lower only the
  // resolution, 3 and 4 turn the shadows off and leave the resolution as it was, and 5 and -1,
  // outside the range, change nothing.
  const Case cases[] = {
      {0, ShadowMode::Hard, ShadowResolution::High},      {1, ShadowMode::Hard, ShadowResolution::Medium},
      {2, ShadowMode::Hard, ShadowResolution::Low},       {3, ShadowMode::None, ShadowResolution::VeryHigh},
      {4, ShadowMode::None, ShadowResolution::VeryHigh},  {5, ShadowMode::Hard, ShadowResolution::VeryHigh},
      {-1, ShadowMode::Hard, ShadowResolution::VeryHigh},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level);
    SystemManager* clock = Load(c.level);
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->graphicLevel, c.level) << "without a save the scene's level applies";
    const Light* sun = Sun();
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun->shadows, c.mode);
    EXPECT_EQ(sun->shadowResolution, c.resolution);
  }
}

TEST_F(SystemManagerTest, SavedLevelReplacesTheScenesLevel) {
  SaveDataManager saved;
  saved.savedata.graphicLevel = 3;
  SaveDataManager::Instance = &saved;
  SystemManager* clock = Load(0);
  // The saved level is taken during the load, so the instance can be cleared at once. It must be
  // cleared before the first assertion, because a failing one returns early and would leave a
  // pointer to this local object.
  SaveDataManager::Instance = nullptr;
  ASSERT_NE(clock, nullptr);
  EXPECT_EQ(clock->graphicLevel, 3);
  const Light* sun = Sun();
  ASSERT_NE(sun, nullptr);
  EXPECT_EQ(sun->shadows, ShadowMode::None);
}

TEST_F(SystemManagerTest, AForcedLevelWinsOverTheSavedOne) {
  SaveDataManager saved;
  saved.savedata.graphicLevel = 3;
  SaveDataManager::Instance = &saved;
  // Scene, save and override each ask for a different level, 4, 3 and 1, so the result shows which
  // one won. The override outlives the clock and is cleared before any assertion can return early.
  graphics::SetLevelOverride(1);
  SystemManager* clock = Load(4);
  graphics::ClearLevelOverride();
  SaveDataManager::Instance = nullptr;
  ASSERT_NE(clock, nullptr);
  EXPECT_EQ(clock->graphicLevel, 1);
  const Light* sun = Sun();
  ASSERT_NE(sun, nullptr);
  EXPECT_EQ(sun->shadowResolution, ShadowResolution::Medium);
}

TEST_F(SystemManagerTest, InstanceIsClearedWithItsClock) {
  SystemManager* clock = Load(0);
  ASSERT_NE(clock, nullptr);
  clock->DestroyObject();
  // The object is not gone until the engine steps, so the instance is checked only afterwards.
  engine.Step(1.0f / 60);
  EXPECT_EQ(SystemManager::Instance, nullptr);
}

}  // namespace
}  // namespace pasture
