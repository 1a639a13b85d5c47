// The GimmickCheck scene: wind drifts the flock sideways until the calm
// zone, the blower pushes sheep along its axis, the shepherd waits at the
// raised bridge until a dog stands on its switch and then leads everyone
// over it, and the door opens while the flock passes and closes behind it.
#include "LabRun.h"

#include "herding/BlowingSheep.h"
#include "herding/BridgeController.h"
#include "herding/DogController.h"
#include "herding/DogManager.h"
#include "herding/DoorController.h"
#include "herding/SheepManager.h"
#include "herding/ShephardController.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneManager.h"

#include "../support/StandardEngine.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pasture::scenario {
namespace {

constexpr float k60 = 1.0f / 60.0f;

TEST(GimmickCheck, TheAutoplayLeadsTheFlockOverTheBridgeToTheGoal) {
  const LabOutput out = RunLab("run GimmickCheck --autoplay --watch Shepherd");
  ASSERT_TRUE(out.parsed);
  EXPECT_EQ(out.exitCode, 0);
  EXPECT_TRUE(out.summary["errors"].empty()) << out.summary["errors"].dump();
  EXPECT_EQ(out.summary["goalReached"], true);
  EXPECT_GE(out.summary["sheep"]["goaled"].get<int>(), out.summary["sheepAmountForClear"].get<int>());
  EXPECT_EQ(out.summary["sheep"]["dead"], 0);
  EXPECT_GT(out.summary["watch"]["Shepherd"][2].get<float>(), 30.0f) << "over the bridge and through the door";
}

class GimmickCheckScene : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(engine.Scenes().LoadNow("GimmickCheck"), nullptr);
    engine.Step(k60);
    flock = SheepManager::Instance;
    ASSERT_NE(flock, nullptr);
    shepherd = dynamic_cast<ShephardController*>(flock->Shephard());
    ASSERT_NE(shepherd, nullptr);
    bridge = Find<BridgeController>("BridgeSwitch");
    door = Find<DoorController>("DoorSwitch");
    blower = Find<BlowingSheep>("BlowerStream");
    ASSERT_TRUE(bridge != nullptr && door != nullptr && blower != nullptr);
  }
  template <class T>
  T* Find(const char* _name) const {
    const Object* o = engine.FindObject(_name);
    return o != nullptr ? o->GetComponent<T>() : nullptr;
  }
  /// Runs until `_done` holds or `_seconds` have passed; true if it held.
  template <class F>
  bool RunUntil(float _seconds, F&& _done) {
    for (int i = 0; i < static_cast<int>(_seconds * 60.0f); ++i) {
      engine.Step(k60);
      Watch();
      if (_done()) return true;
    }
    return false;
  }
  void Watch() {
    for (const Ref<SheepController>& s : flock->sheepList) {
      const SheepController* sheep = s.Get();
      if (sheep == nullptr || sheep == shepherd) continue;
      if (sheep->forcedVector.x > 1.0f) ++windFrames;
      maxBlown = std::max(maxBlown, blower->CarriedVelocity(sheep->GetObject()).x);
    }
    if (door->existCount > 0 && !door->Blocked()) doorOpenSeen = true;
  }

  testsupport::StandardEngine engine;
  SheepManager* flock = nullptr;
  ShephardController* shepherd = nullptr;
  BridgeController* bridge = nullptr;
  DoorController* door = nullptr;
  BlowingSheep* blower = nullptr;
  int windFrames = 0;
  float maxBlown = 0.0f;
  bool doorOpenSeen = false;
};

TEST_F(GimmickCheckScene, WindBlowerBridgeAndDoorEachDoTheirPart) {
  // Nobody plays: the shepherd walks through the wind and past the blower,
  // and stops at the raised bridge.
  RunUntil(40.0f, [] { return false; });
  EXPECT_GT(windFrames, 0) << "the wind zone pushed sheep";
  EXPECT_GT(maxBlown, 1.0f) << "the blower pushed sheep along its axis";
  for (const Ref<SheepController>& s : flock->sheepList) {
    if (s.Get() != nullptr && s.Get() != shepherd) {
      EXPECT_EQ(s->forcedVector, vec::Zero) << "the calm zone cleared it";
    }
  }
  EXPECT_FALSE(bridge->Walkable());
  EXPECT_FALSE(shepherd->HeldRoute().empty());
  EXPECT_GT(shepherd->Position().z, -4.0f);
  EXPECT_LT(shepherd->Position().z, -1.0f) << "he waits at the near end";

  // A dog onto the switch: the bridge swings down and everyone goes over.
  DogController* dog = DogManager::Instance->dogList[0].Get();
  ASSERT_NE(dog, nullptr);
  dog->AddPath(bridge->Position() - Vec3{0.0f, 1.0f, 0.0f}, 0.3f, 0.0f, false);
  EXPECT_TRUE(RunUntil(15.0f, [&] { return bridge->Walkable(); }));
  EXPECT_TRUE(RunUntil(20.0f, [&] { return shepherd->Position().z > 9.0f; })) << "he crossed";
  EXPECT_TRUE(RunUntil(40.0f, [&] { return shepherd->hasGoaled; })) << "through the door to the goal";
  EXPECT_TRUE(doorOpenSeen);
  RunUntil(10.0f, [] { return false; });
  EXPECT_EQ(door->existCount, 0);
  EXPECT_TRUE(door->Blocked()) << "it closed behind them";
}

}  // namespace
}  // namespace pasture::scenario
