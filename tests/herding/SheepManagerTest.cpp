// The flock: count and centre, breaking chains, the parent search (depth,
// reach, free slots, walking distance round a fence), the goal, the nearest
// grouped sheep, and the run summary's sheep counts.
#include "FlockScene.h"

#include "herding/DogController.h"
#include "herding/DogManager.h"
#include "platform/files/Json.h"

#include <algorithm>

#include <optional>

namespace pasture::test {
namespace {

using St = SheepStatus;

class SheepManagerTest : public FlockTest {
 protected:
  void LoadFour(std::vector<std::string> _objects = {}) {
    FlockSceneSpec spec;
    spec.sheep = {{0, 0, -3}, {2, 0, -3}, {-2, 0, -3}, {0, 0, -6}};
    spec.objects = std::move(_objects);
    Load(spec);
    Loose();
  }
  // Everybody alone and standing, nobody's slots taken.
  void Loose() {
    for (auto& slot : shephard->childrenSheep) slot = nullptr;
    for (SheepController* s : sheep) {
      s->DisconnectParent();
      for (auto& slot : s->childrenSheep) slot = nullptr;
      s->pathManager->DeleteAllPathes(true);
      s->sheepStatus = St::Staying;
      s->remainTime = 1000.0f;
    }
  }
};

TEST_F(SheepManagerTest, CountsTheShepherdAndTheGroupedSheepAndTheirCentre) {
  LoadFour();
  flock->groupedSheepCount = 0;  // as before the first count
  EXPECT_EQ(flock->GroupedSheepCount(), 0) << "never -1";
  Attach(*sheep[0], *shephard, 0);
  Attach(*sheep[1], *shephard, 1);
  Attach(*sheep[2], *sheep[0], 0);
  flock->Update();
  EXPECT_EQ(flock->groupedSheepCount, 4);
  EXPECT_EQ(flock->GroupedSheepCount(), 3);
  const Vec3 mean = (shephard->Position() + sheep[0]->Position() + sheep[1]->Position() + sheep[2]->Position()) / 4.0f;
  EXPECT_NEAR(vec::Distance(flock->CenterPosition(), mean), 0.0f, 1e-5f);
}

TEST_F(SheepManagerTest, ALinkTooLongDropsTheWholeChainBelowIt) {
  LoadFour();
  struct Case {
    const char* what;
    std::vector<int> chain;  // sheep in chain order from the shepherd down
    std::size_t broken;      // the link that is stretched: its sheep and those below drop
  };
  const Case cases[] = {
      {"chain in list order, first link", {0, 1, 2}, 0},
      {"chain against list order, first link", {2, 1, 0}, 0},
      {"chain in list order, last link", {0, 1, 2}, 2},
      {"mixed order, middle link", {1, 2, 0}, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Loose();
    SheepController* parent = shephard;
    float z = 0.0f;
    for (std::size_t i = 0; i < k.chain.size(); ++i) {
      SheepController& s = *sheep[static_cast<std::size_t>(k.chain[i])];
      z -= i == k.broken ? flock->followingDist.max + 0.01f : 1.5f;
      s.SetPosition({0, 0, z});
      Attach(s, *parent, 0);
      parent = &s;
    }
    flock->CheckParentConnections();
    for (std::size_t i = 0; i < k.chain.size(); ++i) {
      const SheepController& s = *sheep[static_cast<std::size_t>(k.chain[i])];
      const bool dropped = i >= k.broken;
      EXPECT_EQ(s.parentSheep.Get() == nullptr, dropped) << "link " << i;
      EXPECT_EQ(s.priority, dropped ? SheepController::kNotGrouped : static_cast<int>(i) + 1) << "link " << i;
    }
    const SheepController& head = k.broken == 0 ? *shephard : *sheep[static_cast<std::size_t>(k.chain[k.broken - 1])];
    EXPECT_EQ(head.childrenSheep[0].Get(), nullptr) << "the broken link's slot is free again";
  }
}

TEST_F(SheepManagerTest, ALoneSheepJoinsTheShallowestLeaderInReachWithAFreeSlot) {
  LoadFour();
  SheepController& lone = *sheep[3];
  struct Case {
    const char* what;
    Vec3 loneAt;
    bool shephardFull;
    bool firstDepthOneFull;
    std::optional<int> parent;  // -1 the shepherd, else a sheep; none for nobody
    int priority;
  };
  // sheep 0 and 1 hang from the shepherd (depth 1), sheep 2 is alone.
  const Case cases[] = {
      {"the shepherd has room: he wins over depth 1", {0, 0, -6}, false, false, -1, 1},
      {"the shepherd is full: the first depth-1 sheep in list order", {0, 0, -6}, true, false, 0, 2},
      {"that one is full too: the next depth-1 sheep", {0, 0, -6}, true, true, 1, 2},
      {"out of straight reach of everyone", {0, 0, -30}, false, false, std::nullopt, SheepController::kNotGrouped},
      {"only depth-1 sheep 1 in reach", {11, 0, -3}, false, false, 1, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Loose();
    Attach(*sheep[0], *shephard, 0);
    Attach(*sheep[1], *shephard, 1);
    sheep[1]->SetPosition({4, 0, -3});
    // A lone sheep with a made-up depth still leads nobody.
    sheep[2]->priority = 0 + 1;
    if (k.shephardFull) shephard->childrenSheep[2] = sheep[2];
    if (k.firstDepthOneFull) {
      for (auto& slot : sheep[0]->childrenSheep) slot = sheep[2];
    }
    lone.SetPosition(k.loneAt);
    SheepController* found = flock->GetGroupedObject(lone, flock->followingDist.max);
    SheepController* expected = !k.parent ? nullptr : *k.parent < 0 ? shephard : sheep[static_cast<std::size_t>(*k.parent)];
    EXPECT_EQ(found, expected);
    EXPECT_EQ(lone.priority, k.priority);
    if (expected != nullptr) {
      const auto& slots = expected->childrenSheep;
      const auto mine = std::count_if(slots.begin(), slots.end(), [&](const auto& r) { return r.Get() == &lone; });
      EXPECT_EQ(mine, 1) << "takes exactly one slot, the first free one";
      EXPECT_FALSE(lone.firstTimeGrouped);
      EXPECT_EQ(lone.GetObject().Parent(), &flock->GetObject());
      EXPECT_TRUE(flock->Herd());
    }
    sheep[2]->priority = SheepController::kNotGrouped;
  }
}

TEST_F(SheepManagerTest, AFenceThatMakesTheWalkTooLongKeepsASheepAlone) {
  // 5 units in a straight line, some 15 round the fence.
  LoadFour({R"({"name": "Fence", "position": [0, 1, -2.5], "components": [
      {"type": "Geometry", "shape": "box", "size": [14, 2, 0.4], "walkable": false}]})"});
  SheepController& lone = *sheep[3];
  lone.SetPosition({0, 0, -5});
  EXPECT_EQ(flock->GetGroupedObject(lone, 10.0f), nullptr);
  EXPECT_GT(lone.DetectWayCulcDistance(shephard->Position()), 10.0f);
  EXPECT_EQ(flock->GetGroupedObject(lone, 20.0f), shephard) << "within a longer reach it joins";
}

TEST_F(SheepManagerTest, AtTheGoalGroupedSheepRunThereAndGoWhileStraysStay) {
  LoadFour();
  Attach(*sheep[0], *shephard, 0);
  Attach(*sheep[1], *sheep[0], 0);
  sheep[2]->SetPosition({-30, 0, -30});
  sheep[3]->SetPosition({30, 0, -30});
  ObjectRef first = &sheep[0]->GetObject();
  ObjectRef second = &sheep[1]->GetObject();
  Json before = Json::object();
  flock->Report(before);
  EXPECT_EQ(before["sheep"]["grouped"], 2) << "the chain as it hangs now, not as last counted";
  EXPECT_EQ(before["sheep"]["ungrouped"], 2);
  shephard->Goal();
  const Vec3 goal{0, 0, 12};
  flock->Goal(goal);
  EXPECT_EQ(sheep[0]->sheepStatus, St::Goaled);
  EXPECT_EQ(sheep[1]->sheepStatus, St::Goaled);
  EXPECT_EQ(flock->sheepList[static_cast<std::size_t>(sheep[0]->index)].Get(), nullptr);
  EXPECT_EQ(flock->sheepList[static_cast<std::size_t>(shephard->index)].Get(), shephard) << "the shepherd stays";
  EXPECT_EQ(sheep[2]->sheepStatus, St::Staying);
  EXPECT_EQ(flock->goaledSheepCount, 2);

  EXPECT_TRUE(RunUntil([&] { return !first && !second; }, 10.0f));
  ASSERT_NE(engine.FindObject("Sheep2"), nullptr);
  ASSERT_NE(engine.FindObject("Sheep3"), nullptr);

  // One stray falls; the summary puts every sheep in exactly one place, in
  // the very frame of the fall too (before the flock's next count).
  sheep[3]->Died(SheepController::DeathCause::Fell);
  Json summary = Json::object();
  flock->Report(summary);
  const Json& counts = summary["sheep"];
  EXPECT_EQ(counts["total"], 4);
  EXPECT_EQ(counts["grouped"], 0) << "the shepherd is not a sheep";
  EXPECT_EQ(counts["ungrouped"], 1);
  EXPECT_EQ(counts["dead"], 1);
  EXPECT_EQ(counts["goaled"], 2);
}

TEST_F(SheepManagerTest, EnemiesFindTheNearestGroupedSheepThatCanBeTaken) {
  LoadFour({R"({"name": "Wolf", "position": [0, 0, -10], "components": [{"type": "ObjectController"}]})"});
  const ObjectController& wolf = *engine.FindObject("Wolf")->GetComponent<ObjectController>();
  struct Case {
    const char* what;
    St nearestState;
    bool nearestGrouped;
    float farlimit;
    int expected;  // index into sheep, -1 for none
  };
  // Sheep 3 at distance 4 from the wolf, sheep 0 at 7; both hang in the chain.
  const Case cases[] = {
      {"the nearer one", St::Staying, true, 10.0f, 3},
      {"an ungrouped one is skipped", St::Staying, false, 10.0f, 0},
      {"a held one is skipped", St::Holded, true, 10.0f, 0},
      {"a goaled one is skipped", St::Goaled, true, 10.0f, 0},
      {"a dead one is skipped", St::Dead, true, 10.0f, 0},
      {"a blown-up one still counts", St::BlowedUp, true, 10.0f, 3},
      {"the reach is exclusive", St::Staying, true, 4.0f, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Loose();
    Attach(*sheep[0], *shephard, 0);
    if (k.nearestGrouped) Attach(*sheep[3], *sheep[0], 0);
    sheep[3]->sheepStatus = k.nearestState;
    sheep[3]->SetPosition({0, 0, -6});
    const SheepController* found = flock->GetNearestGroupedSheep(wolf, k.farlimit);
    EXPECT_EQ(found, k.expected < 0 ? nullptr : sheep[static_cast<std::size_t>(k.expected)]);
  }
  // On equal distance the first in the list wins; the shepherd never counts.
  Loose();
  Attach(*sheep[1], *shephard, 0);
  Attach(*sheep[2], *shephard, 1);
  sheep[1]->SetPosition({3, 0, -10});
  sheep[2]->SetPosition({-3, 0, -10});
  shephard->SetPosition({0, 0, -10.5f});
  EXPECT_EQ(flock->GetNearestGroupedSheep(wolf, 10.0f), sheep[1]);
}

TEST_F(SheepManagerTest, OnlyTheRightKindsOfActorPushEachOther) {
  FlockSceneSpec spec;
  spec.sheep = {{0, 0, 0.7f}};
  spec.dogs = {{0, 0, 1}, {0, 0, -1.2f}};
  Load(spec);
  DogController* dog = DogManager::Instance->dogList[0].Get();
  ASSERT_NE(dog, nullptr);
  SystemManager::Instance->pauseIngame = true;
  engine.Step(k60);
  // A sheep is pushed by whoever is nearest: here the dog (0.3) before the shepherd (0.7).
  EXPECT_EQ(flock->GetNearestObject(*sheep[0], 1.5f, ObjectType::Sheep), dog);
  // A dog by the shepherd or another dog, never by the sheep beside it.
  EXPECT_EQ(flock->GetNearestObject(*dog, 1.5f, ObjectType::Dog), shephard);
  EXPECT_EQ(flock->GetNearestObject(*dog, 0.5f, ObjectType::Dog), nullptr);
  // Nobody pushes the shepherd.
  EXPECT_EQ(flock->GetNearestObject(*shephard, 100.0f, ObjectType::Shephard), nullptr);
}

}  // namespace
}  // namespace pasture::test
