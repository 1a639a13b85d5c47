// Game status and scene moves: boot to title through "Loading", stage entries
// that save once, a move to the status already loaded, and reloads.
#include "core/BootManager.h"
#include "core/GameStatusManager.h"
#include "core/LocalizeManager.h"
#include "core/SaveDataManager.h"

#include "platform/files/Assets.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/files/Files.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/files/Storage.h"
#include "support/SaveFolderTest.h"
#include "support/TestAssetRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>

namespace pasture {
namespace {

// One record per probe start. The scene name is copied as text, so the record can still be read
// after that scene has been unloaded.
struct ProbeStart {
  std::string scene;
  GameStatus status;
};
// Global because the tests never hold a probe: the probes come with the scenes. SetUp empties the
// list, or starts recorded by one test would be counted in the next.
std::vector<ProbeStart> g_starts;

// Records, when it starts, its scene and the status it sees then.
class StatusProbe : public Component {
  PASTURE_COMPONENT(StatusProbe)
 public:
  void Start() override {
    const GameStatusManager* m = GameStatusManager::Instance;
    // GameStatus::Max marks a start that found no manager at all, so it cannot be mistaken for a
    // status the game was really in.
    g_starts.push_back({GetObject().GetScene()->Name(), m != nullptr ? m->GameStatus() : GameStatus::Max});
  }
};
// Without this, scene data could not name the type and no probe would ever be created, since no
// test adds one by hand.
PASTURE_REGISTER_COMPONENT(StatusProbe);

// Makes one call from inside a frame, as the game's screens do.
class FrameCaller : public Component {
 public:
  std::function<void()> call;
  void Update() override {
    // The callback is moved out before it runs, so it runs in a single Update. If it sets `call`
    // again, the new callback is kept for the next frame instead of being wiped when the old one
    // returns.
    if (call) std::exchange(call, nullptr)();
  }
};

// Tests drive the manager through engine frames and watch it from outside: the loaded scenes, the
// active scene, the probes' records and the count of saves. The boot scene is what brings the
// manager, so a test calls Boot() or loads that scene before it touches
// GameStatusManager::Instance.
class GameStatusManagerTest : public testsupport::SaveFolderTest {
 protected:
  void SetUp() override {
    SaveFolderTest::SetUp();
    g_starts.clear();
    // The tests compare exact scene sequences within a limited number of frames, so the time a
    // load takes must not matter.
    engine.Scenes().SetWaitForLoads(true);
    // The hook runs just before a written file is renamed into place. Returning true lets the
    // write go on; returning false would make the save fail. A save that stops earlier is not
    // counted.
    files::SetBeforeRenameFault([this] {
      ++saves;
      return true;
    });
  }

  // Joins the names in the engine's order, so "Loading+Title" and "Title+Loading" would be
  // different results. Nothing loaded gives an empty string.
  std::string Loaded() {
    std::string names;
    for (const Scene* s : engine.Scenes().LoadedScenes()) {
      if (!names.empty()) names += '+';
      names += s->Name();
    }
    return names;
  }
  std::string Active() {
    const Scene* s = engine.Scenes().ActiveScene();
    return s != nullptr ? s->Name() : "";
  }
  // Steps until the move has completed; returns each change of the loaded
  // scenes on the way, starting with what was loaded before.
  std::vector<std::string> StepThroughMove(int maxFrames = 30) {
    // A new entry is added when the text differs from the last one, so a scene that stays for ten
    // frames still gives one entry.
    std::vector<std::string> seen{Loaded()};
    for (int i = 0; i < maxFrames; ++i) {
      engine.Step(1.0f / 60);
      if (Loaded() != seen.back()) seen.push_back(Loaded());
      // The search finds "Loading" both alone and inside "Loading+Title". Game code waits on this
      // flag, so it must not turn true while the loading scene is still there.
      if (GameStatusManager::Instance != nullptr && GameStatusManager::Instance->hasCompletedLoading &&
          Loaded().find("Loading") != std::string::npos) {
        ADD_FAILURE() << "the load counts as complete while \"Loading\" is still there";
      }
      // Both conditions are needed. The active scene is a single name, so it equals the joined
      // text when one scene is left: during "Loading+Title" it cannot match. If this never comes
      // true, the loop ends after maxFrames and the caller's comparison shows how far the move
      // got.
      if (GameStatusManager::Instance != nullptr && GameStatusManager::Instance->hasCompletedLoading &&
          Active() == seen.back()) {
        break;
      }
    }
    return seen;
  }
  // Returns null if the boot scene does not load or brings no manager, so callers assert on the
  // result first. Otherwise the move to the title has already been stepped through.
  GameStatusManager* Boot() {
    if (engine.Scenes().LoadNow("Boot") == nullptr) return nullptr;
    StepThroughMove();
    return GameStatusManager::Instance;
  }
  // A scene that is created anew starts its probe again, so a reload shows as one more start,
  // while a scene that was just made active does not.
  std::size_t StartsIn(const std::string& scene) const {
    return static_cast<std::size_t>(std::count_if(g_starts.begin(), g_starts.end(),
                                                  [&](const ProbeStart& p) { return p.scene == scene; }));
  }

