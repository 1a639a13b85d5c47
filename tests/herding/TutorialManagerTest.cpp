// The tutorial through its real prefab and the real input path: the routines
// that hold the stage and dim the screen around a step, taps on the hints
// through their buttons, the long press with its preview and bark, the
// volumes, and the save at the end. A field seen from straight above at
// graphics level 4 (a 427 x 240 render target under a 1920 x 1080 screen),
// so that the hints' interface positions, the render pixels and the ground
// all have to agree.
#include "herding/TutorialManager.h"

#include "../support/SaveFileTools.h"
#include "DogField.h"
#include "core/FadeScreenController.h"
#include "core/SaveDataManager.h"
#include "core/SystemManager.h"
#include "herding/CueTally.h"
#include "herding/DogManager.h"
#include "herding/TutorialCollisionController.h"
#include "platform/scene/Engine.h"
#include "platform/window/Input.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/render/Render.h"
#include "platform/scene/SceneManager.h"
#include "platform/files/Storage.h"
#include "platform/ui/UI.h"

#include "support/StandardEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace pasture {
namespace {

// Exact in binary, so that press times add up to whole seconds.
constexpr float kDt = 1.0f / 64;

// UI positions of the hints; the camera looks straight down from 30 units
// with a 60-degree view, so a UI pixel is tan(30) x 30 / 540 units of ground.
constexpr Vec2 kHint0{960, 540};
constexpr Vec2 kHint1{600, 540};
constexpr Vec2 kHint2{1320, 540};
constexpr Vec2 kHint3{960, 300};
constexpr Vec2 kHint4{1200, 700};
// Past the field's edge: a ray through it finds no ground.
constexpr Vec2 kOffTheField{40, 540};

Vec3 GroundUnder(Vec2 _ui) {
  const float unitsPerPixel = std::tan(30.0f * 3.14159265f / 180.0f) * 30.0f / 540.0f;
  return {(_ui.x - 960.0f) * unitsPerPixel, 0.0f, (_ui.y - 540.0f) * unitsPerPixel};
}

// `_hintPoints`: the manager's hintPoints as JSON, or empty for none.
std::string Scene(bool _withSave, const std::string& _hintPoints = "") {
  auto at = [](Vec2 p) {
    std::ostringstream o;
    o << "[" << p.x << ", " << p.y << "]";
    return o.str();
  };
  std::string s = R"({"objects": [)";
  s += test::kDogFieldHead;
  s += test::kDogFieldResolution;
  s += test::kDogFieldMarkers;
  s += R"(  {"id": "dog", "name": "Dog", "layer": 9, "position": [0, 0, -15],
   "components": [{"type": "NavMeshAgent", "updatePosition": false},
                  {"type": "DogController", "pathTemplete": "templete"}]},
  {"name": "Dogs", "components": [{"type": "DogManager", "dogList": ["dog"], "pathControllerObj": "preview",
                                   "timeToBarking": {"min": 0.5, "max": 2}, "barkingRange": 15}]},
  {"prefab": "FadeScreen"},
  {"name": "Volume", "components": [{"type": "TutorialCollisionController", "tutorialNumber": 0}]},
  {"prefab": "TutorialUI", "overrides": {
     "Step0/Hint:RectTransform": {"anchoredPosition": )" + at(kHint0) + R"(},
     "Step1/Hint:RectTransform": {"anchoredPosition": )" + at(kHint1) + R"(},
     "Step2/Hint:RectTransform": {"anchoredPosition": )" + at(kHint2) + R"(},
     "Step3/Hint:RectTransform": {"anchoredPosition": )" + at(kHint3) + R"(},
     "Step4/Hint:RectTransform": {"anchoredPosition": )" + at(kHint4) + R"(})" +
                  (_hintPoints.empty() ? std::string() : R"(, ":TutorialManager": {"hintPoints": )" + _hintPoints + "}") +
                  "}}";
  if (_withSave) s += R"(,
  {"name": "Save", "components": [{"type": "SaveDataManager"}]})";
  return s + ",\n" + kCueManagers + "\n]}";
}

