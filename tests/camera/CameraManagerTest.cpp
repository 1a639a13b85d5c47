// The camera sequencer: the queue's set, transition and cut timing, blends by
// easing, cuts in the middle of a blend, the queue operations, pause, whether
// play is allowed, the shake, and the blend flag that the touch input reads.
#include "camera/CameraManager.h"

#include "core/CameraTransitionSource.h"
#include "core/SystemManager.h"
#include "core/TouchManager.h"
#include "platform/scene/Engine.h"
#include "platform/window/Input.h"
#include "platform/scene/Object.h"
#include "platform/scene/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace pasture {
namespace {

// A power of two, so that every clock's sums are exact.
constexpr float kDt = 0.125f;
constexpr float kPi = 3.14159265f;

class CameraManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    random::Seed(11);
    rig = engine.CreateObject("Rig");
    rig->SetPosition({-4.0f, 0.0f, 0.0f});
    camera = rig->AddComponent<Camera>();
    manager = rig->AddComponent<CameraManager>();
  }

  /// A fixed shot at x = `_x` looking along +z, with a field of view of 40 + x.
  CameraControllObject* Shot(const char* _name, float _x, LerpMode _transitionMode = LerpMode::Immediate,
                             float _transitionTime = 0.0f, float _limitTime = 0.0f) {
    auto* s = engine.CreateObject(_name)->AddComponent<CameraControllObject>();
    s->type = ControllType::FixedPosFixedTarget;
    s->cameraPos = {_x, 0.0f, 0.0f};
    s->targetPos = {_x, 0.0f, 10.0f};
    s->fieldOfView = 40.0f + _x;
    s->transitionMode = _transitionMode;
    s->transitionTime = _transitionTime;
    s->limitTime = _limitTime;
    return s;
  }
  void Frame() { engine.Step(kDt); }
  void Frames(int _n) {
    for (int i = 0; i < _n; ++i) Frame();
  }
  static std::string NameOf(const Ref<CameraControllObject>& _shot) {
    return _shot ? _shot->GetObject().Name() : "-";
  }
  /// "shown/blended-to", e.g. "A/B", "A/-".
  std::string Shots() const { return NameOf(manager->currentCamera) + "/" + NameOf(manager->nextCamera); }
  float X() const { return rig->Position().x; }

  Engine engine;
  Object* rig = nullptr;
  Camera* camera = nullptr;
  CameraManager* manager = nullptr;
};

TEST_F(CameraManagerTest, QueuedShotsCutHoldAndBlendOnTime) {
  // A cuts in and is held 1 s; B blends in over 0.5 s and its command lasts 2 s.
  CameraControllObject* a = Shot("A", 0.0f, LerpMode::Immediate, 0.0f, 1.0f);
  CameraControllObject* b = Shot("B", 8.0f, LerpMode::Linear, 0.5f, 2.0f);
  manager->startCamera = {a, b};
  struct Expected {
    int fromFrame;  ///< frames counted from the first, inclusive
    int toFrame;
    const char* shots;
    float x;
    bool blending;
  };
  const Expected timeline[] = {
      {1, 1, "-/-", -4, false},   // the first command is taken; it acts next frame
      {2, 10, "A/-", 0, false},   // cut to A; 1 s of hold is counted on the 9th call
      {11, 11, "A/B", 0, true},   // B's command starts the blend at weight 0
      {12, 12, "A/B", 2, true},
      {13, 13, "A/B", 4, true},
      {14, 14, "A/B", 6, true},
      {15, 15, "B/-", 6, false},  // the blend ends; the pose is written from the next frame
      {16, 40, "B/-", 8, false},  // B stays after its command, the queue being empty
  };
  int frame = 0;
  for (const Expected& e : timeline) {
    for (; frame < e.toFrame; ) {
      Frame();
      ++frame;
      if (frame < e.fromFrame) continue;
      SCOPED_TRACE("frame " + std::to_string(frame));
      EXPECT_EQ(Shots(), e.shots);
      EXPECT_FLOAT_EQ(X(), e.x);
      EXPECT_EQ(manager->IsWhileCameraTransition(), e.blending);
    }
  }
  EXPECT_TRUE(manager->hasStart);
  EXPECT_EQ(manager->CurrentCommand(), nullptr);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 48.0f);
  EXPECT_FLOAT_EQ(quat::Forward(rig->Rotation()).z, 1.0f);
}

