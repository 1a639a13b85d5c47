// A stage played with a gamepad, in-process as the game's window feeds it:
// the stick steers the pointer, A on the dog picks it, A held on the meadow
// gives it a bark with a growing ring, Start pauses; on a stage with two
// dogs a shoulder button hands the commands to the next one.
#include "core/FadeScreenController.h"
#include "core/SystemManager.h"
#include "herding/DogController.h"
#include "herding/DogManager.h"
#include "herding/PathController.h"
#include "herding/PathManager.h"
#include "herding/PathObject.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneManager.h"
#include "platform/window/Input.h"
#include "platform/window/Screen.h"
#include "rendering/ResolutionManager.h"
#include "screens/IngameUIController.h"
#include "screens/UIManager.h"

#include "../support/StandardEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace pasture::scenario {
namespace {

constexpr float kDt = 1.0f / 60.0f;

class GamepadStage : public ::testing::Test {
 protected:
  void Open(const char* scene) {
    log::SetEchoEnabled(false);
    input::Reset();
    ASSERT_NE(engine.Scenes().LoadNow(scene), nullptr) << testing::PrintToString(capture.Errors());
    Frame();
    dogs = DogManager::Instance;
    ASSERT_NE(dogs, nullptr);
    ASSERT_NE(UIManager::Instance, nullptr);
    // Past the opening shot and the fade-in, which take every touch.
    for (int frame = 0; frame < 60 * 20 && !(UIManager::Instance->isPlayable && Faded()); ++frame) Frame();
    ASSERT_TRUE(UIManager::Instance->isPlayable);
    Frame();
  }
  static bool Faded() {
    return FadeScreenController::Instance == nullptr || FadeScreenController::Instance->fadeCompleted;
  }
  void TearDown() override {
    input::Reset();
    log::SetEchoEnabled(true);
  }
  // A frame as the game runs it: events, the pad's step, the engine.
  void Frame() {
    input::NewFrame();
    input::StepPad(kDt, screen::Size());
    engine.Step(kDt);
  }
  void Press(input::PadButton b) {
    input::FeedPadButton(b, true);
    Frame();
    input::FeedPadButton(b, false);
    Frame();
  }
  Vec2 ScreenOf(Vec3 _world) const {
    const Vec3 pixel = SystemManager::Instance->MainCamera3D()->WorldToScreenPoint(_world);
    const ResolutionManager& r = *ResolutionManager::Instance;
    const Vec3 origin = r.ConvertScreenTo3D(Vec3{0.0f});
    const Vec3 unit = r.ConvertScreenTo3D(Vec3{1.0f, 1.0f, 0.0f}) - origin;
    return {(pixel.x - origin.x) / unit.x, (pixel.y - origin.y) / unit.y};
  }
  // Leans the stick towards a moving screen point, less as it gets near, as
  // a player aims; true once the pointer is within a few pixels of it.
  template <class Target>
  bool SteerTo(Target target, int maxFrames = 600) {
    const float full = input::kPadPointerSpeed * static_cast<float>(screen::Size().y);
    for (int i = 0; i < maxFrames; ++i) {
      const Vec2 d = target() - input::PadPointerPosition();
      const float distance = std::sqrt(d.x * d.x + d.y * d.y);
      if (distance < 3.0f) {
        input::FeedPadStick({0.0f, 0.0f});
        return true;
      }
      // The tilt whose step this frame covers the distance, at most full tilt.
      const float k = std::min(std::sqrt(std::min(distance, full * kDt) / (full * kDt)), 1.0f);
      const float tilt = input::kPadDeadZone + k * (1.0f - input::kPadDeadZone);
      input::FeedPadStick(d / distance * tilt);
      Frame();
    }
    input::FeedPadStick({0.0f, 0.0f});
    return false;
  }