class TutorialTest : public ::testing::Test {
 protected:
  void Load(bool _withSave, const std::string& _hintPoints = "") {
    log::SetEchoEnabled(false);
    input::Reset();
    storage::SetPersistentDataPath(data.Path());
    engine.AddSystem(RenderSystem::CreateNull(1920, 1080));
    ASSERT_NE(engine.Scenes().LoadFromText("Stage", Scene(_withSave, _hintPoints)), nullptr)
        << testing::PrintToString(capture.Errors());
    Frame();
    tutorial = TutorialManager::Instance;
    fade = FadeScreenController::Instance;
    dogs = DogManager::Instance;
    ASSERT_NE(tutorial, nullptr);
    ASSERT_NE(fade, nullptr);
    ASSERT_NE(dogs, nullptr);
    ASSERT_EQ(tutorial->tap.size(), 6u);
    // The stage's own screens would have faded in by now.
    fade->FadeIn();
    RunUntil([&] { return fade->fadeCompleted; });
  }
  void TearDown() override {
    EXPECT_TRUE(capture.Errors().empty()) << testing::PrintToString(capture.Errors());
    input::Reset();
    log::SetEchoEnabled(true);
  }

  void Frame() {
    engine.Step(kDt);
    cues.Take();
    input::NewFrame();
  }
  // Frames until `_done` (at most four seconds); false if it never came.
  bool RunUntil(const std::function<bool()>& _done) {
    for (int i = 0; i < 256; ++i) {
      if (_done()) return true;
      Frame();
    }
    return _done();
  }
  bool Paused() const { return SystemManager::Instance->pauseIngame; }
  bool PanelShown(int _number) const { return tutorial->tutorialUI[static_cast<std::size_t>(_number)]->ActiveSelf(); }
  bool FadeImageOn() const { return fade->image->Enabled(); }
  DogController& Dog() const { return *dogs->dogList[0].Get(); }
  RectTransform& HintRect(int _number) const {
    return *tutorial->tap[static_cast<std::size_t>(_number)]->GetComponent<RectTransform>();
  }
  std::vector<PathObject*> Queued() const { return test::RequestedAhead(*Dog().pathManager); }
  // Starts a step and waits until it shows.
  void Show(int _number) {
    tutorial->StartTutorial(_number);
    ASSERT_TRUE(RunUntil([&] { return tutorial->activeNumber == _number; }));
  }
  // A finger on the screen at interface position `_ui` (the canvas is the
  // whole 1920 x 1080 screen), held for `_frames` frames, then lifted.
  void Press(Vec2 _ui, int _frames, const std::function<void(int)>& _eachHeldFrame = {}) {
    input::FeedTouchDown(1, _ui);
    for (int i = 0; i < _frames; ++i) {
      Frame();
      if (_eachHeldFrame) _eachHeldFrame(i);
      if (i + 1 < _frames) input::FeedTouchMove(1, _ui);
    }
    input::FeedTouchUp(1, _ui);
    Frame();
  }
  void TapAt(Vec2 _ui) { Press(_ui, 3); }

  testsupport::TempFolder data;
  testsupport::StandardEngine engine;
  log::Capture capture;
  CueTally cues;
  TutorialManager* tutorial = nullptr;
  FadeScreenController* fade = nullptr;
  DogManager* dogs = nullptr;
};

TEST_F(TutorialTest, AStepHoldsTheStageFromItsStartUntilItsDimmingHasFadedOut) {
  Load(true);
  EXPECT_EQ(tutorial->activeNumber, -1);
  EXPECT_FALSE(Paused());
  tutorial->StartTutorial(0);
  EXPECT_TRUE(Paused()) << "the first part runs inside the call";
  EXPECT_FALSE(fade->fadeCompleted) << "the dimming has begun";
  // The panel waits for the dimming; the fade's image shows meanwhile.
  int framesAfterDimmed = -1;
  for (int i = 0; i < 256 && !PanelShown(0); ++i) {
    EXPECT_EQ(tutorial->activeNumber, -1);
    EXPECT_TRUE(FadeImageOn());
    if (fade->fadeCompleted) ++framesAfterDimmed;
    Frame();
  }
  ASSERT_TRUE(PanelShown(0));
  EXPECT_GE(framesAfterDimmed, 0) << "shown only once the screen had dimmed";
  EXPECT_LE(framesAfterDimmed, 2);
  EXPECT_EQ(tutorial->activeNumber, 0);
  EXPECT_FALSE(FadeImageOn()) << "the panel's own dim takes over, and the fade takes no touches from the hint";
  EXPECT_TRUE(Paused());

  // A tap on the hint's button.
  TapAt(kHint0);
  ASSERT_TRUE(RunUntil([&] { return tutorial->activeNumber == -1; }));
  EXPECT_FALSE(PanelShown(0));
  EXPECT_TRUE(tutorial->hasExecuted[0]);
  EXPECT_FALSE(tutorial->tap[0]->ActiveSelf()) << "the hint goes once tapped";
  EXPECT_TRUE(FadeImageOn());
  const std::vector<PathObject*> queued = Queued();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_LT(vec::FlatDistance(queued[0]->position, GroundUnder(kHint0)), 0.15f);
  EXPECT_EQ(queued[0]->barkingPower, 0.0f);
  ASSERT_NE(queued[0]->pathControllerObject.Get(), nullptr);
  EXPECT_TRUE(queued[0]->pathControllerObject->animationInPause) << "its marker shows through the pause";
  EXPECT_EQ(cues.Count(SEName::SetPath), 1);
  // The stage stays held until the dimming has gone (the flag still tells
  // of the dimming for the frame before the fade-out begins).
  int framesAfterCleared = -1;
  for (int i = 0; i < 256 && Paused(); ++i) {
    if (i > 2 && fade->fadeCompleted) ++framesAfterCleared;
    Frame();
  }
  EXPECT_GE(framesAfterCleared, 0) << "resumed before the dimming had gone";
  EXPECT_LE(framesAfterCleared, 2);
  EXPECT_FALSE(Paused());
  EXPECT_TRUE(fade->fadeCompleted);
  EXPECT_FALSE(tutorial->IsRunning());
  EXPECT_TRUE(tutorial->Finished(0));
}