TEST_F(CameraManagerTest, BlendsFollowTheNewShotsEasingAndImmediateHoldsThenCuts) {
  struct Case {
    const char* name;
    LerpMode mode;
    float transitionTime;
    std::vector<float> xs;  ///< camera x in the frames after the blend starts
  };
  const float s8 = std::sin(kPi / 8), s4 = std::sin(kPi / 4), s38 = std::sin(3 * kPi / 8);
  const Case cases[] = {
      {"linear", LerpMode::Linear, 0.5f, {0, 2, 4, 6, 6, 8, 8}},
      {"quarter sine", LerpMode::QuarterSin, 0.5f, {0, 8 * s8, 8 * s4, 8 * s38, 8 * s38, 8}},
      {"half sine", LerpMode::HalfSin, 0.5f, {0, 4 - 4 * s4, 4, 4 + 4 * s4, 4 + 4 * s4, 8}},
      {"immediate holds the shown shot for the time, then cuts", LerpMode::Immediate, 0.5f, {0, 0, 0, 0, 0, 8}},
      {"no time is a cut at once", LerpMode::Linear, 0.0f, {8, 8}},
      {"immediate without time ends the blend unwritten", LerpMode::Immediate, 0.0f, {0, 8}},
  };
  Frame();  // started
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CameraControllObject* a = Shot("A", 0.0f);
    CameraControllObject* b = Shot("B", 8.0f, c.mode, c.transitionTime);
    manager->currentTime = 0.0f;
    manager->SetNewCamera(a);
    Frame();
    ASSERT_FLOAT_EQ(X(), 0.0f);
    manager->TransitionToNewCamera(b);
    for (std::size_t i = 0; i < c.xs.size(); ++i) {
      Frame();
      EXPECT_NEAR(X(), c.xs[i], 1e-4f) << "frame " << i + 1;
    }
    EXPECT_EQ(Shots(), "B/-");
  }
}

TEST_F(CameraManagerTest, ACutInTheMiddleOfABlendKeepsTheBlendClock) {
  Frame();
  manager->SetNewCamera(Shot("A", 0.0f));
  Frame();
  manager->TransitionToNewCamera(Shot("B", 8.0f, LerpMode::Linear, 1.0f));
  Frames(2);
  EXPECT_FLOAT_EQ(manager->currentTime, 0.25f);
  manager->SetNewCamera(Shot("C", 16.0f));
  Frame();
  EXPECT_EQ(Shots(), "C/-");
  EXPECT_FLOAT_EQ(X(), 16.0f);
  EXPECT_FLOAT_EQ(manager->currentTime, 0.25f);
  // The next blend starts from the time left behind.
  manager->TransitionToNewCamera(Shot("D", 24.0f, LerpMode::Linear, 1.0f));
  Frame();
  EXPECT_FLOAT_EQ(X(), 18.0f);
}

TEST_F(CameraManagerTest, ATransitionCommandLastsItsShotsLimitAndTheNextCommandTakesOverMidBlend) {
  // B's command ends after 0.25 s while its 1 s blend runs; C then cuts in.
  manager->startCamera = {Shot("A", 0.0f, LerpMode::Immediate, 0.0f, 0.25f),
                          Shot("B", 8.0f, LerpMode::Linear, 1.0f, 0.25f), Shot("C", 16.0f)};
  Frames(4);  // A acts in frames 2 to 4
  EXPECT_EQ(Shots(), "A/-");
  Frame();
  EXPECT_EQ(Shots(), "A/B");
  Frames(2);
  EXPECT_EQ(Shots(), "A/B");  // B's command is done; C is taken
  Frame();
  EXPECT_EQ(Shots(), "C/-");
  EXPECT_FLOAT_EQ(X(), 16.0f);
  EXPECT_FLOAT_EQ(manager->currentTime, 0.375f);  // three blended frames, kept by the cut
}

