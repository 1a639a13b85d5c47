// The stage's areas and trigger volumes: the first stretch at the start, area
// volumes switching areas and extending the route once, death volumes by the
// body's layer, and the goal's sequence with and without the systems it
// calls on. Volumes are entered by calling them as the physics would, with
// the entering body's object and layer.
#include "core/SoundManager.h"
#include "core/SystemManager.h"
#include "DogField.h"
#include "herding/AreaCollisionController.h"
#include "herding/AreaController.h"
#include "herding/AreaManager.h"
#include "herding/DeathCollisionController.h"
#include "herding/DogController.h"
#include "herding/DogManager.h"
#include "herding/EnemyManager.h"
#include "herding/GoalCollisionController.h"
#include "herding/GoalScreenFlow.h"
#include "herding/SheepCounterSource.h"
#include "herding/SheepManager.h"
#include "herding/ShephardController.h"
#include "platform/audio/Audio.h"
#include "platform/scene/Engine.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/render/Render.h"
#include "platform/scene/RunReport.h"
#include "platform/scene/SceneManager.h"

#include "support/StandardEngine.h"

#include <gtest/gtest.h>

#include <string>

namespace pasture {
namespace {

// Loads one stage from JSON text, steps it once so that its managers and areas start, and then
// plays the physics' part by handing contacts to the volumes. What a volume does is read back from
// the areas' switches, the shepherd's queue, positions, sheep states, jingles and the goal's
// report. The tests reach the managers through their Instance pointers, which are read only after
// that first step. Removed objects are looked up one step after the entry that removes them.
constexpr float k60 = 1.0f / 60;

// A field with three areas along z; the shepherd stands still (walking
// speed 0), so his queue shows exactly what was handed to him. Three sheep
// stand at his back and join him; one stands far off.
constexpr const char* kStage = R"({"objects": [
  {"name": "Ground", "layer": 15,
   "components": [{"type": "Geometry", "shape": "plane", "size": [60, 0, 60]}, {"type": "MeshCollider"}]},
  {"id": "cam", "name": "Camera", "position": [0, 30, -30], "rotation": [45, 0, 0], "components": [{"type": "Camera"}]},
  {"id": "folder", "name": "Folder"},
  {"name": "Clock", "components": [{"type": "SystemManager", "mainCamera3D": "cam", "pathFolder": "folder"}]},
  {"id": "templete", "name": "Templete", "active": false, "components": [{"type": "PathController"}]},
  {"id": "shepherd", "name": "Shepherd", "layer": 11, "position": [0, 0, -20],
   "components": [{"type": "NavMeshAgent"}, {"type": "ShephardController", "walkingSpeed": 0, "pathTemplete": "templete"}]},
  {"name": "Flock", "components": [{"type": "SheepManager"}]},
  {"id": "area0", "name": "Area0", "components": [
     {"type": "AreaController", "pathes": ["a0r0", "a0r1"], "respawnPoint": "a0back"}],
   "children": [
     {"id": "a0r0", "name": "Area0Route0", "position": [0, 0, -15], "components": [{"type": "PathController"}]},
     {"id": "a0r1", "name": "Area0Route1", "position": [0, 0, -10], "components": [{"type": "PathController"}]},
     {"id": "a0back", "name": "Area0Respawn", "position": [-3, 0, -18]}]},
  {"id": "area1", "name": "Area1", "components": [
     {"type": "AreaController", "pathes": ["a1r0"], "respawnPoint": "a1back"}],
   "children": [
     {"id": "a1r0", "name": "Area1Route0", "position": [0, 0, 0], "components": [{"type": "PathController"}]},
     {"id": "a1back", "name": "Area1Respawn", "position": [4, 0, -2]}]},
  {"id": "area2", "name": "Area2", "components": [
     {"type": "AreaController", "pathes": ["a2r0"], "respawnPoint": "a2back"}],
   "children": [
     {"id": "a2r0", "name": "Area2Route0", "position": [0, 0, 10], "components": [{"type": "PathController"}]},
     {"id": "a2back", "name": "Area2Respawn", "position": [-4, 0, 8]}]},
  {"name": "Areas", "components": [{"type": "AreaManager", "areas": ["area0", "area1", "area2"],
                                    "shephard": "shepherd", "sheepAmountForClear": 3, "sheepAmountForPerfect": 4}]},
  {"name": "VolumeOne", "components": [{"type": "AreaCollisionController", "enable": true, "enableArea": "area1",
                                        "disable": true, "disableArea": "area0"}]},
  {"name": "VolumeTwo", "components": [{"type": "AreaCollisionController", "enable": true, "enableArea": "area2",
                                        "getNewPathes": false}]},
  {"name": "VolumeOff", "components": [{"type": "AreaCollisionController", "disable": true, "disableArea": "area1"}]},
  {"name": "River", "components": [{"type": "DeathCollisionController"}]},
  {"id": "goalPoint", "name": "GoalPoint", "position": [0, 0, 20]},
  {"id": "glow", "name": "GoalGlow"},
  {"name": "Goal", "components": [{"type": "GoalCollisionController", "goalPath": "goalPoint", "goalEffect": "glow"}]},
  {"id": "dog", "name": "Dog", "layer": 9, "position": [5, 0, -20],
   "components": [{"type": "NavMeshAgent"}, {"type": "DogController", "pathTemplete": "templete"}]},
  {"name": "Dogs", "components": [{"type": "DogManager", "dogList": ["dog"]}]},
  {"name": "Sheep1", "layer": 12, "position": [0, 0, -22],
   "components": [{"type": "NavMeshAgent", "updatePosition": false}, {"type": "SheepController"}]},
  {"name": "Sheep2", "layer": 12, "position": [1, 0, -23],
   "components": [{"type": "NavMeshAgent", "updatePosition": false}, {"type": "SheepController"}]},
  {"name": "Sheep3", "layer": 12, "position": [-1, 0, -23],
   "components": [{"type": "NavMeshAgent", "updatePosition": false}, {"type": "SheepController"}]},
  {"name": "FarSheep", "layer": 12, "position": [25, 0, 25],
   "components": [{"type": "NavMeshAgent", "updatePosition": false}, {"type": "SheepController"}]},
  {"name": "Wolf", "layer": 14, "position": [10, 0, 10]},
  {"name": "Stone", "layer": 0, "position": [-10, 0, 10]},
  {"prefab": "SoundManager"}
]})";

