// Every stage scene the game ships, whichever of the twelve exist: it counts
// with the thresholds the menu shows for it, places enough sheep for a
// perfect, and has the pieces every stage is played with (three areas or
// more, a goal, camera volumes and an opening shot the player waits
// through).
#include "core/GameStatusManager.h"
#include "platform/files/Assets.h"
#include "platform/files/Files.h"
#include "platform/files/Json.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace pasture {
namespace {

// What a stage file holds, gathered from its objects, their children and
// the components on them.
struct StageContents {
  const Json* areaManager = nullptr;
  int goals = 0;
  int cameraVolumes = 0;
  int sheep = 0;
  std::vector<std::string> startShots;
  std::map<std::string, const Json*> shots;  // object id -> its CameraControllObject
};

void Gather(const Json& _object, StageContents& _out) {
  if (!_object.is_object()) return;
  const std::string id = _object.value("id", std::string());
  if (const auto components = _object.find("components"); components != _object.end() && components->is_array()) {
    for (const Json& c : *components) {
      if (!c.is_object()) continue;
      const std::string type = c.value("type", std::string());
      if (type == "AreaManager") _out.areaManager = &c;
      if (type == "GoalCollisionController") ++_out.goals;
      if (type == "CameraCollisionController" && !c.value("cameraControllObjects", Json::array()).empty()) {
        ++_out.cameraVolumes;
      }
      if (type == "SheepController") ++_out.sheep;
      if (type == "CameraControllObject" && !id.empty()) _out.shots[id] = &c;
      if (type == "CameraManager") {
        for (const Json& s : c.value("startCamera", Json::array())) _out.startShots.push_back(s.get<std::string>());
      }
    }
  }
  if (const auto children = _object.find("children"); children != _object.end() && children->is_array()) {
    for (const Json& child : *children) Gather(child, _out);
  }
}

std::array<std::array<int, GameStatusManager::kStageCount>, 2> MenuTables() {
  Engine engine;
  EXPECT_NE(engine.Scenes().LoadFromText("Boot", R"({"objects": [{"name": "Status", "components": [
      {"type": "GameStatusManager"}]}]})"),
            nullptr);
  engine.Step(1.0f / 60);
  const GameStatusManager* status = GameStatusManager::Instance;
  if (status == nullptr) return {};
  return {status->scoreForClear, status->scoreForPerfect};
}

TEST(StageScenes, EveryStageCountsWithTheMenusThresholdsAndHasWhatAStageIsPlayedWith) {
  const auto [forClear, forPerfect] = MenuTables();
  int present = 0;
  for (int k = 0; k < GameStatusManager::kStageCount; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "scenes/Stage%02d.json", k + 1);
    const std::string path = assets::Path(name);
    if (!files::Exists(path)) continue;
    ++present;
    SCOPED_TRACE(name);
    std::string text;
    std::string error;
    ASSERT_TRUE(assets::ReadFile(path, text, &error)) << error;
    Json scene;
    ASSERT_TRUE(ParseJson(text, scene, &error)) << error;
    StageContents stage;
    ASSERT_TRUE(scene.contains("objects") && scene["objects"].is_array());
    // Gather keeps pointers into the scene: walk the scene itself, not a copy.
    for (const Json& o : scene["objects"]) Gather(o, stage);

    ASSERT_NE(stage.areaManager, nullptr);
    const auto at = static_cast<std::size_t>(k);
    EXPECT_EQ(stage.areaManager->value("sheepAmountForClear", -1), forClear[at]);
    EXPECT_EQ(stage.areaManager->value("sheepAmountForPerfect", -1), forPerfect[at]);
    EXPECT_GE(stage.sheep, forPerfect[at]) << "a perfect must be possible";
    EXPECT_GE(stage.areaManager->value("areas", Json::array()).size(), 3u);
    EXPECT_EQ(stage.goals, 1);
    EXPECT_GE(stage.cameraVolumes, 1);
    // The stage opens on a shot the player waits through, then plays.
    ASSERT_GE(stage.startShots.size(), 2u);
    const auto opening = stage.shots.find(stage.startShots.front());
    ASSERT_NE(opening, stage.shots.end()) << "the opening shot " << stage.startShots.front();
    EXPECT_FALSE(opening->second->value("playable", true));
    EXPECT_GT(opening->second->value("limitTime", 0.0f), 0.0f) << "an opening that never ends holds the stage";
    for (const std::string& shot : stage.startShots) EXPECT_EQ(stage.shots.count(shot), 1u) << shot;
  }
  EXPECT_GE(present, 1) << "no stage scene found under " << assets::Root();
}

}  // namespace
}  // namespace pasture
