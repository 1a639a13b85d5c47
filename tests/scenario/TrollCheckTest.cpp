// The TrollCheck scene: the shepherd walks his flock into the troll's volume;
// the hand strikes a looping list of spots on the flock's way, each warned by
// the fore-shadow, and throws the sheep in reach. Left alone, the strays in
// the second spot are lost; the autoplay barks them out of it.
#include "LabRun.h"

#include "app/lab/TrollTactic.h"
#include "camera/CameraManager.h"
#include "herding/SheepController.h"
#include "herding/SheepManager.h"
#include "herding/TrollController.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneManager.h"

#include "../support/StandardEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace pasture::scenario {
namespace {

constexpr float k60 = 1.0f / 60.0f;
constexpr int kPatterns = 3;
constexpr int kStrays = 3;
const char* const kStrayNames[kStrays] = {"Sheep11", "Sheep12", "Sheep13"};

// Sheep the troll threw: the summary's own figure once it counts the causes
// of death, else every death (the scene has no other way to die).
int Thrown(const Json& _summary) {
  const Json& sheep = _summary["sheep"];
  return sheep.contains("blown") ? sheep["blown"].get<int>() : sheep["dead"].get<int>();
}

TEST(TrollCheck, TheHandStrikesAgainAndAgainAndTheAutoplaySavesSheepFromIt) {
  std::vector<std::string> runs{"run TrollCheck"};
  for (int seed = 1; seed <= 3; ++seed) runs.push_back("run TrollCheck --autoplay --seed " + std::to_string(seed));
  const std::vector<LabOutput> outs = RunLabs(runs);
  for (std::size_t i = 0; i < outs.size(); ++i) {
    SCOPED_TRACE(runs[i]);
    ASSERT_TRUE(outs[i].parsed);
    EXPECT_EQ(outs[i].exitCode, 0);
    EXPECT_TRUE(outs[i].summary["errors"].empty()) << outs[i].summary["errors"].dump();
    EXPECT_EQ(outs[i].summary["goalReached"], true);
    EXPECT_GT(outs[i].summary["trollStrikes"].get<int>(), kPatterns) << "the list loops";
    EXPECT_GE(Thrown(outs[i].summary), 1);
  }
  const int alone = Thrown(outs[0].summary);
  EXPECT_GE(alone, kStrays) << "the strays in the second spot are lost when nobody plays";
  for (std::size_t i = 1; i < outs.size(); ++i) EXPECT_LT(Thrown(outs[i].summary), alone) << runs[i];
}

class TrollCheckScene : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(engine.Scenes().LoadNow("TrollCheck"), nullptr);
    engine.Step(k60);  // everyone has started and registered
    troll = engine.FindObject("TrollVolume")->GetComponent<TrollController>();
    ASSERT_NE(troll, nullptr);
  }
  template <class F>
  bool StepUntil(F _done, float _seconds) {
    for (int i = 0; i < static_cast<int>(_seconds / k60); ++i) {
      engine.Step(k60);
      if (_done()) return true;
    }
    return false;
  }
  void SetUpStrays() {
    for (int n = 0; n < kStrays; ++n) {
      const Object* o = engine.FindObject(kStrayNames[n]);
      ASSERT_NE(o, nullptr);
      strays[n] = o->GetComponent<SheepController>();
      ASSERT_NE(strays[n], nullptr);
    }
  }
  const SheepController& Stray(int _n) const { return *strays[_n]; }

  SheepController* strays[kStrays] = {};

  testsupport::StandardEngine engine;
  TrollController* troll = nullptr;
};

TEST_F(TrollCheckScene, TheShepherdWakesItAndTheStraysInTheSecondSpotAreThrown) {
  SetUpStrays();
  const auto* shepherd = static_cast<const SheepController*>(SheepManager::Instance->Shephard());
  ASSERT_NE(shepherd, nullptr);
  EXPECT_TRUE(StepUntil([&] { return troll->status != TrollController::Status::STOP; }, 20.0f));
  const Object& volume = troll->GetObject();
  EXPECT_LT(std::abs(shepherd->Position().z - volume.Position().z), 2.0f) << "woken as he walks in";

  ASSERT_TRUE(StepUntil([&] { return troll->currentPattern == 1 && troll->IsMarking(); }, 20.0f));
  const Vec3 spot = troll->StrikePosition();
  const float reach = troll->attackPatterns[1].blastRadius;
  for (int n = 0; n < kStrays; ++n) EXPECT_LT(vec::FlatDistance(Stray(n).Position(), spot), reach) << n;

  // What the autoplay would do now: bark from the spot's side of a stray,
  // hard enough to carry it past the rim.
  lab::TrollTactic tactic;
  const std::optional<lab::TrollDodge> dodge = tactic.Choose([](Vec3) { return true; });
  ASSERT_TRUE(dodge);
  float nearest = 1.0e9f;
  for (int n = 0; n < kStrays; ++n) nearest = std::min(nearest, vec::FlatDistance(Stray(n).Position(), dodge->point));
  EXPECT_LT(nearest, 2.5f) << "barked beside a stray";
  EXPECT_GT(vec::FlatDistance(dodge->point, spot) + dodge->range, reach);

  // Nobody barks here: the hand lands on them; the shepherd is never thrown.
  ASSERT_TRUE(StepUntil([&] { return troll->StrikeCount() == 2; }, 10.0f));
  for (int n = 0; n < kStrays; ++n) EXPECT_EQ(Stray(n).sheepStatus, SheepStatus::BlowedUp) << n;
  EXPECT_NE(shepherd->sheepStatus, SheepStatus::BlowedUp);
  const CameraManager* camera = CameraManager::Instance;
  ASSERT_NE(camera, nullptr);
  EXPECT_LT(camera->elapsedTimeForShake, camera->timeLimitForShake) << "the camera shakes";
}

}  // namespace
}  // namespace pasture::scenario
