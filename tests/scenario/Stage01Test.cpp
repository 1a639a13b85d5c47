// The first stage played headless: the autoplay clears it on every seed, the
// shepherd alone reaches the goal with too few sheep to clear, and the mouse
// commands the dog the way a finger would.
#include "LabRun.h"

#include "core/FadeScreenController.h"
#include "core/SystemManager.h"
#include "herding/DogManager.h"
#include "herding/PathObject.h"
#include "platform/scene/Engine.h"
#include "platform/window/Input.h"
#include "platform/render/Lighting.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneManager.h"
#include "rendering/ResolutionManager.h"
#include "screens/UIManager.h"

#include "../support/StandardEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pasture::scenario {
namespace {

constexpr int kClear = 24;
constexpr int kPerfect = 30;

void ExpectCleanGoal(const LabOutput& _out) {
  ASSERT_TRUE(_out.parsed);
  EXPECT_EQ(_out.exitCode, 0);
  EXPECT_TRUE(_out.summary["errors"].empty()) << _out.summary["errors"].dump();
  EXPECT_EQ(_out.summary["goalReached"], true);
  EXPECT_EQ(_out.summary["sheepAmountForClear"], kClear);
  EXPECT_EQ(_out.summary["sheepAmountForPerfect"], kPerfect);
  EXPECT_GE(_out.summary["sheep"]["total"].get<int>(), kPerfect);
  const Json& sheep = _out.summary["sheep"];
  EXPECT_EQ(sheep["grouped"].get<int>() + sheep["ungrouped"].get<int>() + sheep["dead"].get<int>() +
                sheep["goaled"].get<int>(),
            sheep["total"].get<int>())
      << "every sheep is somewhere once: " << sheep.dump();
  EXPECT_EQ(_out.summary["enemies"], 0);
}

// The autoplay brings 27 to 33 of the 39 sheep on seeds 1 to 10 (30 on
// average); its worst and a sheep under its mean are the bar.
constexpr int kLeastWithAutoplay = 27;
constexpr int kMeanWithAutoplay = 29;
constexpr int kSeeds = 10;

TEST(Stage01, TheAutoplayClearsEverySeedWithAMarginAndTheShepherdAloneDoesNot) {
  std::vector<std::string> runs;
  for (int seed = 1; seed <= kSeeds; ++seed) runs.push_back("run Stage01 --autoplay --seed " + std::to_string(seed));
  runs.push_back("run Stage01 --seed 1");
  const std::vector<LabOutput> outs = RunLabs(runs);

  int total = 0;
  int leastWithPlayer = kPerfect + 10;
  for (std::size_t i = 0; i + 1 < outs.size(); ++i) {
    SCOPED_TRACE(runs[i]);
    ExpectCleanGoal(outs[i]);
    if (!outs[i].summary["finalSheepAmount"].is_number()) continue;
    const int amount = outs[i].summary["finalSheepAmount"].get<int>();
    EXPECT_GE(amount, kLeastWithAutoplay);
    total += amount;
    leastWithPlayer = std::min(leastWithPlayer, amount);
    // The figures agree: every sheep brought in ran to the goal point.
    EXPECT_EQ(outs[i].summary["sheep"]["goaled"], amount);
  }
  EXPECT_GE(total, kMeanWithAutoplay * kSeeds);

  const LabOutput& alone = outs.back();
  SCOPED_TRACE(runs.back());
  ExpectCleanGoal(alone);
  ASSERT_TRUE(alone.summary["finalSheepAmount"].is_number());
  const int aloneAmount = alone.summary["finalSheepAmount"].get<int>();
  EXPECT_LT(aloneAmount, kClear) << "the strays must be fetched";
  EXPECT_LT(aloneAmount, leastWithPlayer) << "the autoplay must do better than nobody";
  EXPECT_GT(aloneAmount, 0) << "the sheep by the way join on their own";
}

// Reached from the boot scene with a fresh save, Stage01 runs its tutorial:
// the dog answers only the tutorial's hints until its last step, which
// comes early enough that the autoplay still clears the stage.
TEST(Stage01, FromTheBootWithAFreshSaveTheAutoplayGoesThroughTheTutorialAndStillClears) {
  std::vector<std::string> runs;
  for (int seed = 1; seed <= 3; ++seed) {
    runs.push_back("run Stage01 --boot --autoplay --seed " + std::to_string(seed));
  }
  const std::vector<LabOutput> outs = RunLabs(runs);
  for (std::size_t i = 0; i < outs.size(); ++i) {
    SCOPED_TRACE(runs[i]);
    ExpectCleanGoal(outs[i]);
    EXPECT_EQ(outs[i].summary["gameStatus"], "Stage01");
    const Json& tutorial = outs[i].summary["tutorial"];
    ASSERT_TRUE(tutorial.is_object()) << outs[i].summary.dump();
    EXPECT_EQ(tutorial["started"], Json::parse("[0, 1, 4, 5]"));
    EXPECT_EQ(tutorial["finished"], Json::parse("[0, 1, 2, 3, 4, 5]"));
    EXPECT_EQ(tutorial["grounded"], Json::parse("[0, 1, 2, 3, 4]")) << "every hint lies over the meadow";
    EXPECT_EQ(tutorial["completeTutorial"], true);
    ASSERT_TRUE(outs[i].summary["finalSheepAmount"].is_number());
    EXPECT_GE(outs[i].summary["finalSheepAmount"].get<int>(), kClear);
  }
}

// The mouse on Stage01 in-process, as the game window feeds it.
class Stage01Mouse : public ::testing::Test {
 protected:
  void SetUp() override {
    log::SetEchoEnabled(false);
    input::Reset();
    ASSERT_NE(engine.Scenes().LoadNow("Stage01"), nullptr) << testing::PrintToString(capture.Errors());
    Frame();
    dogs = DogManager::Instance;
    ASSERT_NE(dogs, nullptr);
    ASSERT_EQ(dogs->DogCount(), 1);
    // The stage opens with a shot that forbids play behind a fade-in; the
    // screens take every touch until both are over.
    ASSERT_NE(UIManager::Instance, nullptr);
    ASSERT_NE(FadeScreenController::Instance, nullptr);
    for (int frame = 0; frame < 60 * 20 && !(UIManager::Instance->isPlayable &&
                                             FadeScreenController::Instance->fadeCompleted); ++frame) {
      Frame();
    }
    ASSERT_TRUE(UIManager::Instance->isPlayable);
    Frame();
  }
  void TearDown() override {
    input::Reset();
    log::SetEchoEnabled(true);
  }
  void Frame() {
    input::NewFrame();
    engine.Step(1.0f / 60.0f);
  }
  // The screen pixel showing `_world`: the camera gives pixels of the 3D
  // image, which the resolution manager maps onto the screen.
  Vec2 ScreenOf(Vec3 _world) const {
    const Vec3 pixel = SystemManager::Instance->MainCamera3D()->WorldToScreenPoint(_world);
    const ResolutionManager& r = *ResolutionManager::Instance;
    const Vec3 origin = r.ConvertScreenTo3D(Vec3{0.0f});
    const Vec3 unit = r.ConvertScreenTo3D(Vec3{1.0f, 1.0f, 0.0f}) - origin;
    return {(pixel.x - origin.x) / unit.x, (pixel.y - origin.y) / unit.y};
  }
  DogController& Dog() const { return *dogs->dogList[0].Get(); }

