// The title's own logic: the rate-to-level table with its strict bounds, the
// level stored once per save file, the turning sky, the walk's end volume and
// the snap to the final arrangement of the flock, the dogs and the camera.
#include "screens/TitleManager.h"

#include "../herding/FlockScene.h"
#include "../support/SaveFolderTest.h"
#include "camera/CameraManager.h"
#include "core/SaveDataManager.h"
#include "herding/DogController.h"
#include "herding/DogManager.h"
#include "platform/scene/Engine.h"
#include "platform/files/Log.h"
#include "platform/render/Material.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneManager.h"
#include "platform/files/Storage.h"
#include "screens/TitleEndController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace pasture {
namespace {

// Tests TitleManager in three settings: its static rate table alone, a bare title scene built from
// JSON text, and a walking scene with flock, dog and cameras. In the bare scene the save manager
// is made separately, so a case decides whether it exists before the title, after it or not at
// all. Cases step the engine with fixed frame times, which makes frame counts and elapsed seconds
// predictable, then read the manager's public fields, the save record and the captured log.
TEST(TitleGraphicLevel, RatesMapToLevelsWithStrictBounds) {
  struct Case {
    float rate;
    int level;
  };
  // Each bound belongs to the slower side: 45.01 gives level 0 but exactly 45.0 gives 1. Zero and
  // NaN must both end at 4, the level for the lowest rates.
  for (const Case c : {Case{60.0f, 0}, Case{46.0f, 0}, Case{45.01f, 0}, Case{45.0f, 1}, Case{30.0f, 1},
                       Case{25.01f, 1}, Case{25.0f, 2}, Case{12.01f, 2}, Case{12.0f, 3}, Case{7.01f, 3},
                       Case{7.0f, 4}, Case{1.0f, 4}, Case{0.0f, 4}, Case{std::nanf(""), 4}}) {
    EXPECT_EQ(TitleManager::GraphicLevelFor(c.rate), c.level) << c.rate;
  }
}

// A title scene of its own: the manager alone, the save manager made first
// where a case wants one, as the boot object is there before the title.
class TitleManagerTest : public testsupport::SaveFolderTest {
 protected:
  // The object is kept across scene loads, so the returned pointer stays good through later
  // LoadTitle calls. The step lets the component start before a title looks for it.
  SaveDataManager* MakeSave() {
    Object* boot = engine.CreateObject("Boot");
    engine.DontDestroyOnLoad(boot);
    auto* s = boot->AddComponent<SaveDataManager>();
    engine.Step(kFrame);
    return s;
  }
  // The fields text is pasted straight after the type's value, so it must begin with a comma, as
  // in `, "measuredLevel": true`. No frame is stepped here: the title's first frame belongs to the
  // caller.
  TitleManager* LoadTitle(const std::string& fields = "") {
    const std::string text = R"({"objects": [{"name": "Title", "components": [{"type": "TitleManager")" + fields +
                             "}]}]}";
    EXPECT_NE(engine.Scenes().LoadFromText("Title", text), nullptr) << ::testing::PrintToString(capture.Errors());
    Object* o = engine.FindObject("Title");
    return o != nullptr ? o->GetComponent<TitleManager>() : nullptr;
  }
  void Run(TitleManager& title, float seconds, float dt) {
    // Rounded, not cut off, because the float quotient can land just under a whole number: 11 s at
    // 1/30 must be 330 frames, not 329.
    const int frames = static_cast<int>(std::lround(seconds / dt));
    for (int i = 0; i < frames; ++i) engine.Step(dt);
    (void)title;
  }
  int FramerateLines() const {
    int n = 0;
    // rfind with position 0 can match only at the start of the line, so the word further in does
    // not count.
    for (const log::Line& l : capture.Lines()) n += l.text.rfind("Framerate ", 0) == 0 ? 1 : 0;
    return n;
  }

