// The flock's neighbour search uses a ground-cell index; on random scenes
// (positions on a half-unit lattice, so that equal distances are common,
// some on cell borders, some emptied entries, far-off strays) it must give
// the answer of the plain walk over shepherd, dogs, enemies and list, for
// every asker, kind and reach, also after actors moved within the frame.
#include "FlockScene.h"

#include "herding/DogController.h"
#include "herding/DogManager.h"
#include "herding/EnemyManager.h"

#include <random>

namespace pasture::test {
namespace {

struct Enemies {
  std::vector<ObjectController*> list;
};

// The walk as the game describes it: candidates in order, a later one must
// be strictly nearer.
ObjectController* PlainWalk(const SheepManager& _flock, const Enemies& _enemies, ObjectController& _asker,
                            float _farlimit, ObjectType _type) {
  if (_type == ObjectType::Shephard) return nullptr;
  ObjectController* best = nullptr;
  float limit = _farlimit;
  const auto offer = [&](ObjectController* _c) {
    if (_c == nullptr || &_c->GetObject() == &_asker.GetObject()) return;
    const float d = vec::Distance(_c->Position(), _asker.Position());
    if (d < limit) {
      limit = d;
      best = _c;
    }
  };
  offer(_flock.Shephard());
  for (const auto& dog : DogManager::Instance->dogList) offer(dog.Get());
  if (_type == ObjectType::Dog) return best;
  for (ObjectController* e : _enemies.list) offer(e);
  if (_type == ObjectType::Enemy) return best;
  for (const auto& s : _flock.sheepList) offer(s.Get());
  return best;
}

class NeighbourSearchTest : public FlockTest {
 protected:
  static constexpr int kSheep = 90;
  static constexpr int kEnemies = 3;

  void SetUp() override {
    FlockSceneSpec spec;
    spec.sheep.assign(kSheep, Vec3{0.0f});
    spec.dogs = {{1, 0, 1}, {-1, 0, 1}};
    spec.objects.push_back(R"({"name": "Enemies", "components": [{"type": "EnemyManager"}]})");
    for (int i = 0; i < kEnemies; ++i) {
      spec.objects.push_back(std::string(R"({"name": "Enemy)") + std::to_string(i) +
                             R"(", "components": [{"type": "EnemyController", "enemyType": 1}]})");
    }
    Load(spec);
    for (int i = 0; i < kEnemies; ++i) {
      Object* o = engine.FindObject(std::string("Enemy").append(std::to_string(i)));
      enemies.list.push_back(o->GetComponent<EnemyController>());
    }
    ASSERT_EQ(EnemyManager::Instance->enemyList.size(), static_cast<std::size_t>(kEnemies));
    for (const auto& dog : DogManager::Instance->dogList) askers.push_back(dog.Get());
    for (ObjectController* e : enemies.list) askers.push_back(e);
    for (SheepController* s : sheep) askers.push_back(s);
    askers.push_back(shephard);
    listed = flock->sheepList;
    // Frozen: only the test moves anybody.
    SystemManager::Instance->pauseIngame = true;
  }

  Vec3 RandomSpot(std::mt19937& _rng) {
    std::uniform_int_distribution<int> lattice(-16, 16);
    std::uniform_int_distribution<int> rare(0, 40);
    if (rare(_rng) == 0) return {3.0e6f, 0.0f, -2.0e6f};  // beyond the indexed extent
    return {lattice(_rng) * 0.5f, static_cast<float>(lattice(_rng) % 2) * 0.5f, lattice(_rng) * 0.5f};
  }

  // Compares every asker, kind and reach; returns how many answers had a tie
  // at the winning distance.
  int CompareAll(std::uint32_t _seed) {
    int ties = 0;
    const float reaches[] = {0.0f, 0.5f, 1.5f, 2.0f, 3.7f, 8.0f, 40.0f};
    const ObjectType kinds[] = {ObjectType::Sheep, ObjectType::Dog, ObjectType::Enemy, ObjectType::Shephard};
    for (ObjectController* asker : askers) {
      for (const ObjectType kind : kinds) {
        for (const float reach : reaches) {
          ObjectController* expected = PlainWalk(*flock, enemies, *asker, reach, kind);
          ObjectController* indexed = flock->GetNearestObject(*asker, reach, kind);
          EXPECT_EQ(indexed, expected) << "seed " << _seed << " asker " << asker->GetObject().Name() << " kind "
                                       << static_cast<int>(kind) << " reach " << reach;
          EXPECT_EQ(flock->GetNearestObjectByScan(*asker, reach, kind), expected);
          if (expected == nullptr || kind != ObjectType::Sheep) continue;
          const float best = vec::Distance(expected->Position(), asker->Position());
          int same = 0;
          for (const auto& s : flock->sheepList) {
            if (s && s.Get() != asker && vec::Distance(s->Position(), asker->Position()) == best) ++same;
          }
          ties += same > 1 ? 1 : 0;
        }
      }
    }
    return ties;
  }

  Enemies enemies;
  std::vector<ObjectController*> askers;
  std::vector<Ref<SheepController>> listed;
};

TEST_F(NeighbourSearchTest, TheIndexedSearchGivesThePlainWalksAnswer) {
  int ties = 0;
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    std::mt19937 rng(seed);
    flock->sheepList = listed;
    for (ObjectController* a : askers) a->SetPosition(RandomSpot(rng));
    // Emptied entries (deaths, the goal) are skipped.
    std::uniform_int_distribution<int> pick(0, kSheep - 1);
    for (int i = 0; i < 6; ++i) flock->sheepList[static_cast<std::size_t>(sheep[pick(rng)]->index)] = nullptr;
    engine.Step(k60);  // a new frame: the index is made afresh on the first search
    ties += CompareAll(seed);

    // Within the same frame: sheep walk (and say so), one dies.
    for (int i = 0; i < 30; ++i) {
      SheepController& s = *sheep[static_cast<std::size_t>(pick(rng))];
      s.SetPosition(RandomSpot(rng));
      flock->Moved(s);
    }
    flock->sheepList[static_cast<std::size_t>(sheep[pick(rng)]->index)] = nullptr;
    ties += CompareAll(seed + 1000);
  }
  EXPECT_GT(ties, 100) << "the scenes should put ties to the test";
}

}  // namespace
}  // namespace pasture::test