// Keeps one engine for the whole test. SetUp and TearDown can be run again inside a test, which
// the goal test does to get a fresh stage for each case.
class StageTriggersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::SetEchoEnabled(false);
    // The run report outlives a test, so it is cleared here and again in TearDown; a result left
    // due by one case would falsify the ResultsDue checks of another.
    run::Reset();
    engine.AddSystem(RenderSystem::CreateNull(1920, 1080));
    ASSERT_NE(engine.Scenes().LoadFromText("Stage", kStage), nullptr) << testing::PrintToString(capture.Errors());
    engine.Step(k60);
    areas = AreaManager::Instance;
    ASSERT_NE(areas, nullptr);
    shepherd = areas->shephard.Get();
    ASSERT_NE(shepherd, nullptr);
  }
  void TearDown() override {
    run::Reset();
    log::SetEchoEnabled(true);
  }

  // Gives the component itself, not a pointer, so the caller must name an object that is in the
  // scene and carries a T. The expectation puts the name into the failure message.
  template <typename T>
  T& On(const char* _name) {
    Object* obj = engine.FindObject(_name);
    EXPECT_NE(obj, nullptr) << _name;
    return *obj->GetComponent<T>();
  }
  // The body enters the volume as the physics reports it.
  void Enter(Component& _volume, const char* _body, int _layer) {
    TriggerContact contact;
    contact.object = engine.FindObject(_body);
    // The layer is handed in, not read from the body, so this number decides how the volume treats
    // it. The tests pass the numbers the scene uses: 9 for the dog, 11 the shepherd, 12 a sheep,
    // 14 the wolf, 0 the stone.
    contact.layer = _layer;
    _volume.OnTriggerEnter(contact);
  }
  // The lookup has to find objects that are switched off too, as Area1 and Area2 are at the start.
  bool Active(const char* _name) const { return engine.FindObject(_name)->ActiveSelf(); }
  // Route points still ahead of the shepherd.
  int RouteAhead() const { return static_cast<int>(test::RequestedAhead(*shepherd->pathManager).size()); }
  void Seconds(float _seconds) {
    // The product is cut to whole steps: 2.0 s gives 120, and less than a sixtieth of a second
    // gives none.
    for (int i = 0; i < static_cast<int>(_seconds * 60.0f); ++i) engine.Step(k60);
  }

  testsupport::StandardEngine engine;
  log::Capture capture;
  // Borrowed from the loaded scene and fetched again by each SetUp; a pointer kept from before a
  // reload must not be used.
  AreaManager* areas = nullptr;
  ShephardController* shepherd = nullptr;
};

