// The dog commands through the real input path: synthetic touches, the stage
// touch, the conversion to render pixels, rays from the camera onto the
// ground and onto the dogs, the navigation mesh, and the preview marker.
#include "herding/DogManager.h"

#include "DogField.h"
#include "core/GameStatusManager.h"
#include "core/SaveDataManager.h"
#include "core/SystemManager.h"
#include "core/TouchManager.h"
#include "herding/CueTally.h"
#include "herding/MarkingController.h"
#include "platform/scene/Engine.h"
#include "platform/window/Input.h"
#include "platform/render/Lighting.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/render/Render.h"
#include "platform/scene/SceneManager.h"
#include "rendering/ResolutionManager.h"

#include "support/StandardEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace pasture {
namespace {

// Drives the dog commands from synthetic touches to the points queued for each dog, and checks the
// state left behind. The fixture loads the scene that Stage() assembles, runs one frame and keeps
// raw pointers into it. Tests then feed a touch and step with Frame(), usually through Press(),
// which spends one frame on the touch down, some on the hold and one on the release. Press length
// is therefore counted in frames of 1/60 s. What a release queued is read from a dog's own path
// queue through Queued(), and sounds are read from the cue tally that Frame() keeps up to date.
constexpr float k60 = 1.0f / 60;

// The dog field, whose screen's sides look past its edges, with two dogs.
// Components run in this order: touch input before the commands.
std::string Stage() {
  // The scene is one JSON text joined from fragments. Each shared fragment ends with its own
  // comma, so a new object must bring one too, and kCueManagers has to stay last because the array
  // is closed right after it.
  std::string s = R"({"objects": [)";
  s += test::kDogFieldHead;
  s += R"(  {"name": "Status", "components": [{"type": "GameStatusManager", "gameStatus": 3}]},)";
  s += test::kDogFieldResolution;
  s += R"(  {"name": "Touch", "components": [{"type": "TouchManager"}]},)";
  s += test::kDogFieldMarkers;
  s += R"(  {"id": "dog0", "name": "Dog0", "layer": 9, "position": [-5, 0, -5],
   "components": [{"type": "SphereCollider", "radius": 0.8}, {"type": "NavMeshAgent", "updatePosition": false},
                  {"type": "DogController", "pathTemplete": "templete"}]},
  {"id": "dog1", "name": "Dog1", "layer": 9, "position": [6, 0, 4],
   "components": [{"type": "SphereCollider", "radius": 0.8}, {"type": "NavMeshAgent", "updatePosition": false},
                  {"type": "DogController", "pathTemplete": "templete"}]},
  {"name": "Dogs", "components": [{"type": "DogManager", "dogList": ["dog0", "dog1"], "pathControllerObj": "preview",
                                   "timeToBarking": {"min": 0.25, "max": 2}}]},)";
  s += kCueManagers;
  s += "\n]}";
  return s;
}

class DogManagerTest : public ::testing::Test {
 protected:
  // The null renderer's 1920 x 1080 must match the constants in ScreenOf(), or touches would land
  // beside their targets. The manager and dogs are looked up after a first frame, once the scene's
  // components have had a chance to run.
  void SetUp() override {
    log::SetEchoEnabled(false);
    input::Reset();
    engine.AddSystem(RenderSystem::CreateNull(1920, 1080));
    ASSERT_NE(engine.Scenes().LoadFromText("Stage", Stage()), nullptr) << testing::PrintToString(capture.Errors());
    Frame();
    manager = DogManager::Instance;
    ASSERT_NE(manager, nullptr);
    dogs = {manager->dogList[0].Get(), manager->dogList[1].Get()};
    ASSERT_NE(dogs[0], nullptr);
    ASSERT_NE(dogs[1], nullptr);
    camera = SystemManager::Instance->MainCamera3D();
    preview = engine.FindObject("Preview");
  }
  void TearDown() override {
    input::Reset();
    log::SetEchoEnabled(true);
  }

