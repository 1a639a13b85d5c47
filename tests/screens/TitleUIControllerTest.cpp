// The title picture's sequence with the real fade and the title's animation:
// the prompt after the minimum measurement on a first run and at once later,
// touches ignored while fading, measuring and animating, the walk's end
// standing in for a tap, the level stored once at the second touch, and the
// fade to dark before the one move to the main menu.
#include "screens/TitleUIController.h"

#include "../support/SaveFileTools.h"
#include "core/FadeScreenController.h"
#include "core/GameStatusManager.h"
#include "core/SaveDataManager.h"
#include "platform/scene/Engine.h"
#include "platform/window/Input.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/render/Render.h"
#include "platform/scene/SceneManager.h"
#include "platform/files/Storage.h"
#include "platform/ui/UI.h"
#include "screens/TitleManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace pasture {
namespace {

// Takes the title screen from its fade-in to the request for the main menu and checks at each
// state which input moves it on. A case first makes the save record, because its measuredLevel
// decides whether the measuring wait happens, then loads a small scene, plays the fade-in and
// steps frame by frame. Touches and keys are fed between input::NewFrame and the engine's step, so
// each belongs to a known frame. Whether a level was stored is read from the record, the file and
// the log.
constexpr float kFrame = 1.0f / 60;

class TitleUIControllerTest : public ::testing::Test {
 protected:
  // Input state, the storage path and the log echo are global, so TearDown puts them back for the
  // next test. The path points to a temporary folder before any save manager exists.
  void SetUp() override {
    log::SetEchoEnabled(false);
    input::Reset();
    storage::SetPersistentDataPath(folder.Path());
    engine.AddSystem(RenderSystem::CreateNull(1920, 1080));
    engine.Scenes().SetWaitForLoads(true);
  }
  void TearDown() override {
    EXPECT_TRUE(capture.Errors().empty()) << ::testing::PrintToString(capture.Errors());
    input::Reset();
    storage::SetPersistentDataPath("");
    log::SetEchoEnabled(true);
  }