TEST_F(CameraManagerTest, ATransitionShotWithoutTimeIsCutToWhenItsCommandFirstActs) {
  manager->startCamera = {Shot("A", 0.0f, LerpMode::Immediate, 0.0f, 0.25f), Shot("B", 8.0f, LerpMode::Linear)};
  Frames(4);
  EXPECT_EQ(Shots(), "A/-");
  Frame();
  EXPECT_EQ(Shots(), "B/-");
  EXPECT_FLOAT_EQ(X(), 8.0f);
}

TEST_F(CameraManagerTest, QueueingPicksTheCommandKindAndTheQueueOperationsKeepOrReplaceTheActingOne) {
  CameraControllObject* cut = Shot("Cut", 0.0f, LerpMode::Immediate, 0.0f, 3.0f);
  CameraControllObject* blend = Shot("Blend", 8.0f, LerpMode::QuarterSin, 1.0f, 5.0f);
  CameraControllObject* other = Shot("Other", 16.0f);
  Frame();
  manager->SetCameraObjectArrayToQueue({cut, blend, nullptr});
  ASSERT_EQ(manager->listCameraCommand.Count(), 2u);
  const auto* set = std::get_if<CameraSetCommand>(&manager->listCameraCommand.SlotAt(0));
  ASSERT_NE(set, nullptr);
  EXPECT_FLOAT_EQ(set->limitTime, 3.0f);
  EXPECT_EQ(set->GetCameraControllObject(), cut);
  EXPECT_NE(std::get_if<CameraTransitionCommand>(&manager->listCameraCommand.SlotAt(1)), nullptr);
  EXPECT_EQ(manager->listCameraCommand.At(1).GetCameraControllObject(), blend);

  Frames(2);  // taken, then acting
  EXPECT_EQ(Shots(), "Cut/-");
  manager->SetCameraObjectArrayToQueue({});
  EXPECT_EQ(manager->listCameraCommand.Count(), 1u);
  // Clearing keeps the acting command: Cut is still held.
  manager->ClearCameraQueue();
  EXPECT_TRUE(manager->listCameraCommand.Empty());
  ASSERT_NE(manager->CurrentCommand(), nullptr);
  manager->ForcedTransitionToNext();  // an empty queue: nothing
  EXPECT_EQ(manager->CurrentCommand()->GetCameraControllObject(), cut);
  // Forcing drops the acting command; the new one acts in the next update.
  manager->SetCameraObjectToCommandQueue(other);
  manager->ForcedTransitionToNext();
  EXPECT_EQ(manager->CurrentCommand()->GetCameraControllObject(), other);
  EXPECT_EQ(Shots(), "Cut/-");
  Frame();
  EXPECT_EQ(Shots(), "Other/-");
  EXPECT_FLOAT_EQ(X(), 16.0f);
}

TEST_F(CameraManagerTest, ASetCommandWithoutItsOwnTimeHoldsUntilTheShotIsDone) {
  struct Case {
    const char* name;
    float shotLimit;
    int actingFrames;  ///< calls until the command reports done
  };
  for (const Case c : {Case{"a timed shot: its own clock", 0.5f, 5}, Case{"an untimed shot: at once", 0.0f, 1}}) {
    SCOPED_TRACE(c.name);
    CameraControllObject* s = Shot("S", 0.0f, LerpMode::Immediate, 0.0f, c.shotLimit);
    manager->listCameraCommand.Enqueue(CameraSetCommand(manager, s, 0.0f));
    manager->ForcedTransitionToNext();
    for (int i = 1; i <= c.actingFrames; ++i) {
      Frame();
      EXPECT_EQ(manager->CurrentCommand() == nullptr, i == c.actingFrames) << "call " << i;
    }
  }
}