  // A touch has to be fed before this call for the step to see it. Cues are taken after the step
  // that raised them, and the input moves on to the next frame last.
  void Frame() {
    engine.Step(k60);
    cues.Take();
    input::NewFrame();
  }
  // The screen pixel that shows `_world`: the camera gives render pixels,
  // which the picture scales up to the screen.
  Vec2 ScreenOf(Vec3 _world) const {
    // The two factors differ slightly, 1920/427 = 4.497 against 1080/240 = 4.5, because the image
    // width is a whole number of pixels. The field's centre, at pixel (213.5, 120), comes out at
    // (960, 540).
    const Vec3 pixel = camera->WorldToScreenPoint(_world);
    return {pixel.x * 1920.0f / 427.0f, pixel.y * 1080.0f / 240.0f};
  }
  // Down in one frame, held for `_heldFrames` more, lifted in the next.
  void Press(Vec2 _screen, int _heldFrames, const std::function<void()>& _eachHeldFrame = {}) {
    input::FeedTouchDown(1, _screen);
    Frame();
    for (int i = 0; i < _heldFrames; ++i) {
      Frame();
      if (_eachHeldFrame) _eachHeldFrame();
    }
    input::FeedTouchUp(1, _screen);
    Frame();
  }
  std::vector<PathObject*> Queued(const DogController& _dog) const { return test::RequestedAhead(*_dog.pathManager); }

  // Members are destroyed in reverse order, so the engine outlives the log capture and the cue
  // tally. The pointers below are not owned and are valid only while the loaded scene keeps its
  // objects.
  testsupport::StandardEngine engine;
  log::Capture capture;
  CueTally cues;
  DogManager* manager = nullptr;
  std::array<DogController*, 2> dogs{};
  Camera* camera = nullptr;
  Object* preview = nullptr;
};

TEST_F(DogManagerTest, StartsWithTheFirstDogActiveSidesAlternatingAndThePreviewHidden) {
  EXPECT_EQ(manager->ActiveIndex(), 0);
  EXPECT_EQ(manager->DogCount(), 2);
  EXPECT_EQ(dogs[0]->index, 0);
  EXPECT_EQ(dogs[1]->index, 1);
  EXPECT_NE(dogs[0]->onRightSide, dogs[1]->onRightSide);
  EXPECT_FALSE(preview->ActiveSelf());
  ASSERT_TRUE(manager->pathController);
  EXPECT_EQ(manager->pathController->status, PathStatus::Prepare);
  EXPECT_EQ(DogManager::CurrentBarkingRange(), manager->barkingRange);

  const std::vector<Vec3>& positions = manager->GetDogPositions();
  EXPECT_EQ(positions, (std::vector<Vec3>{{-5, 0, -5}, {6, 0, 4}}));
  // Compares addresses, not contents: a caller may hold on to the reference, and a second call
  // must not hand out another vector.
  EXPECT_EQ(&manager->GetDogPositions(), &positions) << "the same array on every call";
}

TEST_F(DogManagerTest, PressTimeGivesTheBarkStrength) {
  // Strength is seconds / max * 15, cut to 0 below the band's minimum and held at 15 above its
  // maximum. With a band of 0.25 to 2, a press of exactly 0.25 s already gives 1.875, so the
  // strength jumps there instead of rising from zero.
  const std::pair<float, float> cases[] = {
      {0.0f, 0.0f}, {0.2f, 0.0f},  // a plain tap
      {0.25f, 0.25f / 2 * 15}, {1.0f, 7.5f}, {2.0f, 15.0f}, {5.0f, 15.0f},
  };
  for (const auto& [seconds, power] : cases) {
    EXPECT_FLOAT_EQ(manager->BarkingPowerFor(seconds), power) << seconds << " s";
  }
  // With a maximum of 0, a press of 3 s is past the minimum and would reach the division, so this
  // case needs its own answer of 0.
  manager->timeToBarking = {0.5f, 0.0f};
  EXPECT_EQ(manager->BarkingPowerFor(3.0f), 0.0f) << "an empty band never divides by zero";
}