TEST_F(StageTriggersTest, OnlyTheFirstAreaIsOnAtTheStartAndItsStretchIsQueuedOnce) {
  EXPECT_TRUE(Active("Area0"));
  EXPECT_FALSE(Active("Area1"));
  EXPECT_FALSE(Active("Area2"));
  // The name says last, but the area returned is the first in the list that is on: with Area1 and
  // Area2 both on, a later test expects Area1.
  EXPECT_EQ(areas->GetActiveLastArea(), &On<AreaController>("Area0"));
  EXPECT_EQ(RouteAhead(), 2);
  // The markers were consumed: their objects are gone and their entries cleared.
  engine.Step(k60);
  EXPECT_EQ(engine.FindObject("Area0Route0"), nullptr);
  for (const Ref<PathController>& entry : On<AreaController>("Area0").pathes) EXPECT_EQ(entry.Get(), nullptr);
  // The running area copied its respawn point and let it go; the others,
  // still off, answer from theirs.
  EXPECT_EQ(engine.FindObject("Area0Respawn"), nullptr);
  EXPECT_EQ(On<AreaController>("Area0").RespawnPosition(), (Vec3{-3, 0, -18}));
  EXPECT_EQ(On<AreaController>("Area1").RespawnPosition(), (Vec3{4, 0, -2}));
  Json summary = Json::object();
  areas->Report(summary);
  EXPECT_EQ(summary["sheepAmountForClear"], 3);
  EXPECT_EQ(summary["sheepAmountForPerfect"], 4);
  EXPECT_EQ(summary["enemies"], 0) << "a stage without an enemies' manager has none";
  EXPECT_TRUE(capture.Errors().empty()) << testing::PrintToString(capture.Errors());
}

