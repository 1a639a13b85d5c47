// Camera volumes: the shepherd walking in replaces the camera program with
// the volume's shots and calls the dogs back; other bodies change nothing;
// a volume without shots only calls the dogs.
#include "herding/CameraCollisionController.h"

#include "camera/CameraManager.h"
#include "herding/DogController.h"
#include "herding/DogManager.h"
#include "platform/scene/Engine.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneManager.h"

#include "support/StandardEngine.h"

#include <gtest/gtest.h>

#include <string>

namespace pasture {
namespace {

// A power of two, so that the clocks' sums are exact.
constexpr float kDt = 0.125f;
using DogStatus = DogController::DogStatus;

// The volume's shots: A cuts in and holds 3 s; B blends in over 1 s and its
// command lasts 5 s. Start shows the start shot.
constexpr const char* kStage = R"({"objects": [
  {"name": "Ground", "components": [{"type": "Geometry", "shape": "plane", "size": [60, 0, 60]}]},
  {"id": "rig", "name": "Rig", "components": [{"type": "Camera"},
    {"type": "CameraManager", "startCamera": ["start"]}]},
  {"id": "folder", "name": "Folder"},
  {"name": "Clock", "components": [{"type": "SystemManager", "mainCamera3D": "rig", "pathFolder": "folder"}]},
  {"id": "start", "name": "Start", "components": [{"type": "CameraControllObject",
    "cameraPos": [-10, 5, -10], "targetPos": [-10, 0, 0]}]},
  {"id": "a", "name": "A", "components": [{"type": "CameraControllObject",
    "cameraPos": [0, 5, -10], "targetPos": [0, 5, 0], "limitTime": 3, "playable": false}]},
  {"id": "b", "name": "B", "components": [{"type": "CameraControllObject",
    "cameraPos": [8, 5, -10], "targetPos": [8, 5, 0], "limitTime": 5,
    "transitionMode": 1, "transitionTime": 1}]},
  {"name": "Volume", "position": [0, 0, 10], "components": [
    {"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]},
    {"type": "CameraCollisionController", "cameraControllObjects": ["a", "b"]}]},
  {"name": "EmptyVolume", "position": [-10, 0, 10], "components": [
    {"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]},
    {"type": "CameraCollisionController"}]},
  {"id": "shephard", "name": "Shephard", "layer": 11, "components": [
    {"type": "SphereCollider", "radius": 0.3}, {"type": "Rigidbody", "isKinematic": true},
    {"type": "ObjectController"}]},
  {"name": "Sheep", "layer": 12, "position": [10, 0, 0], "components": [
    {"type": "SphereCollider", "radius": 0.3}, {"type": "Rigidbody", "isKinematic": true}]},
  {"id": "templete", "name": "Templete", "active": false, "components": [{"type": "PathController"}]},
  {"id": "dog", "name": "Dog", "layer": 9, "position": [3, 0, 0], "components": [
    {"type": "NavMeshAgent", "updatePosition": false}, {"type": "DogController", "pathTemplete": "templete",
                                                             "shepherd": "shephard"}]},
  {"name": "Dogs", "components": [{"type": "DogManager", "dogList": ["dog"]}]}
]})";

class CameraCollisionControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::SetEchoEnabled(false);
    ASSERT_NE(engine.Scenes().LoadFromText("Stage", kStage), nullptr) << testing::PrintToString(capture.Errors());
    shephard = engine.FindObject("Shephard");
    Frames(3);
    manager = CameraManager::Instance;
    ASSERT_NE(manager, nullptr);
    dog = DogManager::Instance->dogList[0].Get();
    ASSERT_NE(dog, nullptr);
    ASSERT_EQ(Shots(), "Start/-");
    Calm();
  }
  void TearDown() override { log::SetEchoEnabled(true); }

  void Frames(int _n) {
    for (int i = 0; i < _n; ++i) engine.Step(kDt);
  }
  /// The dog idles until something sends it off.
  void Calm() {
    dog->ResetPathes();
    dog->dogStatus = DogStatus::Staying;
    dog->remainTime = 1000.0f;
  }
  static std::string NameOf(const Ref<CameraControllObject>& _shot) {
    return _shot ? _shot->GetObject().Name() : "-";
  }
  std::string Shots() const { return NameOf(manager->currentCamera) + "/" + NameOf(manager->nextCamera); }
  float X() const { return manager->GetObject().Position().x; }

  testsupport::StandardEngine engine;
  log::Capture capture;
  Object* shephard = nullptr;
  CameraManager* manager = nullptr;
  DogController* dog = nullptr;
};

TEST_F(CameraCollisionControllerTest, OnlyTheShephardSetsAVolumeOff) {
  engine.FindObject("Sheep")->SetPosition({0.0f, 0.0f, 10.0f});
  Frames(2);
  EXPECT_EQ(Shots(), "Start/-");
  EXPECT_EQ(dog->dogStatus, DogStatus::Staying);
  EXPECT_TRUE(capture.Errors().empty()) << testing::PrintToString(capture.Errors());
}

TEST_F(CameraCollisionControllerTest, TheShephardWalkingInCutsToTheVolumesShotsAndCallsTheDogs) {
  shephard->SetPosition({0.0f, 0.0f, 10.0f});
  engine.Step(kDt);  // the enter comes from this frame's physics; A acts in its update
  EXPECT_EQ(dog->dogStatus, DogStatus::MovingToPath);
  EXPECT_FALSE(manager->IsPlayable());
  struct Expected {
    int fromFrame;  ///< counted from the frame the shepherd walked in, which is 1
    int toFrame;
    const char* shots;
    float x;
  };
  const Expected timeline[] = {
      {1, 25, "A/-", 0},   // A held 3 s: done on its 25th call
      {26, 26, "A/B", 0},  // B's blend starts
      {30, 30, "A/B", 4},  // halfway through B's 1 s
      {34, 34, "B/-", 7},  // the blend ends; B written from the next frame
      {35, 90, "B/-", 8},  // B stays after its command, the queue being empty
  };
  int frame = 1;
  for (const Expected& e : timeline) {
    for (; frame <= e.toFrame; ++frame) {
      if (frame > 1) engine.Step(kDt);
      if (frame < e.fromFrame) continue;
      SCOPED_TRACE("frame " + std::to_string(frame));
      EXPECT_EQ(Shots(), e.shots);
      EXPECT_FLOAT_EQ(X(), e.x);
    }
  }
  EXPECT_EQ(manager->CurrentCommand(), nullptr);
  EXPECT_TRUE(manager->IsPlayable());
}

TEST_F(CameraCollisionControllerTest, AVolumeWithoutShotsKeepsTheCameraProgramAndStillCallsTheDogs) {
  shephard->SetPosition({0.0f, 0.0f, 10.0f});
  Frames(2);
  ASSERT_EQ(Shots(), "A/-");
  const std::size_t queued = manager->listCameraCommand.Count();
  const auto* acting = dynamic_cast<const CameraSetCommand*>(manager->CurrentCommand());
  ASSERT_NE(acting, nullptr);
  const float held = acting->elapsedTime;
  Calm();
  shephard->SetPosition({-10.0f, 0.0f, 10.0f});
  Frames(1);
  EXPECT_EQ(Shots(), "A/-");
  EXPECT_EQ(manager->listCameraCommand.Count(), queued);
  // The same command goes on counting its hold.
  EXPECT_FLOAT_EQ(acting->elapsedTime, held + kDt);
  EXPECT_EQ(dog->dogStatus, DogStatus::MovingToPath);
}

}  // namespace
}  // namespace pasture