  /// The boot object's save manager, as the title finds it, with the
  /// record's measuredLevel as given.
  void MakeSave(bool measured) {
    Object* boot = engine.CreateObject("Boot");
    engine.DontDestroyOnLoad(boot);
    save = boot->AddComponent<SaveDataManager>();
    engine.Step(kFrame);
    // Set after the step, so that the manager's start cannot overwrite them. Level 2 differs from
    // the 0 that 60 frames a second would give, which shows whether a measurement replaced it.
    save->savedata.measuredLevel = measured;
    save->savedata.graphicLevel = 2;
  }
  // Call after MakeSave, since the title takes measuredLevel from the record when it starts. Both
  // prompts begin inactive, so Shown turns true for them only once something has switched them on.
  void LoadTitle() {
    constexpr const char* kScene = R"({"objects": [
      {"prefab": "FadeScreen"},
      {"name": "Title", "components": [{"type": "TitleManager"}]},
      {"id": "titleUI", "name": "TitleUI", "components": [
        {"type": "Canvas", "scaleMode": 3}, {"type": "Animator", "controller": "Title"},
        {"type": "TitleUIController"}],
       "children": [
        {"name": "Logo", "components": [{"type": "RectTransform"}, {"type": "CanvasGroup"}]},
        {"name": "TouchScreen", "active": false, "components": [{"type": "RectTransform"},
                                                                 {"type": "CanvasGroup", "alpha": 0}]},
        {"name": "TouchToStart", "active": false, "components": [{"type": "RectTransform"},
                                                                  {"type": "CanvasGroup", "alpha": 0}]}]}]})";
    ASSERT_NE(engine.Scenes().LoadFromText("Title", kScene), nullptr) << ::testing::PrintToString(capture.Errors());
    Step();
    title = TitleManager::Instance;
    fade = FadeScreenController::Instance;
    ui = engine.FindObject("TitleUI")->GetComponent<TitleUIController>();
    ASSERT_NE(title, nullptr);
    ASSERT_NE(fade, nullptr);
    ASSERT_NE(ui, nullptr);
  }

  void Step() {
    input::NewFrame();
    engine.Step(kFrame);
  }
  // Adds up float frame times, so rounding may cost or add a frame; use it where the exact count
  // does not matter.
  void Run(float seconds) {
    for (float t = 0.0f; t < seconds; t += kFrame) Step();
  }
  /// A finger lands in one frame and lifts in the next.
  void Tap() {
    input::NewFrame();
    // The middle of the 1920 by 1080 screen, with the same finger number for landing and lifting.
    // The controller runs two frames within one Tap.
    input::FeedTouchDown(1, {960.0f, 540.0f});
    engine.Step(kFrame);
    input::NewFrame();
    input::FeedTouchUp(1, {960.0f, 540.0f});
    engine.Step(kFrame);
  }
  /// The scene's fade-in, as the screen flow starts it, run to its end.
  void FadeIn() {
    fade->FadeIn(1.0f);
    // Stops after 120 frames, two seconds, so that a fade which never ends fails the check below
    // instead of hanging the test.
    for (int i = 0; i < 120 && !fade->fadeCompleted; ++i) Step();
    ASSERT_TRUE(fade->fadeCompleted);
  }
  /// Steps until the state changes from `from`; seconds taken, or -1.
  float RunWhile(TitleStatus from, float limit) {
    // Starts at one frame, so a change in the very first step returns a positive time and callers
    // can test for more than 0.
    for (float t = kFrame; t <= limit; t += kFrame) {
      Step();
      if (ui->titleStatus != from) return t;
    }
    return -1.0f;
  }
  // Looks at the active flags of the object and its parents, not at alpha: a prompt that is still
  // transparent counts as shown.
  bool Shown(const char* name) const {
    const Object* o = engine.FindObject(name);
    return o != nullptr && o->ActiveInHierarchy();
  }
  std::string AnimState() const { return ui->anim ? ui->anim->CurrentStateName() : ""; }
  int FramerateLines() const {
    int n = 0;
    for (const log::Line& l : capture.Lines()) n += l.text.rfind("Framerate ", 0) == 0 ? 1 : 0;
    return n;
  }
  // The folder is new for each test, so the file exists only if this case has saved.
  bool Stored() const { return std::filesystem::exists(save->FileName()); }

  testsupport::TempFolder folder;
  testsupport::ScopedLocale english{"en_GB"};
  log::Capture capture;
  Engine engine;
  SaveDataManager* save = nullptr;
  TitleManager* title = nullptr;
  FadeScreenController* fade = nullptr;
  TitleUIController* ui = nullptr;
};