TEST_F(DogManagerTest, ATapQueuesAnOrderedPointForTheActiveDog) {
  const Vec3 target{8, 0, -10};
  // Three held frames and the touch-down frame make about 0.07 s, well under the 0.25 s at which a
  // bark begins, hence the zero power expected below.
  Press(ScreenOf(target), 3);
  const std::vector<PathObject*> queued = Queued(*dogs[0]);
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_NEAR(queued[0]->position.x, target.x, 0.1f);
  EXPECT_NEAR(queued[0]->position.z, target.z, 0.1f);
  EXPECT_EQ(queued[0]->range, DogManager::kCommandRange);
  EXPECT_EQ(queued[0]->barkingPower, 0.0f);
  EXPECT_TRUE(queued[0]->pathControllerObject) << "commands are shown";
  EXPECT_EQ(dogs[0]->pathManager->PathPriority(), PathPriority::Ordered);
  EXPECT_EQ(dogs[0]->dogStatus, DogController::DogStatus::MovingToPath);
  EXPECT_TRUE(Queued(*dogs[1]).empty());
  EXPECT_EQ(cues.Count(SEName::SetPath), 1);
  EXPECT_EQ(manager->pressingTime, 0.0f);
}

TEST_F(DogManagerTest, ALongPressGivesABarkAndGrowsThePreviewRing) {
  const Vec3 target{-10, 0, 8};
  std::vector<float> ring;
  // The callback checks the preview while the finger is down, since the release hides it and
  // resets its position.
  Press(ScreenOf(target), 89, [&] {
    ASSERT_TRUE(preview->ActiveSelf());
    EXPECT_NEAR(preview->Position().x, target.x, 0.1f);
    EXPECT_NEAR(preview->Position().z, target.z, 0.1f);
    ring.push_back(engine.FindObject("Ring")->LocalScale().x);
  });
  // Held 90 frames: 1.5 s counted by the release.
  const std::vector<PathObject*> queued = Queued(*dogs[0]);
  ASSERT_EQ(queued.size(), 1u);
  // 1.5 s of a 2 s maximum gives 0.75 * 15 = 11.25. The marker shown on the field must carry the
  // same strength as the queued point.
  EXPECT_NEAR(queued[0]->barkingPower, 1.5f / 2 * 15, 1e-3f);
  ASSERT_TRUE(queued[0]->pathControllerObject);
  EXPECT_NEAR(queued[0]->pathControllerObject->barkingPower, queued[0]->barkingPower, 1e-3f);

  // Below the band the ring has no width; past it the ring widens frame by frame.
  ASSERT_EQ(ring.size(), 89u);
  // Sample 5 is taken about 0.1 s into the press, below the 0.25 s minimum. The growth check
  // starts at sample 20, roughly 0.35 s in, so both samples it compares lie inside the band.
  EXPECT_EQ(ring[5], 0.0f);
  for (std::size_t i = 20; i < ring.size(); ++i) EXPECT_GT(ring[i], ring[i - 1]) << "frame " << i;
  // The expected width is 0.75 * 1.1 = 0.825. One frame of holding changes it by about 0.009, so
  // the tolerance allows for a frame or two of difference.
  EXPECT_NEAR(ring.back(), 1.5f / 2 * 1.1f, 0.02f) << "the ring shows the strength the release gives";

  EXPECT_FALSE(preview->ActiveSelf()) << "hidden once the finger lifts";
  EXPECT_EQ(preview->Position(), vec::Zero);
  EXPECT_EQ(manager->pathController->barkingPower, 0.0f);
}