TEST_F(TutorialTest, AHintGoesOverItsGroundPointAsItsStepShowsAndATapThereSendsTheDogToIt) {
  // Hint 1 marks the ground under where hint 2 was laid, hint 2 a point far
  // off the picture to the right; hint 3 has no point and stays as laid.
  const Vec3 first = GroundUnder(kHint2);
  Load(true, "[[0, 0, 0], [" + std::to_string(first.x) + ", 0, " + std::to_string(first.z) + "], [400, 0, 0]]");
  Show(1);
  EXPECT_LT(vec::Length(HintRect(1).CanvasPosition() - kHint2), 2.0f);
  TapAt(kHint2);
  Frame();
  ASSERT_EQ(tutorial->activeNumber, 2);
  const Vec2 far = HintRect(2).CanvasPosition();
  EXPECT_NEAR(far.x, 1920.0f - TutorialManager::kHintMargin, 1.0f) << "kept on the screen";
  EXPECT_NEAR(far.y, 540.0f, 2.0f);
  TapAt(far);
  Frame();
  ASSERT_EQ(tutorial->activeNumber, 3);
  EXPECT_LT(vec::Length(HintRect(3).CanvasPosition() - kHint3), 1e-3f);
  const std::vector<PathObject*> queued = Queued();
  ASSERT_GE(queued.size(), 1u);
  EXPECT_LT(vec::FlatDistance(queued[0]->position, first), 0.15f);
}

TEST_F(TutorialTest, StepsOneToThreeQueueThreePointsThatTheDogWalksInOrder) {
  Load(true);
  Show(1);
  const std::vector<Vec2> hints{kHint1, kHint2, kHint3};
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    ASSERT_EQ(tutorial->activeNumber, n);
    EXPECT_TRUE(PanelShown(n));
    for (int other = 1; other <= 3; ++other) {
      if (other != n) {
        EXPECT_FALSE(PanelShown(other));
      }
    }
    EXPECT_TRUE(Paused());
    TapAt(hints[static_cast<std::size_t>(n - 1)]);
    Frame();
  }
  ASSERT_TRUE(RunUntil([&] { return !Paused(); }));
  EXPECT_EQ(tutorial->activeNumber, -1);
  const std::vector<PathObject*> queued = Queued();
  ASSERT_EQ(queued.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_LT(vec::FlatDistance(queued[i]->position, GroundUnder(hints[i])), 0.15f);

  // Once the stage runs again the dog takes them one after the other.
  std::vector<int> reached;
  for (int frame = 0; frame < 64 * 20 && reached.size() < 3; ++frame) {
    Frame();
    for (int i = 0; i < 3; ++i) {
      const bool seen = std::find(reached.begin(), reached.end(), i) != reached.end();
      if (!seen && vec::FlatDistance(Dog().Position(), GroundUnder(hints[static_cast<std::size_t>(i)])) < 0.5f) {
        reached.push_back(i);
      }
    }
  }
  EXPECT_EQ(reached, (std::vector<int>{0, 1, 2}));
}

// The long press, held on the hint (or beside it) for a number of frames of
// 1/64 s and released; pressing time = frames x 1/64.
struct LongPress {
  const char* what;
  Vec2 offset;       ///< where the finger lands, from the hint [UI px]
  int frames;        ///< frames held, the landing one included
  int slideOffAt;    ///< this held frame is spent 150 px off the hint; -1: never
  bool completes;
  float bark;        ///< strength queued, when it completes
};