TEST_F(TitleUIControllerTest, FirstRunMeasuresTenSecondsThenTwoTouchesStoreTheLevelOnceAndLeave) {
  MakeSave(false);
  LoadTitle();
  ASSERT_EQ(ui->titleStatus, TitleStatus::FadeIn);
  // No fade has been started yet, so time alone must not move the state on either.
  Run(0.5f);
  Tap();
  EXPECT_EQ(ui->titleStatus, TitleStatus::FadeIn) << "nothing before the fade-in has ended";
  EXPECT_TRUE(title->positions.empty());

  FadeIn();
  // The controller needs one more frame to notice that the fade has ended.
  Step();
  ASSERT_EQ(ui->titleStatus, TitleStatus::Measuring);
  EXPECT_TRUE(title->measuring);
  Tap();
  EXPECT_EQ(ui->titleStatus, TitleStatus::Measuring) << "a touch cannot cut the measurement short";
  EXPECT_TRUE(title->positions.empty());
  EXPECT_FALSE(Shown("TouchScreen"));

  // The limit of 12 s leaves room above the 10 s threshold; reaching it returns -1 and fails here.
  ASSERT_GT(RunWhile(TitleStatus::Measuring, 12.0f), 0.0f);
  EXPECT_EQ(ui->titleStatus, TitleStatus::WaitInput);
  EXPECT_GT(title->elapsedTime, title->elapseThreashold);
  EXPECT_LT(title->elapsedTime, title->elapseThreashold + 2 * kFrame) << "the prompt comes right after 10 s";
  // Long enough for the prompt's entrance to finish and its looping state to take over.
  Run(0.6f);
  EXPECT_TRUE(Shown("TouchScreen"));
  EXPECT_EQ(AnimState(), "TouchScreenLoop");

  Tap();
  EXPECT_EQ(ui->titleStatus, TitleStatus::AnimationIn);
  // The list is filled only by the snap to the walk's end, which is why it was checked as empty
  // after the earlier, ignored touches.
  EXPECT_EQ(title->positions.size(), 8u) << "the walk was snapped to its end";
  EXPECT_EQ(AnimState(), "In");
  Tap();
  EXPECT_EQ(ui->titleStatus, TitleStatus::AnimationIn) << "a touch during the entrance does nothing";
  EXPECT_FALSE(Stored());

  ASSERT_GT(RunWhile(TitleStatus::AnimationIn, 2.0f), 0.0f) << "the end of \"In\" moves on";
  EXPECT_EQ(ui->titleStatus, TitleStatus::WaitTransition);
  Run(0.2f);
  EXPECT_TRUE(Shown("TouchToStart"));
  EXPECT_FALSE(Shown("TouchScreen"));
  EXPECT_FALSE(Stored());
  EXPECT_TRUE(title->measuring) << "measured up to the touch that leaves";

  Tap();
  EXPECT_EQ(ui->titleStatus, TitleStatus::AnimationOut);
  EXPECT_EQ(AnimState(), "Out");
  EXPECT_FALSE(title->measuring);
  EXPECT_TRUE(save->savedata.measuredLevel);
  // The record held 2 from MakeSave; a rate near 60 lies above the 45 bound and replaces it with
  // 0.
  EXPECT_EQ(save->savedata.graphicLevel, 0) << "60 frames a second";
  EXPECT_TRUE(Stored());
  EXPECT_EQ(FramerateLines(), 1);
  Tap();
  EXPECT_EQ(ui->titleStatus, TitleStatus::AnimationOut) << "a touch during the exit does nothing";
  EXPECT_EQ(FramerateLines(), 1) << "stored once";

  ASSERT_GT(RunWhile(TitleStatus::AnimationOut, 2.0f), 0.0f) << "the end of \"Out\" moves on";
  EXPECT_EQ(ui->titleStatus, TitleStatus::Out);
  Step();
  EXPECT_EQ(fade->anim->CurrentStateName(), "FadeOut");
  // Waits for the picture to be fully dark, at most 120 frames. The controller then takes the
  // completed flag down in the following step.
  for (int i = 0; i < 120 && fade->image->color.a < 1.0f; ++i) Step();
  EXPECT_EQ(fade->image->color.a, 1.0f);
  Step();
  EXPECT_FALSE(fade->fadeCompleted) << "used up, so that the move is asked for once";
  EXPECT_EQ(FramerateLines(), 1);
}