TEST_F(CameraManagerTest, ClonedCommandsCarryTheirShotAndState) {
  CameraControllObject* s = Shot("S", 0.0f, LerpMode::Immediate, 0.0f, 2.0f);
  CameraSetCommand command(manager, s, 2.0f);
  Frame();
  command.Execute();
  const std::unique_ptr<ICommand> copy = command.Clone();
  const auto* clone = dynamic_cast<const CameraSetCommand*>(copy.get());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetCameraControllObject(), s);
  EXPECT_TRUE(clone->hasSet);
  EXPECT_FLOAT_EQ(clone->elapsedTime, kDt);
  EXPECT_NE(dynamic_cast<const CameraTransitionCommand*>(CameraTransitionCommand(manager, s).Clone().get()), nullptr);
}

TEST_F(CameraManagerTest, WhilePausedEverythingStandsStillAndGoesOnWhereItWas) {
  auto* clock = engine.CreateObject("Clock")->AddComponent<SystemManager>();
  CameraControllObject* a = Shot("A", 0.0f, LerpMode::Immediate, 0.0f, 0.5f);
  CameraControllObject* b = Shot("B", 8.0f, LerpMode::Linear, 1.0f, 2.0f);
  b->type = ControllType::MovePosFixedTarget;  // B moves from x 8 to x 12 over its 2 s
  b->startCameraPos = {8, 0, 0};
  b->endCameraPos = {12, 0, 0};
  b->targetPos = {10, 0, 100};
  manager->startCamera = {a, b};
  Frames(8);  // A held 0.5 s (frames 2-6), B blending since frame 7
  manager->Shake({1, 1, 1}, 2.0f, LerpMode::Linear);
  Frames(2);
  ASSERT_EQ(Shots(), "A/B");
  const Vec3 pose = rig->Position();
  const float shotClock = b->CurrentTime(), blendClock = manager->currentTime,
              shakeClock = manager->elapsedTimeForShake;
  const auto* command = dynamic_cast<const CameraTransitionCommand*>(manager->CurrentCommand());
  ASSERT_NE(command, nullptr);
  const float commandClock = command->elapsedTime;
  clock->pauseIngame = true;
  Frames(10);
  EXPECT_EQ(rig->Position(), pose);
  EXPECT_FLOAT_EQ(b->CurrentTime(), shotClock);
  EXPECT_FLOAT_EQ(manager->currentTime, blendClock);
  EXPECT_FLOAT_EQ(manager->elapsedTimeForShake, shakeClock);
  EXPECT_FLOAT_EQ(dynamic_cast<CameraTransitionCommand*>(manager->CurrentCommand())->elapsedTime, commandClock);
  clock->pauseIngame = false;
  Frame();
  EXPECT_FLOAT_EQ(b->CurrentTime(), shotClock + kDt);
  EXPECT_FLOAT_EQ(manager->currentTime, blendClock + kDt);
  EXPECT_FLOAT_EQ(manager->elapsedTimeForShake, shakeClock + kDt);
  EXPECT_FLOAT_EQ(dynamic_cast<CameraTransitionCommand*>(manager->CurrentCommand())->elapsedTime, commandClock + kDt);
}

TEST_F(CameraManagerTest, PlayIsAllowedOnlyWhenBothShotsOfABlendAllowIt) {
  struct Case {
    const char* shown;   ///< "-" none, "y" playable, "n" not
    const char* next;
    bool playable;
  };
  const Case cases[] = {{"-", "-", true}, {"y", "-", true}, {"n", "-", false}, {"-", "y", true}, {"-", "n", false},
                        {"y", "y", true}, {"y", "n", false}, {"n", "y", false}, {"n", "n", false}};
  const auto make = [&](const char* _kind) -> CameraControllObject* {
    if (std::string(_kind) == "-") return nullptr;
    CameraControllObject* s = Shot("S", 0.0f);
    s->playable = std::string(_kind) == "y";
    return s;
  };
  for (const Case& c : cases) {
    manager->currentCamera = make(c.shown);
    manager->nextCamera = make(c.next);
    EXPECT_EQ(manager->IsPlayable(), c.playable) << c.shown << " " << c.next;
  }
}