  static constexpr float kFrame = 1.0f / 60;
};

TEST_F(TitleManagerTest, FirstRunStoresTheMeasuredLevelOnceAndLaterRunsKeepTheStoredOne) {
  SaveDataManager* save = MakeSave();
  ASSERT_EQ(SaveDataManager::Instance, save);
  ASSERT_FALSE(save->savedata.measuredLevel);

  TitleManager* title = LoadTitle();
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(TitleManager::Instance, title);
  // 330 frames in 11 s pass the measuring threshold and give a rate of 30, which lies between the
  // bounds 25 and 45 and so means level 1.
  Run(*title, 11.0f, 1.0f / 30);
  EXPECT_FALSE(title->measuredLevel);
  EXPECT_TRUE(title->HasEnoughMeasuringTime());
  title->StopMeasuring();
  EXPECT_FALSE(title->measuring);
  EXPECT_EQ(save->savedata.graphicLevel, 1) << "30 frames a second";
  EXPECT_TRUE(save->savedata.measuredLevel);
  EXPECT_EQ(FramerateLines(), 1);
  EXPECT_TRUE(capture.Contains("Framerate 30.00  :  1"));
  // It is in the file, not only in memory.
  save->savedata.graphicLevel = 4;
  // Both fields are spoiled in memory first, so only a real read of the file can bring back 1 and
  // true.
  save->savedata.measuredLevel = false;
  ASSERT_TRUE(save->Load());
  EXPECT_EQ(save->savedata.graphicLevel, 1);
  EXPECT_TRUE(save->savedata.measuredLevel);

  // The player picks another level in the options; the next title runs at
  // a very different rate and must leave both alone.
  save->savedata.graphicLevel = 3;
  ASSERT_TRUE(save->Save());
  // The new scene brings a new manager, so the title pointer is taken again, while the save
  // pointer still holds.
  title = LoadTitle();
  ASSERT_NE(title, nullptr);
  engine.Step(kFrame);
  EXPECT_TRUE(title->measuredLevel) << "copied from the save record";
  // With the single step above this makes about 661 frames. A rate of 60 would map to level 0, so
  // a stored 3 afterwards proves that the measurement did not replace the player's choice.
  Run(*title, 11.0f, 1.0f / 60);
  EXPECT_GT(title->framecount, 600) << "the rate is still counted";
  title->StopMeasuring();
  ASSERT_TRUE(save->Load());
  EXPECT_EQ(save->savedata.graphicLevel, 3);
  EXPECT_TRUE(save->savedata.measuredLevel);
  EXPECT_EQ(FramerateLines(), 1);
}

TEST_F(TitleManagerTest, NothingIsStoredWithoutASaveManagerOrWithoutMeasuredTime) {
  TitleManager* title = LoadTitle(R"(, "measuredLevel": true)");
  ASSERT_NE(title, nullptr);
  Run(*title, 2.0f, kFrame);
  EXPECT_TRUE(title->measuredLevel) << "the scene's value stays without a save";
  // Cleared so that an already measured level cannot be the reason why nothing is stored; the
  // absent save manager has to be.
  title->measuredLevel = false;
  title->StopMeasuring();
  EXPECT_EQ(FramerateLines(), 0);

  SaveDataManager* save = MakeSave();
  // MakeSave has stepped the engine, so both counters are put to zero by hand. SetGraphicLevel
  // must then leave the record and the file alone, not store a level worked out from no time.
  title->framecount = 0;
  title->elapsedTime = 0.0f;
  title->SetGraphicLevel();
  EXPECT_FALSE(save->savedata.measuredLevel) << "no rate from no time";
  EXPECT_FALSE(std::filesystem::exists(save->FileName()));
  EXPECT_TRUE(capture.Errors().empty()) << ::testing::PrintToString(capture.Errors());
}

TEST_F(TitleManagerTest, CountsFromTheFirstFrameUntilStopped) {
  TitleManager* title = LoadTitle();
  ASSERT_NE(title, nullptr);
  Run(*title, 1.0f, 0.05f);
  EXPECT_EQ(title->framecount, 20);
  EXPECT_NEAR(title->elapsedTime, 1.0f, 1e-4f);
  EXPECT_FALSE(title->HasEnoughMeasuringTime());
  title->measuring = false;
  Run(*title, 1.0f, 0.05f);
  EXPECT_EQ(title->framecount, 20);
  // Counting resumes from the old total: 20 frames from before plus 10 in this half second make
  // 30.
  title->StartMeasuring();
  Run(*title, 0.5f, 0.05f);
  EXPECT_EQ(title->framecount, 30);
  title->elapsedTime = title->elapseThreashold;
  EXPECT_FALSE(title->HasEnoughMeasuringTime()) << "strictly more than the threshold";
}

TEST_F(TitleManagerTest, TheSkyTurnsBackwardsAtItsSpeedAndWrapsBelowZero) {
  TitleManager* title = LoadTitle(R"(, "skyBox": "MeadowSky")");
  ASSERT_NE(title, nullptr);
  const MaterialPtr sky = Material::Load("MeadowSky");
  ASSERT_TRUE(sky);
  // The first step turns the sky by 0.25 degrees at 1 degree a second, and 0 - 0.25 wraps to
  // 359.75. The material is read through the test's own load, so the title must have turned that
  // same material.
  engine.Step(0.25f);
  EXPECT_NEAR(title->rotateSky, 359.75f, 1e-3f) << "from 0 to just under 360";
  EXPECT_FLOAT_EQ(sky->GetFloat("_Rotation"), title->rotateSky);
  title->rotateSky = 3.0f;
  Run(*title, 2.0f, 0.1f);
  EXPECT_NEAR(title->rotateSky, 1.0f, 1e-4f) << "1 degree a second";
  EXPECT_FLOAT_EQ(sky->GetFloat("_Rotation"), title->rotateSky);
  title->rotateSpeed = 4.0f;
  Run(*title, 1.0f, 0.1f);
  EXPECT_NEAR(title->rotateSky, 357.0f, 1e-3f);
  // A negative speed adds to the angle: 357 + 90 = 447, which wraps to 87.
  title->rotateSpeed = -90.0f;
  Run(*title, 1.0f, 0.5f);
  EXPECT_NEAR(title->rotateSky, 87.0f, 1e-3f) << "turned the other way past 360";
  EXPECT_FLOAT_EQ(sky->GetFloat("_Rotation"), title->rotateSky);
}

TEST_F(TitleManagerTest, TheEndVolumeAnswersTheShepherdOnly) {
  TitleManager* title = LoadTitle();
  ASSERT_NE(title, nullptr);
  auto* volume = engine.CreateObject("End")->AddComponent<TitleEndController>();
  Object* body = engine.CreateObject("Body");
  engine.Step(kFrame);
  // These contacts carry the string "Player" and are still refused, so the layer alone decides.
  // The handler is called directly, without any physics.
  for (const int layer : {0, 9, 12, 14, 15}) {
    volume->OnTriggerEnter(TriggerContact{body, nullptr, layer, "Player", nullptr});
    EXPECT_FALSE(title->endToWalk) << layer;
  }
  volume->OnTriggerEnter(TriggerContact{body, nullptr, TitleEndController::kShephardLayer, "", nullptr});
  EXPECT_TRUE(title->endToWalk);
}

// The walking scene: a shepherd, eight sheep (one more than the final
// places after him), a dog, two shots and two objects to switch off.
class TitleEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::SetEchoEnabled(false);
    test::FlockSceneSpec spec;
    spec.shephard = {0.0f, 0.0f, 10.0f};
    // Three columns at x -1, 0 and 1, each sheep one unit further behind the shepherd at z 10: the
    // first stands at (-1, 0, 8), the last at (0, 0, 1).
    for (int i = 0; i < 8; ++i) spec.sheep.push_back({static_cast<float>(i % 3) - 1.0f, 0.0f, 8.0f - i});
    spec.dogs = {{3.0f, 0.0f, 9.0f}};
    // Both starting shots last 30 s, so after the one second that SetUp runs the second is still
    // queued and there is something to drop. The final shot is known only to the title manager.
    spec.objects = {
        R"({"id": "cam", "name": "Camera", "position": [0, 10, -20], "components": [{"type": "Camera"},
            {"type": "CameraManager", "startCamera": ["shotWalk", "shotLater"]}]})",
        R"({"id": "shotWalk", "name": "ShotWalk", "components": [{"type": "CameraControllObject",
            "controllType": 0, "cameraPos": [0, 10, -20], "limitTime": 30}]})",
        R"({"id": "shotLater", "name": "ShotLater", "components": [{"type": "CameraControllObject",
            "controllType": 0, "cameraPos": [5, 10, -20], "limitTime": 30}]})",
        R"({"id": "shotFinal", "name": "ShotFinal", "components": [{"type": "CameraControllObject",
            "controllType": 0, "cameraPos": [12, 3, -18], "targetPos": [4.6, 1.5, -6]}]})",
        R"({"id": "gone1", "name": "Gone1"})",
        R"({"id": "gone2", "name": "Gone2", "children": [{"name": "Leaf"}]})",
        R"({"name": "Title", "components": [{"type": "TitleManager", "cameraControllObject": "shotFinal",
            "deleteObject": ["gone1", "gone2"]}]})"};
    ASSERT_NE(engine.Scenes().LoadFromText("TitleWalk", test::FlockSceneText(spec)), nullptr)
        << ::testing::PrintToString(capture.Errors());
    for (int i = 0; i < 60; ++i) engine.Step(test::k60);
    title = TitleManager::Instance;
    flock = SheepManager::Instance;
    ASSERT_NE(title, nullptr);
    ASSERT_NE(flock, nullptr);
    ASSERT_EQ(flock->sheepList.size(), 9u);
  }
  void TearDown() override {
    EXPECT_TRUE(capture.Errors().empty()) << ::testing::PrintToString(capture.Errors());
    log::SetEchoEnabled(true);
  }

  // Declared before the engine and so destroyed after it: messages logged while the engine shuts
  // down still go to the capture.
  log::Capture capture;
  Engine engine;
  TitleManager* title = nullptr;
  SheepManager* flock = nullptr;
};