class TutorialLongPress : public TutorialTest, public ::testing::WithParamInterface<LongPress> {};

TEST_P(TutorialLongPress, CountsOnlyAWholeSecondOnTheHint) {
  const LongPress& c = GetParam();
  Load(true);
  Show(TutorialManager::kLongPressStep);
  const Vec2 at = kHint4 + c.offset;
  float previewPower = -1.0f;
  bool previewShown = false;
  Object* preview = dogs->pathControllerObj.Get();
  input::FeedTouchDown(1, at);
  for (int i = 0; i < c.frames; ++i) {
    Frame();
    previewShown = preview->ActiveSelf();
    previewPower = dogs->pathController->barkingPower;
    const bool off = i + 1 == c.slideOffAt;
    if (i + 1 < c.frames) input::FeedTouchMove(1, off ? at + Vec2{150.0f, 0.0f} : at);
  }
  input::FeedTouchUp(1, at);
  Frame();
  const std::vector<PathObject*> queued = Queued();
  if (!c.completes) {
    EXPECT_EQ(tutorial->activeNumber, TutorialManager::kLongPressStep) << "the step waits for another press";
    EXPECT_TRUE(queued.empty());
    EXPECT_FALSE(preview->ActiveSelf());
    return;
  }
  ASSERT_TRUE(RunUntil([&] { return !Paused(); }));
  EXPECT_EQ(tutorial->activeNumber, -1);
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_NEAR(queued[0]->barkingPower, c.bark, 0.05f);
  EXPECT_LT(vec::FlatDistance(queued[0]->position, GroundUnder(kHint4)), 0.15f);
  EXPECT_TRUE(previewShown) << "the preview showed under the hint while it was held";
  EXPECT_FLOAT_EQ(previewPower, queued[0]->barkingPower) << "and its ring the strength the release queued";
  EXPECT_FALSE(preview->ActiveSelf());
  EXPECT_EQ(cues.Count(SEName::SetPath), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Presses, TutorialLongPress,
    ::testing::Values(
        LongPress{"0.9 s is not enough", {0, 0}, 58, -1, false, 0.0f},
        LongPress{"a whole second completes the step", {0, 0}, 64, -1, true, 1.0f / 2.0f * 15.0f},
        LongPress{"1.2 s barks at 9 of a range of 15", {0, 0}, 77, -1, true, 9.0f},
        LongPress{"a press landing 95 px from the hint counts", {95, 0}, 77, -1, true, 9.0f},
        LongPress{"one landing 97 px away never counts", {0, 97}, 128, -1, false, 0.0f},
        LongPress{"sliding off ends the press, even back on the hint", {0, 0}, 128, 40, false, 0.0f}),
    [](const ::testing::TestParamInfo<LongPress>& _info) { return "Case" + std::to_string(_info.index); });

TEST_F(TutorialTest, TheFingerHintShowsTheHeldStateOnlyWhileThePressLasts) {
  Load(true);
  Show(TutorialManager::kLongPressStep);
  Animator& finger = *tutorial->animator.Get();
  Frame();
  EXPECT_EQ(finger.CurrentStateName(), TutorialManager::kFingerIdleState);
  std::vector<std::string> states;
  Press(kHint4, 30, [&](int) { states.push_back(finger.CurrentStateName()); });
  Frame();
  EXPECT_EQ(states.back(), TutorialManager::kFingerHeldState);
  EXPECT_EQ(finger.CurrentStateName(), TutorialManager::kFingerIdleState) << "a short press leaves the step open";
  EXPECT_EQ(tutorial->activeNumber, TutorialManager::kLongPressStep);
}

TEST_F(TutorialTest, ATapWhoseRayMissesTheGroundStillEndsItsStepAndALongPressThenWaits) {
  Load(true);
  Show(0);
  HintRect(0).anchoredPosition = kOffTheField;
  TapAt(kOffTheField);
  ASSERT_TRUE(RunUntil([&] { return !Paused(); }));
  EXPECT_TRUE(tutorial->Finished(0));
  EXPECT_TRUE(Queued().empty()) << "the dog simply gets no point";
  EXPECT_EQ(cues.Count(SEName::SetPath), 0);

  Show(TutorialManager::kLongPressStep);
  HintRect(TutorialManager::kLongPressStep).anchoredPosition = kOffTheField;
  Press(kOffTheField, 80);
  Frame();
  EXPECT_EQ(tutorial->activeNumber, TutorialManager::kLongPressStep) << "the player can press again";
  EXPECT_TRUE(Queued().empty());
  HintRect(TutorialManager::kLongPressStep).anchoredPosition = kHint4;
  Press(kHint4, 80);
  ASSERT_TRUE(RunUntil([&] { return !Paused(); }));
  EXPECT_EQ(Queued().size(), 1u);
}

TEST_F(TutorialTest, TheLastStepStoresTheTutorialAsDone) {
  Load(true);
  SaveDataManager& save = *SaveDataManager::Instance;
  ASSERT_FALSE(save.savedata.completeTutorial);
  Show(TutorialManager::kLastStep);
  Vec2 ok;
  ASSERT_TRUE(tutorial->HintPosition(TutorialManager::kLastStep, ok));
  TapAt(ok);
  ASSERT_TRUE(RunUntil([&] { return !Paused(); }));
  EXPECT_TRUE(save.savedata.completeTutorial);
  // On disk too.
  save.savedata.completeTutorial = false;
  ASSERT_TRUE(save.Load());
  EXPECT_TRUE(save.savedata.completeTutorial);
}

// The volume starts its step only for the shepherd, with a save that has not
// finished the tutorial, and with a step number.
struct VolumeCase {
  const char* what;
  int layer;
  bool completeTutorial;
  int tutorialNumber;
  bool starts;
};

class TutorialVolume : public TutorialTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(TutorialVolume, StartsItsStepOnlyForTheShepherdBeforeTheTutorialIsDone) {
  const VolumeCase& c = GetParam();
  Load(true);
  SaveDataManager::Instance->savedata.completeTutorial = c.completeTutorial;
  Object* volumeObject = engine.FindObject("Volume");
  ASSERT_NE(volumeObject, nullptr);
  auto* volume = volumeObject->GetComponent<TutorialCollisionController>();
  ASSERT_NE(volume, nullptr);
  volume->tutorialNumber = c.tutorialNumber;
  Object* body = engine.FindObject("Dog");
  volume->OnTriggerEnter(TriggerContact{body, nullptr, c.layer, "", nullptr});
  EXPECT_EQ(Paused(), c.starts);
  EXPECT_EQ(tutorial->IsRunning(), c.starts);
}

INSTANTIATE_TEST_SUITE_P(Volumes, TutorialVolume,
                         ::testing::Values(VolumeCase{"the shepherd", 11, false, 0, true},
                                           VolumeCase{"a sheep", 12, false, 0, false},
                                           VolumeCase{"the tutorial is done", 11, true, 0, false},
                                           VolumeCase{"no step", 11, false, -1, false}),
                         [](const ::testing::TestParamInfo<VolumeCase>& _info) {
                           return "Case" + std::to_string(_info.index);
                         });

TEST_F(TutorialTest, WithoutASaveTheVolumesDoNothingAndTheLastStepSavesNothing) {
  Load(false);
  ASSERT_EQ(SaveDataManager::Instance, nullptr);
  Object* volumeObject = engine.FindObject("Volume");
  ASSERT_NE(volumeObject, nullptr);
  auto* volume = volumeObject->GetComponent<TutorialCollisionController>();
  ASSERT_NE(volume, nullptr);
  volume->OnTriggerEnter(TriggerContact{engine.FindObject("Dog"), nullptr, 11, "", nullptr});
  Frame();
  EXPECT_FALSE(Paused());
  EXPECT_FALSE(tutorial->IsRunning());

  Show(TutorialManager::kLastStep);
  tutorial->Tap(TutorialManager::kLastStep);
  ASSERT_TRUE(RunUntil([&] { return !Paused(); }));
  EXPECT_TRUE(tutorial->Finished(TutorialManager::kLastStep));
  EXPECT_FALSE(std::filesystem::exists(data.Path() + "/SaveData")) << "nothing was written";
}

TEST_F(TutorialTest, AStepComesOnceAndNotOverAnother) {
  Load(true);
  Show(0);
  tutorial->StartTutorial(4);
  Frame();
  EXPECT_EQ(tutorial->activeNumber, 0) << "a second volume waits for nothing and shows nothing";
  EXPECT_FALSE(PanelShown(4));
  tutorial->Tap(0);
  ASSERT_TRUE(RunUntil([&] { return !Paused(); }));
  tutorial->StartTutorial(0);
  EXPECT_FALSE(Paused()) << "walking through the volume again after a fall";
  tutorial->StartTutorial(9);
  EXPECT_FALSE(Paused()) << "no such step";
}

}  // namespace
}  // namespace pasture