// All rows run on the same scene, so each starts from the state the rows before it left, and their
// order must be kept. The route starts with Area0's 2 points; the shepherd's first entry adds
// Area1's 1 and makes 3. His second finds Area1's entries used up, and VolumeTwo has getNewPathes
// off, so Area2's point stays out and the 3 remain.
TEST_F(StageTriggersTest, AreaVolumesSwitchAreasAndExtendTheRouteOnlyForTheShepherdAndOnlyOnce) {
  struct Case {
    const char* what;
    const char* volume;
    const char* body;
    int layer;
    bool area0, area1, area2;
    int routeAhead;
    const char* firstActive;
  };
  const Case cases[] = {
      {"a sheep passes unnoticed", "VolumeOne", "Sheep1", 12, true, false, false, 2, "Area0"},
      {"a dog passes unnoticed", "VolumeOne", "Dog", 9, true, false, false, 2, "Area0"},
      {"the shepherd switches the next area on, the last off", "VolumeOne", "Shepherd", 11, false, true, false, 3,
       "Area1"},
      {"a second entry queues nothing new", "VolumeOne", "Shepherd", 11, false, true, false, 3, "Area1"},
      {"without getNewPathes the area only switches on", "VolumeTwo", "Shepherd", 11, false, true, true, 3,
       "Area1"},
      {"switching off the first active area moves the respawn on", "VolumeOff", "Shepherd", 11, false, false, true,
       3, "Area2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Enter(On<AreaCollisionController>(c.volume), c.body, c.layer);
    engine.Step(k60);
    EXPECT_EQ(Active("Area0"), c.area0);
    EXPECT_EQ(Active("Area1"), c.area1);
    EXPECT_EQ(Active("Area2"), c.area2);
    EXPECT_EQ(RouteAhead(), c.routeAhead);
    EXPECT_EQ(areas->GetActiveLastArea(), &On<AreaController>(c.firstActive));
  }
  // Area1 is off again and its respawn object gone, so this answer can come only from the copy.
  EXPECT_EQ(On<AreaController>("Area1").RespawnPosition(), (Vec3{4, 0, -2})) << "copied when first switched on";
  EXPECT_EQ(engine.FindObject("Area1Respawn"), nullptr);
}

TEST_F(StageTriggersTest, DeathVolumesTreatEachBodyByItsLayer) {
  DogController& dog = On<DogController>("Dog");
  Seconds(2.0f);  // the sheep have joined and stand
  // The dog gets a point to walk to so that the emptying of its queue can be seen; the assertion
  // makes sure there was something to empty.
  dog.AddPath({10, 0, -10}, 0.1f, 0.0f, false);
  ASSERT_FALSE(dog.pathManager->pathes.empty());
  const int routeBefore = RouteAhead();
  DeathCollisionController& river = On<DeathCollisionController>("River");

  Enter(river, "Dog", 9);
  EXPECT_EQ(engine.FindObject("Dog")->Position(), (Vec3{-3, 0, -18})) << "at the first active area's respawn point";
  EXPECT_TRUE(dog.pathManager->pathes.empty()) << "with an empty queue";

  Enter(river, "Shepherd", 11);
  EXPECT_EQ(engine.FindObject("Shepherd")->Position(), (Vec3{-3, 0, -18}));
  // The shepherd is moved like the dog but keeps his queue. Losing it would leave him without a
  // route, since an area's stretch is handed over only once.
  EXPECT_EQ(RouteAhead(), routeBefore) << "he walks on along his route";

  SheepController& sheep = On<SheepController>("Sheep1");
  Enter(river, "Sheep1", 12);
  EXPECT_EQ(sheep.sheepStatus, SheepStatus::Dead);

  // Neither object has a component, so the layer is all that tells them apart here.
  Enter(river, "Wolf", 14);
  Enter(river, "Stone", 0);
  engine.Step(k60);
  EXPECT_EQ(engine.FindObject("Wolf"), nullptr) << "an enemy vanishes";
  EXPECT_EQ(engine.FindObject("Stone")->Position(), (Vec3{-10, 0, 10})) << "anything else is left alone";

  // With every area off there is no safe point: the dog stays where it fell.
  engine.FindObject("Area0")->SetActive(false);
  // The dog was put on the respawn point earlier, so it is moved away first; left there, it would
  // pass whether or not the volume moved it.
  engine.FindObject("Dog")->SetPosition({7, 0, 7});
  Enter(river, "Dog", 9);
  EXPECT_EQ(engine.FindObject("Dog")->Position(), (Vec3{7, 0, 7}));
}

// Stand-ins for the systems the goal calls when they exist.
struct FakeCounter final : SheepCounterSource {
  // Set to 17 by the test, more than the four sheep in the scene, so that result can only have
  // come through this counter.
  int amount = 0;
  int FixFinalSheepAmount() override { return amount; }
};
struct FakeScreens final : GoalScreenFlow {
  int calls = 0;
  void ChangeStatusGoaled() override { ++calls; }
};

// With three grouped sheep, a threshold of 3 clears because the count reaches it, and a threshold
// of 4 fails. The scene's own threshold is overwritten after loading, so both cases share one
// stage text.
TEST_F(StageTriggersTest, TheGoalFixesTheCountThenStopsEverythingOnce) {
  struct Case {
    const char* what;
    int clearThreshold;
    bool clearJingle;
  };
  const Case cases[] = {
      {"a count equal to the threshold clears", 3, true},
      {"one short fails", 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A goal works once per scene, so each case needs a new one. The framework runs this pair only
    // around the whole test, so the loop runs it by hand.
    TearDown();
    SetUp();
    // The sheep need time to join: the final count takes in grouped sheep only, and FarSheep
    // stands too far off to be one.
    Seconds(3.0f);
    ASSERT_EQ(SheepManager::Instance->GroupedSheepCount(), 3) << "the three at his back have joined";
    areas->sheepAmountForClear = c.clearThreshold;
    GoalCollisionController& goal = On<GoalCollisionController>("Goal");
    EXPECT_EQ(engine.FindObject("GoalPoint"), nullptr) << "the gathering point was copied and let go";
    EXPECT_EQ(goal.GoalPosition(), (Vec3{0, 0, 20}));

    // The sheep goes first to show that a wrong body does not use up the goal.
    Enter(goal, "Sheep1", 12);
    EXPECT_FALSE(goal.hasGoaled) << "only the shepherd ends the stage";
    Enter(goal, "Shepherd", 11);
    EXPECT_TRUE(goal.hasGoaled);
    EXPECT_EQ(goal.finalSheepAmount, 3);
    EXPECT_TRUE(shepherd->hasGoaled);
    EXPECT_EQ(RouteAhead(), 0);
    EXPECT_TRUE(DogManager::Instance->hasGoaled);
    EXPECT_EQ(On<SheepController>("Sheep2").sheepStatus, SheepStatus::Goaled);
    EXPECT_NE(On<SheepController>("FarSheep").sheepStatus, SheepStatus::Goaled) << "a stray stays out";
    EXPECT_FALSE(Active("GoalGlow"));
    SoundManager& sound = *SoundManager::Instance;
    EXPECT_EQ(sound.clearJingle->IsPlaying(), c.clearJingle);
    EXPECT_EQ(sound.failJingle->IsPlaying(), !c.clearJingle);

    // A second entry changes nothing: the flock has left the list by now.
    engine.Step(k60);
    // Both are stopped first, so whichever plays after the second entry must have been started by
    // it.
    sound.clearJingle->Stop();
    sound.failJingle->Stop();
    Enter(goal, "Shepherd", 11);
    EXPECT_FALSE(sound.clearJingle->IsPlaying() || sound.failJingle->IsPlaying()) << "no second jingle";
    EXPECT_EQ(goal.finalSheepAmount, 3);

    // No screens in this scene: nothing leads on to the results, and the
    // count is the volume's own to report.
    Seconds(5.0f);
    EXPECT_FALSE(run::ResultsDue());
    Json summary = Json::object();
    goal.Report(summary);
    EXPECT_EQ(summary["goalReached"], true);
    EXPECT_EQ(summary["finalSheepAmount"], 3);
  }
}

TEST_F(StageTriggersTest, TheGoalCallsTheCounterTheEnemiesAndTheScreensWhenTheyExist) {
  FakeCounter counter;
  counter.amount = 17;
  FakeScreens screens;
  SheepCounterSource::Instance = &counter;
  engine.CreateObject("Enemies")->AddComponent<EnemyManager>();
  const ObjectRef wolves[] = {engine.CreateObject("Wolf0"), engine.CreateObject("Wolf1")};
  // A remaining time far beyond the test's length keeps a wolf from leaving by itself, so the goal
  // alone accounts for its going.
  for (const ObjectRef& wolf : wolves) wolf->AddComponent<EnemyController>()->remainTime = 1000.0f;
  engine.Step(k60);  // they register on their first frame
  ASSERT_EQ(EnemyManager::Instance->enemyList.size(), 2u);
  GoalScreenFlow::Instance = &screens;
  GoalCollisionController& goal = On<GoalCollisionController>("Goal");
  Enter(goal, "Shepherd", 11);
  // The fakes live on this function's stack while the Instance pointers are shared by the whole
  // program. Both are cleared right after the entry, so nothing can reach a fake through them once
  // the test has returned.
  SheepCounterSource::Instance = nullptr;
  GoalScreenFlow::Instance = nullptr;
  EXPECT_EQ(goal.finalSheepAmount, 17) << "the counter's count is the result";
  engine.Step(k60);
  EXPECT_FALSE(wolves[0] || wolves[1]) << "every enemy goes at the goal";
  EXPECT_EQ(EnemyManager::Instance->GoneCount(), 2);
  EXPECT_EQ(screens.calls, 1);
  EXPECT_TRUE(SoundManager::Instance->clearJingle->IsPlaying());
  Seconds(5.0f);
  EXPECT_FALSE(run::ResultsDue()) << "the screens lead on to the results";
  Json summary = Json::object();
  goal.Report(summary);
  EXPECT_EQ(summary["goalReached"], true);
  // The counter pointer is already null by now, so the goal must have noted at the entry that the
  // count was not its own.
  EXPECT_FALSE(summary.contains("finalSheepAmount")) << "the counter reports its own count";
}

}  // namespace
}  // namespace pasture