TEST_F(TitleEndTest, SnapsTheFlockAndTheDogsToTheFinalArrangementAndCutsToTheFinalShot) {
  const Vec3 lastStart = flock->sheepList[8]->Position();
  title->ForceToGoTitleEnd();

  // Either outcome passes, an object that is gone or one that is merely switched off.
  EXPECT_FALSE(engine.FindObject("Gone1") != nullptr && engine.FindObject("Gone1")->ActiveSelf());
  EXPECT_FALSE(engine.FindObject("Gone2") != nullptr && engine.FindObject("Gone2")->ActiveSelf());
  ASSERT_EQ(title->positions.size(), 8u);
  EXPECT_EQ(title->positions[0], (Vec3{4.95681f, 1.254088f, -8.984885f}));
  EXPECT_EQ(title->positions[7], (Vec3{5.23963f, 0.7667853f, -3.021455f}));

  // The first pass checks straight after the snap and then runs 60 frames; the second repeats the
  // checks, so a sheep that walks off or turns away fails there.
  for (int step = 0; step < 2; ++step) {
    for (std::size_t i = 0; i < 8; ++i) {
      SheepController* s = flock->sheepList[i].Get();
      ASSERT_NE(s, nullptr);
      EXPECT_LT(vec::Distance(s->Position(), title->positions[i]), 1e-3f) << i << (step ? " a second later" : "");
      EXPECT_NEAR(s->GetObject().Forward().z, -1.0f, 1e-3f) << i;
      EXPECT_EQ(s->sheepStatus, SheepStatus::Stop) << i;
    }
    SheepController* extra = flock->sheepList[8].Get();
    // Index 8 is the ninth entry, and there are only eight places, the first of them taken by the
    // shepherd.
    EXPECT_LT(vec::Distance(extra->Position(), lastStart), 0.5f) << "no place for it: it stays, stopped";
    EXPECT_EQ(extra->sheepStatus, SheepStatus::Stop);
    for (int i = 0; i < 60 && step == 0; ++i) engine.Step(test::k60);
  }
  EXPECT_EQ(flock->sheepList[0].Get(), flock->Shephard()) << "the shepherd leads, first in the list";

  CameraManager* camera = CameraManager::Instance;
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->currentCamera.Get(), engine.FindObject("ShotFinal")->GetComponent<CameraControllObject>());
  EXPECT_EQ(camera->nextCamera.Get(), nullptr);
  EXPECT_TRUE(camera->listCameraCommand.Empty()) << "the queued shots are dropped";
}

TEST_F(TitleEndTest, DogsWaitBesideTheFlockFacingItThenFollow) {
  DogManager* dogs = DogManager::Instance;
  ASSERT_NE(dogs, nullptr);
  DogController* dog = dogs->dogList[0].Get();
  ASSERT_NE(dog, nullptr);
  title->ForceToGoTitleEnd();
  // No frame runs between the call and these checks, so place, heading and status must all be set
  // by ForceToGoTitleEnd itself. The heading lies halfway between -x and +z, hence the square root
  // of one half.
  EXPECT_EQ(dog->Position(), TitleManager::kFinalDogPosition);
  const Vec3 f = dog->GetObject().Forward();
  EXPECT_NEAR(f.x, -std::sqrt(0.5f), 1e-3f);
  EXPECT_NEAR(f.z, std::sqrt(0.5f), 1e-3f);
  EXPECT_EQ(dog->dogStatus, DogController::DogStatus::MovingToPath) << "it follows the shepherd";
}

}  // namespace
}  // namespace pasture