  int saves = 0;

 private:
  testsupport::TestAssetRoot assetRoot_;
};

// After one frame the move is under way: the status already reads Title although the title scene
// is not loaded yet. Code in a new scene's Start can therefore rely on the status.
TEST_F(GameStatusManagerTest, BootMovesToTheTitleThroughLoading) {
  ASSERT_NE(engine.Scenes().LoadNow("Boot"), nullptr) << testing::PrintToString(capture.Errors());
  engine.Step(1.0f / 60);
  GameStatusManager* m = GameStatusManager::Instance;
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->GameStatus(), GameStatus::Title) << "the status changes as the move starts";
  EXPECT_FALSE(m->hasCompletedLoading);
  const std::vector<std::string> seen = StepThroughMove();
  // "Loading" first replaces the old scene, then the target is loaded beside it, and then
  // "Loading" goes. At least one scene is loaded at each stage.
  EXPECT_EQ(seen, (std::vector<std::string>{"Boot", "Loading", "Loading+Title", "Title"}));
  EXPECT_TRUE(m->hasCompletedLoading);
  EXPECT_EQ(Active(), "Title");
  ASSERT_EQ(StartsIn("Title"), 1u);
  EXPECT_EQ(g_starts.back().status, GameStatus::Title) << "the new scene starts under the new status";
  // The boot scene has been unloaded by now, yet its object must still be found, since it carries
  // the managers that all later scenes use.
  const Object* boot = engine.FindObject("Boot");
  const BootManager* bootManager = boot != nullptr ? boot->GetComponent<BootManager>() : nullptr;
  ASSERT_NE(bootManager, nullptr);
  EXPECT_FALSE(bootManager->updateAtOnce);
  EXPECT_EQ(GameStatusManager::Instance, m) << "the boot object outlives the boot scene";
  EXPECT_EQ(saves, 0) << "the title writes no save file";
  EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/SaveData"));
  EXPECT_TRUE(capture.Errors().empty()) << testing::PrintToString(capture.Errors());
}

// The scene text leaves out LocalizeManager, so BootManager has to hold the status at Boot for as
// many frames as it takes. Adding the missing manager at run time must be enough to start the
// move.
TEST_F(GameStatusManagerTest, BootWaitsForAllThreeServices) {
  ASSERT_NE(engine.Scenes().LoadFromText("Boot", R"({"objects": [{"name": "Boot", "components": [
      {"type": "BootManager"}, {"type": "GameStatusManager"}, {"type": "SaveDataManager"}]}]})"),
            nullptr);
  for (int i = 0; i < 5; ++i) engine.Step(1.0f / 60);
  EXPECT_EQ(GameStatusManager::Instance->GameStatus(), GameStatus::Boot);
  EXPECT_EQ(Loaded(), "Boot");
  Object* boot = engine.FindObject("Boot");
  ASSERT_NE(boot, nullptr);
  boot->AddComponent<LocalizeManager>();
  // Two frames are allowed: one for the new component to start and one for BootManager to notice
  // it.
  engine.Step(1.0f / 60);
  engine.Step(1.0f / 60);
  EXPECT_EQ(GameStatusManager::Instance->GameStatus(), GameStatus::Title);
}

// The first visit sets playStage[0] and writes the file. Coming back by way of the main menu loads
// the stage a second time, but the flag is already set, so the count stays at 1.
TEST_F(GameStatusManagerTest, FirstEntryOfAStageSavesOnceAfterItsLoad) {
  GameStatusManager* m = Boot();
  ASSERT_NE(m, nullptr);
  SaveDataManager* save = SaveDataManager::Instance;
  m->Transition(GameStatus::Stage01);
  // Checked before any frame is stepped: the status changes inside the call, while the scenes
  // follow later.
  EXPECT_EQ(m->GameStatus(), GameStatus::Stage01);
  EXPECT_EQ(StepThroughMove(), (std::vector<std::string>{"Title", "Loading", "Loading+Stage01", "Stage01"}));
  EXPECT_EQ(Active(), "Stage01");
  EXPECT_TRUE(save->savedata.playStage[0]);
  EXPECT_EQ(saves, 1);

  m->Transition(GameStatus::MainMenu);
  StepThroughMove();
  m->Transition(GameStatus::Stage01);
  StepThroughMove();
  EXPECT_EQ(Active(), "Stage01");
  EXPECT_EQ(saves, 1) << "entering a stage again saves nothing";
}