TEST_F(CameraManagerTest, AShakeMovesTheCameraOneUnitFadingByItsEasingAndLeavesNoDrift) {
  struct Case {
    const char* name;
    LerpMode mode;
    bool withShot;
    float (*length)(float _progress);
  };
  const Case cases[] = {
      {"quarter sine", LerpMode::QuarterSin, true, [](float t) { return 1.0f - std::sin(t * kPi / 2); }},
      {"linear", LerpMode::Linear, true, [](float t) { return 1.0f - t; }},
      {"immediate keeps full strength", LerpMode::Immediate, true, [](float) { return 1.0f; }},
      {"without a shot the camera shakes about where it stands", LerpMode::Linear, false,
       [](float t) { return 1.0f - t; }},
  };
  Frame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rig->SetPosition({-4.0f, 0.0f, 0.0f});
    manager->currentCamera = c.withShot ? Shot("A", 2.0f) : nullptr;
    const Vec3 rest = c.withShot ? Vec3{2.0f, 0.0f, 0.0f} : Vec3{-4.0f, 0.0f, 0.0f};
    Frame();
    ASSERT_EQ(rig->Position(), rest);
    manager->Shake({0.25f, 0.25f, 0.25f}, 1.5f, c.mode);
    for (int i = 0; i < 12; ++i) {
      Frame();
      EXPECT_NEAR(vec::Distance(rig->Position(), rest), c.length(static_cast<float>(i) * kDt / 1.5f), 1e-4f)
          << "frame " << i;
    }
    Frame();
    EXPECT_EQ(rig->Position(), rest);
  }
}

TEST_F(CameraManagerTest, TheShakeRangeSetsTheDirectionsProportionsAndANewShakeRestarts) {
  Frame();
  manager->Shake({0.0f, 0.0f, 0.0f}, 1.0f, LerpMode::Immediate);
  EXPECT_EQ(manager->UpdateShake(), vec::Zero);
  manager->Shake({0.0f, 3.0f, 0.0f}, 1.0f, LerpMode::Immediate);
  for (int i = 0; i < 5; ++i) {
    const Vec3 offset = manager->UpdateShake();
    EXPECT_FLOAT_EQ(std::abs(offset.y), 1.0f);
    EXPECT_EQ(offset.x, 0.0f);
    EXPECT_EQ(offset.z, 0.0f);
  }
  EXPECT_FLOAT_EQ(manager->elapsedTimeForShake, 5 * kDt);
  manager->Shake({1.0f, 0.0f, 0.0f}, 1.0f, LerpMode::Linear);
  EXPECT_EQ(manager->elapsedTimeForShake, 0.0f);
  for (int i = 0; i < 8; ++i) (void)manager->UpdateShake();
  EXPECT_EQ(manager->UpdateShake(), vec::Zero);
}

TEST_F(CameraManagerTest, TouchInputDropsTheHeldFingerWhileABlendRuns) {
  input::Reset();
  auto* touch = engine.CreateObject("Touch")->AddComponent<TouchManager>();
  EXPECT_EQ(CameraTransitionSource::Instance, manager);
  Frame();
  manager->SetNewCamera(Shot("A", 0.0f));
  input::NewFrame();
  input::FeedTouchDown(1, {500.0f, 400.0f});
  Frame();
  ASSERT_TRUE(touch->TouchOn());
  manager->TransitionToNewCamera(Shot("B", 8.0f, LerpMode::Linear, 1.0f));
  EXPECT_TRUE(CameraTransitionSource::Instance->IsWhileCameraTransition());
  // The frame that sees the blend still publishes its touch; then it is gone,
  // without an up edge, although the finger stays down.
  for (int i = 0; i < 2; ++i) {
    input::NewFrame();
    Frame();
  }
  EXPECT_FALSE(touch->TouchOn());
  EXPECT_FALSE(touch->TouchUp());
  input::Reset();
  rig->Destroy();
  Frame();
  EXPECT_EQ(CameraTransitionSource::Instance, nullptr);
  EXPECT_EQ(CameraManager::Instance, nullptr);
}

}  // namespace
}  // namespace pasture