TEST_F(DogManagerTest, OnlyTheNextQueuedBarkShowsItsFullRing) {
  // Three barks and a plain point queued in a row: the dog's next bark
  // shows its reach; the ones behind it are drawn small (PathController)
  // until their turn.
  const Vec3 targets[] = {{-10, 0, 8}, {-4, 0, 10}, {2, 0, 10}, {8, 0, 8}};
  // Sixty held frames last about a second and give a bark; zero gives a plain tap. The plain point
  // stands third, so the last bark has to keep waiting across a point that is no bark.
  const int heldFrames[] = {60, 60, 0, 60};
  for (int i = 0; i < 4; ++i) Press(ScreenOf(targets[i]), heldFrames[i]);
  Frame();
  std::vector<PathController*> barks;
  for (PathObject* p : Queued(*dogs[0])) {
    if (p->barkingPower > 0.0f && p->pathControllerObject) barks.push_back(p->pathControllerObject.Get());
  }
  ASSERT_EQ(barks.size(), 3u);
  EXPECT_FALSE(barks[0]->waiting);
  EXPECT_TRUE(barks[1]->waiting);
  EXPECT_TRUE(barks[2]->waiting);
  // The first goes: the next takes its place in full.
  for (int i = 0; i < 600 && Queued(*dogs[0]).size() > 3; ++i) Frame();
  // Three points remain: the second bark, the plain point and the last bark. `barks[0]` is not
  // read from here on, because its point has left the queue and its marker may no longer be valid.
  ASSERT_EQ(Queued(*dogs[0]).size(), 3u);
  EXPECT_FALSE(barks[1]->waiting);
  EXPECT_TRUE(barks[2]->waiting);
}

TEST_F(DogManagerTest, TheGoalTakesAwayAPreviewStillUnderTheFinger) {
  input::FeedTouchDown(1, ScreenOf({3, 0, 3}));
  for (int i = 0; i < 30; ++i) Frame();
  ASSERT_TRUE(preview->ActiveSelf());
  // The finger is still down here, so the release that follows belongs to a press begun before the
  // goal. It must neither queue a point nor bring the preview back.
  manager->Goal();
  EXPECT_FALSE(preview->ActiveSelf());
  input::FeedTouchUp(1, ScreenOf({3, 0, 3}));
  Frame();
  Frame();
  EXPECT_TRUE(Queued(*dogs[0]).empty());
  EXPECT_FALSE(preview->ActiveSelf());
}

TEST_F(DogManagerTest, TouchingADogSelectsItAndTheReleaseStillQueuesBehindIt) {
  const Vec3 dog1 = dogs[1]->Position();
  // Aims half a unit above the dog's position, inside its sphere of radius 0.8. Carried on from
  // the camera at height 30, the same ray meets the ground near (6.1, 0, 4.07), which is why the
  // queued point is compared with a tolerance of 0.5.
  input::FeedTouchDown(1, ScreenOf(dog1 + Vec3{0, 0.5f, 0}));
  Frame();
  EXPECT_EQ(manager->ActiveIndex(), 1);
  EXPECT_TRUE(manager->callUIAnimation);
  EXPECT_EQ(dogs[1]->dogStatus, DogController::DogStatus::Selected);
  EXPECT_EQ(dogs[0]->dogStatus, DogController::DogStatus::Staying);
  EXPECT_EQ(cues.Count(SEName::DogCalled), 1);
  Frame();
  EXPECT_FALSE(manager->callUIAnimation) << "only in the frame of the selection";

  input::FeedTouchUp(1, ScreenOf(dog1 + Vec3{0, 0.5f, 0}));
  Frame();
  const std::vector<PathObject*> queued = Queued(*dogs[1]);
  ASSERT_EQ(queued.size(), 1u) << "the ground behind the dog is hit";
  EXPECT_NEAR(queued[0]->position.x, dog1.x, 0.5f);
  EXPECT_GT(dogs[1]->nextRemainTime, 0.0f) << "its timing waits for the reaction to end";
  EXPECT_TRUE(Queued(*dogs[0]).empty());
}