// A reload takes the same path through "Loading" as a move between two statuses, so the probe's
// starts go from 1 to 2. Both status fields stay at Stage01, and the one save dates from the first
// entry.
TEST_F(GameStatusManagerTest, ReloadRecreatesTheStageUnderTheSameStatus) {
  GameStatusManager* m = Boot();
  ASSERT_NE(m, nullptr);
  m->Transition(GameStatus::Stage01);
  StepThroughMove();
  ASSERT_EQ(StartsIn("Stage01"), 1u);
  m->Reload();
  EXPECT_FALSE(m->hasCompletedLoading);
  EXPECT_EQ(StepThroughMove(), (std::vector<std::string>{"Stage01", "Loading", "Loading+Stage01", "Stage01"}));
  EXPECT_EQ(StartsIn("Stage01"), 2u);
  EXPECT_EQ(m->GameStatus(), GameStatus::Stage01);
  EXPECT_EQ(m->nextGameStatus, GameStatus::Stage01);
  EXPECT_EQ(saves, 1);
}

TEST_F(GameStatusManagerTest, MoveToTheStatusAlreadyLoadedOnlyMakesItActiveAgain) {
  GameStatusManager* m = Boot();
  ASSERT_NE(m, nullptr);
  m->Transition(GameStatus::Stage01);
  StepThroughMove();
  // Puts the menu beside the stage, so that the target of the coming move is loaded but not
  // active.
  Scene* menu = engine.Scenes().LoadNow("MainMenu", LoadMode::Additive);
  ASSERT_TRUE(engine.Scenes().SetActiveScene(menu));
  // Written straight to the field so that no move runs. Without it the status would still be
  // Stage01 and the request below would not be a change of status.
  m->gameStatus = GameStatus::MainMenu;
  const std::size_t loadingStarts = StartsIn("Loading");

  Object* boot = engine.FindObject("Boot");
  ASSERT_NE(boot, nullptr);
  // The call is made during a frame's Update, so the next checks show what that same frame does
  // with it and what is left for the following one.
  boot->AddComponent<FrameCaller>()->call = [m] { m->Transition(GameStatus::Stage01); };
  engine.Step(1.0f / 60);
  EXPECT_TRUE(m->hasCompletedLoading) << "no loader ran";
  EXPECT_EQ(m->GameStatus(), GameStatus::Stage01);
  EXPECT_EQ(Active(), "MainMenu") << "the watcher waits a frame first";
  engine.Step(1.0f / 60);
  EXPECT_EQ(Active(), "Stage01");
  // The menu stays loaded: this kind of move changes the active scene and unloads nothing.
  EXPECT_EQ(Loaded(), "Stage01+MainMenu");
  EXPECT_EQ(StartsIn("Stage01"), 1u) << "nothing was loaded";
  EXPECT_EQ(StartsIn("Loading"), loadingStarts);
  EXPECT_EQ(saves, 1);
}

TEST_F(GameStatusManagerTest, PlayedStageIsMarkedAndSavedOnlyTheFirstTime) {
  GameStatusManager* m = Boot();
  ASSERT_NE(m, nullptr);
  SaveDataManager* save = SaveDataManager::Instance;
  struct Case {
    GameStatus status;
    int savesAfter;
  };
  // The cases run in order on one manager and savesAfter is a running total. Stage12 saves once
  // (1), the repeat adds nothing (1), Stage01 adds one (2), and Max is no stage (2).
  const Case cases[] = {{GameStatus::Boot, 0},    {GameStatus::Title, 0},   {GameStatus::MainMenu, 0},
                        {GameStatus::Stage12, 1}, {GameStatus::Stage12, 1}, {GameStatus::Stage01, 2},
                        {GameStatus::Max, 2}};
  for (const Case& c : cases) {
    m->UpdatePlayedStage(c.status);
    EXPECT_EQ(saves, c.savesAfter) << GameStatusName(c.status);
  }
  // A stage's flag is at its number minus one, so Stage12 is at index 11.
  EXPECT_TRUE(save->savedata.playStage[11]);
  EXPECT_TRUE(save->savedata.playStage[0]);
  // Exactly two flags: neither the repeated stage nor the statuses that are no stages may set
  // another one.
  EXPECT_EQ(std::count(save->savedata.playStage.begin(), save->savedata.playStage.end(), true), 2);
}

// The refusal has to leave both fields alone. If nextGameStatus kept Max, the manager would be
// left aiming at a status that has no scene.
TEST_F(GameStatusManagerTest, StatusWithoutASceneIsRefused) {
  GameStatusManager* m = Boot();
  ASSERT_NE(m, nullptr);
  m->Transition(GameStatus::Max);
  EXPECT_EQ(m->GameStatus(), GameStatus::Title);
  EXPECT_EQ(m->nextGameStatus, GameStatus::Title);
  EXPECT_FALSE(capture.Errors().empty());
}

}  // namespace
}  // namespace pasture
