// The EnemyCheck scene: nobody playing, the wolf runs at the flock and eats
// a sheep (and the bear another); played, the dog keeps every sheep alive
// and drives enemies off. Driven by hand, the wolf drops a seized sheep at a
// bark, flees, stands dazed, comes back, and at its third bark leaves the
// field for good.
#include "LabRun.h"

#include "herding/DogController.h"
#include "herding/DogManager.h"
#include "herding/EnemyController.h"
#include "herding/EnemyManager.h"
#include "herding/SheepManager.h"
#include "herding/ShephardController.h"
#include "platform/render/Render.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneManager.h"

#include "../support/StandardEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace pasture::scenario {
namespace {

constexpr float k60 = 1.0f / 60.0f;

void ExpectSound(const LabOutput& _out) {
  ASSERT_TRUE(_out.parsed);
  EXPECT_EQ(_out.exitCode, 0);
  EXPECT_TRUE(_out.summary["errors"].empty()) << _out.summary["errors"].dump();
  const Json& sheep = _out.summary["sheep"];
  EXPECT_EQ(sheep["dead"].get<int>(), sheep["eaten"].get<int>() + sheep["blown"].get<int>() + sheep["fell"].get<int>());
  EXPECT_EQ(_out.summary["enemies"], 3);
}

TEST(EnemyCheck, UnplayedTheEnemiesEatPlayedTheDogKeepsThemOff) {
  const std::vector<LabOutput> outs =
      RunLabs({"run EnemyCheck", "run EnemyCheck --autoplay", "run EnemyCheck --autoplay --seconds 45"});
  const LabOutput& alone = outs[0];
  const LabOutput& played = outs[1];
  const LabOutput& midway = outs[2];
  ExpectSound(alone);
  ExpectSound(played);
  ExpectSound(midway);
  EXPECT_GE(alone.summary["sheep"]["eaten"].get<int>(), 1);
  EXPECT_EQ(alone.summary["goalReached"], true);
  EXPECT_EQ(played.summary["sheep"]["eaten"], 0);
  EXPECT_EQ(played.summary["goalReached"], true);
  EXPECT_GT(played.summary["finalSheepAmount"].get<int>(), alone.summary["finalSheepAmount"].get<int>() - 1);
  EXPECT_GE(played.summary["enemiesGone"].get<int>(), 1);
  // Before the goal (which removes them all), at least one was driven off.
  EXPECT_EQ(midway.summary["goalReached"], false);
  EXPECT_EQ(midway.summary["sheep"]["eaten"], 0);
  EXPECT_GE(midway.summary["enemiesGone"].get<int>(), 1);
}

TEST(EnemyCheck, TheWolfDropsItsPreyFleesComesBackAndLeavesAtItsThirdBark) {
  testsupport::StandardEngine engine;
  // Cameras cull as on a screen: an enemy acts only while it is seen.
  engine.AddSystem(RenderSystem::CreateNull());
  ASSERT_NE(engine.Scenes().LoadNow("EnemyCheck"), nullptr);
  EnemyController* wolf = engine.FindObject("Wolf")->GetComponent<EnemyController>();
  ASSERT_NE(wolf, nullptr);
  const ObjectRef wolfObject = &wolf->GetObject();
  ASSERT_EQ(wolf->barkTolerance, 3);
  ASSERT_EQ(wolf->enemyType, EnemyType::Middle);

  std::vector<EnemyStatus> trail;
  Ref<SheepController> seized;
  int barks = 0;
  bool stopped = false;
  for (int frame = 0; frame < 90 * 60 && wolfObject; ++frame) {
    engine.Step(k60);
    if (!wolfObject) break;
    if (trail.empty() || trail.back() != wolf->status) trail.push_back(wolf->status);
    if (wolf->status == EnemyStatus::Hold && !seized) seized = wolf->targetSheep;
    if (wolf->status != EnemyStatus::Hold && wolf->status != EnemyStatus::Chasing) continue;
    // Once the wolf has seized a sheep the shepherd waits, so that the
    // whole meadow stays in view while the dog deals with it.
    if (!stopped && wolf->status == EnemyStatus::Hold) {
      engine.FindObject("Shepherd")->GetComponent<ShephardController>()->StopAndDeletePath();
      stopped = true;
    }
    DogController* dog = DogManager::Instance->dogList[0].Get();
    if (!stopped || dog->dogStatus == DogController::DogStatus::MovingToPath ||
        dog->dogStatus == DogController::DogStatus::Barking) {
      continue;
    }
    // A bark from the flock's side, within reach of the wolf.
    const Vec3 toFlock = vec::Normalized(vec::Flat(SheepManager::Instance->centerPos - wolf->Position()));
    dog->AddPath(wolf->Position() + toFlock * 1.5f, 0.1f, 5.0f, false);
    ++barks;
  }
  EXPECT_FALSE(wolfObject) << "the wolf never left";
  ASSERT_TRUE(seized) << "the wolf seized no sheep";
  EXPECT_NE(seized->sheepStatus, SheepStatus::Dead) << "the seized sheep was freed";
  EXPECT_EQ(SheepManager::Instance->eatenSheepCount, 0);
  EXPECT_GE(EnemyManager::Instance->GoneCount(), 1);
  // Seized, fled, dazed, back on the hunt, ... and off the field.
  const auto at = [&](EnemyStatus _s, std::size_t _from) {
    return static_cast<std::size_t>(std::find(trail.begin() + static_cast<long>(_from), trail.end(), _s) - trail.begin());
  };
  const std::size_t hold = at(EnemyStatus::Hold, 0);
  const std::size_t escape = at(EnemyStatus::Escape, hold);
  const std::size_t stun = at(EnemyStatus::Stun, escape);
  const std::size_t back = at(EnemyStatus::Chasing, stun);
  const std::size_t gone = at(EnemyStatus::Breakup, back);
  EXPECT_LT(gone, trail.size()) << "hold, flee, stun, chase again, leave: " << trail.size() << " states";
  EXPECT_EQ(trail.back(), EnemyStatus::Breakup);
  EXPECT_GE(barks, 3);
}

}  // namespace
}  // namespace pasture::scenario