  testsupport::StandardEngine engine;
  log::Capture capture;
  DogManager* dogs = nullptr;
};

TEST_F(Stage01Mouse, AClickPicksTheDogAndALongPressGivesItABarkWithAGrowingRing) {
  EXPECT_EQ(dogs->ActiveIndex(), -1) << "a stage started on its own waits for the dog to be picked";
  const Vec2 dogAt = ScreenOf(Dog().Position() + Vec3{0.0f, 0.4f, 0.0f});
  input::FeedMouseButton(input::MouseButton::Left, true, dogAt);
  Frame();
  input::FeedMouseButton(input::MouseButton::Left, false, dogAt);
  Frame();
  EXPECT_EQ(dogs->ActiveIndex(), 0);

  // A press on the meadow ahead of the shepherd, held for a second.
  const Vec3 meadow = engine.FindObject("Shepherd")->Position() + Vec3{4.0f, 0.0f, 6.0f};
  const Object* preview = engine.FindObject("PreviewMarker");
  ASSERT_NE(preview, nullptr);
  const PathController* ring = dogs->pathController.Get();
  ASSERT_NE(ring, nullptr);
  const Vec2 at = ScreenOf(meadow);
  input::FeedMouseButton(input::MouseButton::Left, true, at);
  std::vector<float> strengths;
  for (int frame = 0; frame < 60; ++frame) {
    Frame();
    if (frame % 20 == 19) strengths.push_back(ring->barkingPower);
  }
  EXPECT_TRUE(preview->ActiveSelf()) << "the preview shows under the held button";
  // The camera follows the walking shepherd, so the ground under a still
  // mouse drifts by his walk in that second.
  const Vec3 underMouse = preview->Position();
  EXPECT_LT(vec::FlatDistance(underMouse, meadow), 2.5f);
  ASSERT_EQ(strengths.size(), 3u);
  EXPECT_LT(strengths[0], strengths[1]);
  EXPECT_LT(strengths[1], strengths[2]);

  input::FeedMouseButton(input::MouseButton::Left, false, at);
  Frame();
  EXPECT_FALSE(preview->ActiveSelf());
  const PathObject* bark = nullptr;
  const PathManager& queue = *Dog().pathManager;
  for (std::size_t i = static_cast<std::size_t>(queue.currentIndex); i < queue.pathes.size(); ++i) {
    if (queue.pathes[i]->isImportant) bark = queue.pathes[i];
  }
  ASSERT_NE(bark, nullptr) << "the release queued the point for the dog";
  EXPECT_LT(vec::FlatDistance(bark->position, underMouse), 0.2f);
  EXPECT_NEAR(bark->barkingPower, dogs->BarkingPowerFor(1.0f), 0.3f);
  EXPECT_TRUE(capture.Errors().empty()) << testing::PrintToString(capture.Errors());
}

}  // namespace
}  // namespace pasture::scenario