  testsupport::StandardEngine engine;
  log::Capture capture;
  DogManager* dogs = nullptr;
};

TEST_F(GamepadStage, ThePadPicksTheDogSendsItToBarkWithAGrowingRingAndPauses) {
  Open("Stage01");
  ASSERT_EQ(dogs->ActiveIndex(), -1);
  DogController& dog = *dogs->dogList[0].Get();
  ASSERT_TRUE(SteerTo([&] { return ScreenOf(dog.Position() + Vec3{0.0f, 0.4f, 0.0f}); }));
  Press(input::PadButton::A);
  EXPECT_EQ(dogs->ActiveIndex(), 0) << "A on the dog picked it";

  const Vec3 meadow = engine.FindObject("Shepherd")->Position() + Vec3{4.0f, 0.0f, 6.0f};
  ASSERT_TRUE(SteerTo([&] { return ScreenOf(meadow); }));
  const PathController* ring = dogs->pathController.Get();
  ASSERT_NE(ring, nullptr);
  input::FeedPadButton(input::PadButton::A, true);
  std::vector<float> strengths;
  for (int frame = 0; frame < 60; ++frame) {
    Frame();
    if (frame % 20 == 19) strengths.push_back(ring->barkingPower);
  }
  ASSERT_EQ(strengths.size(), 3u);
  EXPECT_LT(strengths[0], strengths[1]);
  EXPECT_LT(strengths[1], strengths[2]);
  const Vec3 underPointer = engine.FindObject("PreviewMarker")->Position();
  input::FeedPadButton(input::PadButton::A, false);
  Frame();
  const PathObject* bark = nullptr;
  const PathManager& queue = *dog.pathManager;
  for (std::size_t i = static_cast<std::size_t>(queue.currentIndex); i < queue.pathes.size(); ++i) {
    if (queue.pathes[i]->isImportant) bark = queue.pathes[i];
  }
  ASSERT_NE(bark, nullptr) << "the release queued the point for the dog";
  EXPECT_LT(vec::FlatDistance(bark->position, underPointer), 0.2f);
  EXPECT_NEAR(bark->barkingPower, dogs->BarkingPowerFor(1.0f), 0.3f);

  Press(input::PadButton::Start);
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(UIManager::Instance->ingameUIStatus, IngameUIStatus::Paused);
  EXPECT_TRUE(capture.Errors().empty()) << testing::PrintToString(capture.Errors());
}

TEST_F(GamepadStage, AShoulderButtonHandsTheCommandsToTheNextDogInTurn) {
  Open("Crowd75");
  ASSERT_EQ(dogs->DogCount(), 2);
  // This scene opens with no shot that forbids play, so its interface is
  // brought in here as the end of a stage's opening shot brings it in.
  ASSERT_NE(IngameUIController::Instance, nullptr);
  IngameUIController::Instance->In();
  for (int i = 0; i < 30; ++i) Frame();
  std::vector<int> active;
  for (input::PadButton b : {input::PadButton::RightShoulder, input::PadButton::RightShoulder,
                             input::PadButton::LeftShoulder}) {
    Press(b);
    active.push_back(dogs->ActiveIndex());
  }
  const int first = active[0];
  EXPECT_EQ(active, (std::vector<int>{first, 1 - first, first}));
  // Paused, the dog buttons are under the pause screen: nothing changes.
  Press(input::PadButton::Start);
  for (int i = 0; i < 30; ++i) Frame();
  Press(input::PadButton::RightShoulder);
  EXPECT_EQ(dogs->ActiveIndex(), first);
  EXPECT_TRUE(capture.Errors().empty()) << testing::PrintToString(capture.Errors());
}

TEST_F(GamepadStage, WithOneDogAShoulderButtonPicksItWhenNoneIsPickedYet) {
  Open("Stage01");
  ASSERT_EQ(dogs->ActiveIndex(), -1);
  for (int i = 0; i < 30; ++i) Frame();  // the dog button slides in
  Press(input::PadButton::LeftShoulder);
  EXPECT_EQ(dogs->ActiveIndex(), 0);
  Press(input::PadButton::LeftShoulder);
  EXPECT_EQ(dogs->ActiveIndex(), 0) << "the one dog stays picked";
}

}  // namespace
}  // namespace pasture::scenario