TEST_F(DogManagerTest, WhatQueuesNothing) {
  struct Case {
    const char* what;
    Vec2 screen;
    int activeIndex;
    bool goaled;
    bool tutorialDone;
    bool queues;
  };
  // The one case that queues must stay last: nothing empties the queue between cases, so its point
  // would break the zero expected of any case after it.
  const Case cases[] = {
      {"a release whose ray misses the ground", {1900.0f, 540.0f}, 0, false, true, false},
      {"no active dog", {960.0f, 540.0f}, -1, false, true, false},
      {"after the goal", {960.0f, 540.0f}, 0, true, true, false},
      {"while the tutorial drives the dogs", {960.0f, 540.0f}, 0, false, false, false},
      {"once the tutorial is complete", {960.0f, 540.0f}, 0, false, true, true},
  };
  SaveDataManager* save = engine.CreateObject("Save")->AddComponent<SaveDataManager>();
  Frame();
  ASSERT_EQ(SaveDataManager::Instance, save);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case sets all three conditions, so none inherits a value from the case before, and the
    // cue count is cleared for the same reason.
    manager->activeIndex = c.activeIndex;
    manager->hasGoaled = c.goaled;
    save->savedata.completeTutorial = c.tutorialDone;
    cues.Clear();
    Press(c.screen, 2);
    EXPECT_EQ(Queued(*dogs[0]).size(), c.queues ? 1u : 0u);
    EXPECT_TRUE(Queued(*dogs[1]).empty());
    EXPECT_EQ(cues.Count(SEName::SetPath), c.queues ? 1 : 0);
    EXPECT_FALSE(preview->ActiveSelf());
  }
}

TEST_F(DogManagerTest, SelectionAndSidesByIndex) {
  manager->SelectDog(1);
  EXPECT_EQ(manager->ActiveIndex(), 1);
  EXPECT_EQ(dogs[1]->dogStatus, DogController::DogStatus::Selected);
  manager->SelectDog(5);
  EXPECT_EQ(manager->ActiveIndex(), 1) << "an index past the list is ignored";

  // Puts both dogs on the same side first, so the result shows who gives way: the dog named by the
  // index keeps its side and the other takes the opposite one.
  dogs[0]->onRightSide = true;
  dogs[1]->onRightSide = true;
  manager->SwapFollowingSide(0);
  EXPECT_TRUE(dogs[0]->onRightSide);
  EXPECT_FALSE(dogs[1]->onRightSide);
}

TEST_F(DogManagerTest, MarkingPulsesOncePerLoopAlsoInAPause) {
  Object* marking = engine.CreateObject("Marking");
  Object* pulse = engine.CreateObject("Pulse", nullptr, marking);
  auto* controller = marking->AddComponent<MarkingController>();
  controller->effect0 = pulse;
  controller->animationLoopTime = 0.5f;
  // The pause is set before the first frame, so all the growth recorded below happens while the
  // game is paused.
  SystemManager::Instance->pauseIngame = true;
  std::vector<float> scales;
  for (int i = 0; i < 60; ++i) {
    Frame();
    scales.push_back(pulse->LocalScale().x);
  }
  // Growing, then back to (almost) nothing once per half second.
  int restarts = 0;
  // A scale smaller than the one before marks a restart. Sixty frames cover 1 s, or two loops of
  // 0.5 s.
  for (std::size_t i = 1; i < scales.size(); ++i) restarts += scales[i] < scales[i - 1] ? 1 : 0;
  EXPECT_EQ(restarts, 2);
  // 1.0 s is exactly two loops, so the pulse is back at its start and shows the minimum scale, not
  // the full one. Halfway through a loop, 0.25 of 0.5 s, the scale is 0.5.
  EXPECT_EQ(controller->ScaleAt(1.0f), MarkingController::kMinScale);
  EXPECT_FLOAT_EQ(controller->ScaleAt(0.25f), 0.5f);
}

}  // namespace
}  // namespace pasture
