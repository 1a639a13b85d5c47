// The FlockCheck scene: four sheep gather behind the shepherd while a stray
// stands too far off to find a parent, until a dog's bark behind it drives
// it back into reach and it joins the flock.
#include "LabRun.h"

#include "herding/DogController.h"
#include "herding/DogManager.h"
#include "herding/SheepManager.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneManager.h"

#include "../support/StandardEngine.h"

#include <gtest/gtest.h>

namespace pasture::scenario {
namespace {

constexpr float k60 = 1.0f / 60.0f;

TEST(FlockCheck, PlayedHeadlessTheFlockGathersAndTheStrayStaysAlone) {
  const LabOutput out = RunLab("run FlockCheck --seconds 6 --watch Stray");
  ASSERT_TRUE(out.parsed);
  EXPECT_EQ(out.exitCode, 0);
  EXPECT_TRUE(out.summary["errors"].empty()) << out.summary["errors"].dump();
  EXPECT_EQ(out.summary["sheep"]["total"], 5);
  EXPECT_EQ(out.summary["sheep"]["grouped"], 4);
  EXPECT_EQ(out.summary["sheep"]["dead"], 0);
  EXPECT_FLOAT_EQ(out.summary["watch"]["Stray"][2].get<float>(), -20.0f);
}

TEST(FlockCheck, ADogsBarkDrivesTheStrayBackIntoTheFlock) {
  testsupport::StandardEngine engine;
  ASSERT_NE(engine.Scenes().LoadNow("FlockCheck"), nullptr);
  for (int i = 0; i < 4 * 60; ++i) engine.Step(k60);
  SheepManager* flock = SheepManager::Instance;
  ASSERT_NE(flock, nullptr);
  const SheepController* stray = engine.FindObject("Stray")->GetComponent<SheepController>();
  ASSERT_NE(stray, nullptr);
  EXPECT_EQ(flock->GroupedSheepCount(), 4);
  EXPECT_EQ(stray->priority, SheepController::kNotGrouped) << "too far from everyone to find a parent";

  // A long press behind the stray, on the far side from the flock.
  DogController* dog = DogManager::Instance->dogList[0].Get();
  ASSERT_NE(dog, nullptr);
  dog->AddPath({0, 0, -25}, 0.1f, DogManager::Instance->barkingRange, false);
  bool barked = false;
  int frames = 0;
  for (; frames < 15 * 60 && stray->priority > SheepController::kLastGrouped; ++frames) {
    engine.Step(k60);
    barked = barked || dog->dogStatus == DogController::DogStatus::Barking;
  }
  EXPECT_TRUE(barked);
  EXPECT_LE(stray->priority, SheepController::kLastGrouped) << "the stray never rejoined";
  EXPECT_LT(vec::Distance(stray->Position(), flock->Shephard()->Position()), 12.0f);
  for (int i = 0; i < 2; ++i) engine.Step(k60);
  EXPECT_EQ(flock->GroupedSheepCount(), 5);
}

}  // namespace
}  // namespace pasture::scenario