TEST_F(TitleUIControllerTest, LaterRunsPromptAtOnceTheWalksEndActsAsATapAndTheMenuIsAskedForOnce) {
  MakeSave(true);
  LoadTitle();
  // The request for the menu goes through this object, so it has to exist before the title gets to
  // its exit.
  auto* status = engine.CreateObject("Status")->AddComponent<GameStatusManager>();
  Step();
  ASSERT_EQ(GameStatusManager::Instance, status);
  EXPECT_TRUE(title->measuredLevel);

  FadeIn();
  Step();
  EXPECT_EQ(ui->titleStatus, TitleStatus::WaitInput) << "no measuring wait when a level was measured";
  Run(0.6f);
  EXPECT_TRUE(Shown("TouchScreen"));

  // Set by hand in place of the end volume, which this scene does not have.
  title->endToWalk = true;
  Step();
  EXPECT_EQ(ui->titleStatus, TitleStatus::AnimationIn) << "the walk's end goes on as a tap would";
  EXPECT_EQ(title->positions.size(), 8u);
  ASSERT_GT(RunWhile(TitleStatus::AnimationIn, 2.0f), 0.0f);
  ASSERT_EQ(ui->titleStatus, TitleStatus::WaitTransition);
  // The test does not clear endToWalk, and the state must still wait for a real touch.
  Step();
  EXPECT_EQ(ui->titleStatus, TitleStatus::WaitTransition) << "only a touch leaves";

  Tap();
  EXPECT_EQ(ui->titleStatus, TitleStatus::AnimationOut);
  EXPECT_EQ(FramerateLines(), 0) << "the stored level stays";
  EXPECT_EQ(save->savedata.graphicLevel, 2);
  EXPECT_FALSE(Stored());

  ASSERT_GT(RunWhile(TitleStatus::AnimationOut, 2.0f), 0.0f);
  ASSERT_EQ(ui->titleStatus, TitleStatus::Out);
  // The fade-in's flag is still up from the start: the fade to dark must
  // replace it before the menu is asked for.
  ASSERT_TRUE(fade->fadeCompleted);
  Step();
  EXPECT_EQ(status->nextGameStatus, GameStatus::Boot);
  // Up to the frame in which the fade has covered the screen, the menu is
  // not asked for; in the next one it is, and the flag is used up.
  int frames = 0;
  // The status is checked before each step, so a request made while the screen is only partly dark
  // fails in that frame. The check after the loop tells a finished fade from one that ran out of
  // frames.
  while (!fade->fadeCompleted && frames < 120) {
    EXPECT_EQ(status->nextGameStatus, GameStatus::Boot);
    Step();
    ++frames;
  }
  ASSERT_TRUE(fade->fadeCompleted);
  Step();
  EXPECT_EQ(status->nextGameStatus, GameStatus::MainMenu);
  EXPECT_FALSE(fade->fadeCompleted);
  EXPECT_EQ(status->RoutineCount(), 2u) << "one move: its loader and its watcher";
}

TEST_F(TitleUIControllerTest, EnterOrSpaceTouchTheScreenForWhoeverPlaysWithTheKeys) {
  MakeSave(true);
  LoadTitle();
  FadeIn();
  Step();
  ASSERT_EQ(ui->titleStatus, TitleStatus::WaitInput);
  // Holds the key for one frame and lets it go in the next, the same rhythm as Tap.
  const auto press = [&](input::Key k) {
    input::NewFrame();
    input::FeedKey(k, true);
    engine.Step(kFrame);
    input::NewFrame();
    input::FeedKey(k, false);
    engine.Step(kFrame);
  };
  press(input::Key::Down);
  EXPECT_EQ(ui->titleStatus, TitleStatus::WaitInput) << "an arrow is no touch";
  press(input::Key::Enter);
  EXPECT_EQ(ui->titleStatus, TitleStatus::AnimationIn);
  ASSERT_GT(RunWhile(TitleStatus::AnimationIn, 2.0f), 0.0f);
  ASSERT_EQ(ui->titleStatus, TitleStatus::WaitTransition);
  // Checked in the second waiting state, as the arrow was in the first: a key that is no touch
  // must not leave the title.
  press(input::Key::Escape);
  EXPECT_EQ(ui->titleStatus, TitleStatus::WaitTransition);
  press(input::Key::Space);
  EXPECT_EQ(ui->titleStatus, TitleStatus::AnimationOut);
}

}  // namespace
}  // namespace pasture
