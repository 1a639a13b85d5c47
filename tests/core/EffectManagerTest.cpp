// The effect rings: made once, reused in turn, placed and scaled by Play;
// world effects pause and resume with the stage, tap effects never do; kinds
// without copies show nothing; the dogs reach it through their sink.
#include "core/EffectManager.h"

#include "core/SystemManager.h"
#include "platform/files/Assets.h"
#include "platform/files/Limits.h"
#include "platform/scene/Engine.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/scene/SceneManager.h"
#include "support/TestAssetRoot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pasture {
namespace {

// Loads a small stage from JSON text, starts effects through the manager's Play and checks which
// copy was used, where it stands and whether its particle system is playing, paused or stopped.
// The manager holds one ring of copies per template, with an index per ring naming the copy the
// next Play takes. Pausing goes through the stage clock's flag, which the manager picks up during
// a frame, so a change needs an engine step before it shows. Frames last 1/64 s, which a float
// holds exactly, so summed times carry no rounding error.
constexpr float kDt = 1.0f / 64.0f;

class EffectManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::SetEchoEnabled(false);
    // Cleared before and after, so that no test depends on effects another test left in the cache.
    particles::ClearEffectCache();
  }
  void TearDown() override {
    particles::ClearEffectCache();
    log::SetEchoEnabled(true);
  }

  // A stage with a clock, an interface layer (where its canvas would be) and
  // the manager; the running
  // dust (kind 0) carries a looping child effect. `limits` are the five
  // kinds' ring sizes.
  EffectManager* Load(const std::vector<int>& limits = {10, 3, 3, 3, 3}, bool withClock = true) {
    const char* ids[] = {"dust", "bark", "hit", "tap", "splash"};
    std::string templates;
    // The ids repeat after five, while a shorter list simply makes fewer templates: {10, 3} gives
    // dust and bark and leaves the last three kinds without a ring.
    for (std::size_t i = 0; i < limits.size(); ++i) {
      if (i > 0) templates += ", ";
      templates += std::string(R"({"particle": ")") + ids[i % 5] + R"(", "limitEffect": )" + std::to_string(limits[i]) + "}";
    }
    // The comma belongs to the clock's text, so leaving the clock out still gives valid JSON.
    // SystemManager::Instance is then null, and SetPause must not be called.
    const std::string clock = withClock ? R"({"name": "Clock", "components": [{"type": "SystemManager"}]},)" : "";
    // The manager stands away from the origin so that local and world positions under it differ.
    // The templates sit below an inactive parent and do not play on awake, so whatever plays in a
    // test was started by Play.
    const std::string text = R"({"objects": [)" + clock + R"(
      {"id": "ui", "name": "UI"},
      {"name": "Effects", "position": [5, 0, 5], "components": [{"type": "EffectManager", "UIObject": "ui",
        "effectTemplete": [)" + templates + R"(]}],
       "children": [{"name": "Templates", "active": false, "children": [
         {"id": "dust", "name": "Dust", "components": [{"type": "ParticleSystem", "effect": "Puffs", "playOnAwake": false}],
          "children": [{"name": "Trail", "components": [{"type": "ParticleSystem", "effect": "Loop", "playOnAwake": false}]}]},
         {"id": "bark", "name": "Bark", "components": [{"type": "ParticleSystem", "effect": "Loop", "playOnAwake": false}]},
         {"id": "hit", "name": "Hit", "components": [{"type": "ParticleSystem", "effect": "Puffs", "playOnAwake": false}]},
         {"id": "tap", "name": "Tap", "components": [{"type": "ParticleSystem", "effect": "Tap", "playOnAwake": false}]},
         {"id": "splash", "name": "Splash", "components": [{"type": "ParticleSystem", "effect": "Puffs", "playOnAwake": false}]}]}]}
    ]})";
    // A refused scene is reported as null, because Instance alone would not tell whether this load
    // succeeded.
    if (engine.Scenes().LoadFromText("Effects", text) == nullptr) return nullptr;
    return EffectManager::Instance;
  }
  // Only for copies of the dust: the other templates have no children, and front() on an empty
  // list is undefined.
  static ParticleSystem* ChildOf(ParticleSystem* p) {
    return p->GetObject().Children().front()->GetComponent<ParticleSystem>();
  }
  // Needs a scene loaded with its clock. The step also moves running effects on by one frame,
  // which the time limits in the tests have to allow for.
  void SetPause(bool paused) {
    SystemManager::Instance->pauseIngame = paused;
    engine.Step(kDt);  // the manager sees the change in this frame
  }
  // Rounds up to whole frames: 0.25 s is 16 steps, while 0.2 s takes 13 and really runs for 0.203
  // s.
  void Run(float seconds) {
    for (float t = 0.0f; t < seconds; t += kDt) engine.Step(kDt);
  }

  // Members are destroyed in reverse order, so the asset root outlives the engine that loads from
  // it.
  testsupport::TestAssetRoot assetRoot_;
  Engine engine;
  log::Capture capture;
};

TEST_F(EffectManagerTest, RingsAreMadeOnceStoppedAndPlacedUnderTheirParents) {
  // Five different sizes, so a ring built with another kind's limit would show up in the counts.
  EffectManager* m = Load({10, 3, 2, 4, 1});
  ASSERT_NE(m, nullptr) << testing::PrintToString(capture.Errors());
  const int sizes[] = {10, 3, 2, 4, 1};
  ASSERT_EQ(m->effectObjects.size(), 5u);
  ASSERT_EQ(m->currentEffectIndex, std::vector<int>(5, 0));
  Object* ui = engine.FindObject("UI");
  Object* self = engine.FindObject("Effects");
  for (int kind = 0; kind < 5; ++kind) {
    ASSERT_EQ(m->effectObjects[static_cast<std::size_t>(kind)].size(), static_cast<std::size_t>(sizes[kind]));
    for (int slot = 0; slot < sizes[kind]; ++slot) {
      Object* copy = m->effectObjects[static_cast<std::size_t>(kind)][static_cast<std::size_t>(slot)].Get();
      ASSERT_NE(copy, nullptr);
      // Kind 3, the tap, hangs under the interface object; the other kinds hang under the manager
      // itself.
      EXPECT_EQ(copy->Parent(), kind == 3 ? ui : self) << "kind " << kind;
      EXPECT_TRUE(copy->ActiveInHierarchy()) << "copies of a switched-off template are switched on";
      ParticleSystem* p = m->EffectAt(static_cast<EffectType>(kind), slot);
      ASSERT_NE(p, nullptr);
      EXPECT_TRUE(p->IsStopped()) << "kind " << kind << " slot " << slot;
    }
  }
  Object* tap = m->effectObjects[3][0].Get();
  EXPECT_EQ(tap->LocalPosition(), Vec3(0.0f));
  EXPECT_EQ(tap->LocalScale(), Vec3(1.0f));
  EXPECT_TRUE(capture.Errors().empty()) << testing::PrintToString(capture.Errors());
}

TEST_F(EffectManagerTest, TheEleventhPlayOfTenCopiesRestartsTheFirstAtTheNewPlace) {
  EffectManager* m = Load();
  ASSERT_NE(m, nullptr) << testing::PrintToString(capture.Errors());
  for (int i = 0; i < 10; ++i) {
    // Each copy gets its own x, equal to its slot, so the positions checked below also prove the
    // order in which the ring was used.
    m->Play(EffectType::DogRunning, {static_cast<float>(i), 0.0f, 0.0f}, 0.5f, 10.0f);
  }
  // At speed 10 the 0.203 s run covers about 2 s of effect time, past the end of the 1 s dust but
  // not of its looping child. The first copy is therefore half finished when its turn comes again,
  // which is the state the restart has to deal with.
  Run(0.2f);
  ParticleSystem* first = m->EffectAt(EffectType::DogRunning, 0);
  ASSERT_TRUE(first->IsStopped()) << "a one-shot of 1 s at speed 10 has ended";
  ASSERT_TRUE(ChildOf(first)->IsPlaying()) << "its looping child goes on";
  ASSERT_GT(ChildOf(first)->Time(), 0.0f);
  for (int slot = 0; slot < 10; ++slot) {
    EXPECT_EQ(m->effectObjects[0][static_cast<std::size_t>(slot)]->Position(), Vec3(static_cast<float>(slot), 0, 0));
  }
  EXPECT_EQ(m->currentEffectIndex[0], 0) << "the ring has come round";

  // Place, scale and speed all differ from the first ten plays, so a value left over from the
  // earlier use cannot pass for a new one.
  m->Play(EffectType::DogRunning, {42.0f, 1.0f, -3.0f}, 2.0f, 1.0f);
  EXPECT_EQ(m->effectObjects[0][0]->Position(), Vec3(42.0f, 1.0f, -3.0f));
  EXPECT_EQ(m->effectObjects[0][0]->LocalScale(), Vec3(2.0f));
  EXPECT_TRUE(first->IsPlaying());
  EXPECT_EQ(first->Time(), 0.0f) << "from the start";
  EXPECT_EQ(first->simulationSpeed, 1.0f);
  EXPECT_EQ(ChildOf(first)->simulationSpeed, 1.0f) << "the child runs at the same speed";
  EXPECT_TRUE(ChildOf(first)->IsPlaying());
  EXPECT_EQ(ChildOf(first)->Time(), 0.0f) << "the whole copy starts again, not only its root";
  EXPECT_EQ(first->ParticleCount(), 4) << "the old particles are not cleared";
  EXPECT_EQ(m->effectObjects[0][1]->Position(), Vec3(1.0f, 0.0f, 0.0f)) << "the second copy is left alone";
  // The eleventh play took slot 0, so the dust index now stands at 1.
  EXPECT_EQ(m->currentEffectIndex, (std::vector<int>{1, 0, 0, 0, 0})) << "the other kinds' rings are untouched";
  for (int kind = 1; kind < 5; ++kind) {
    EXPECT_TRUE(m->EffectAt(static_cast<EffectType>(kind), 0)->IsStopped()) << "kind " << kind;
  }
}

TEST_F(EffectManagerTest, PlayingABusyCopyCutsItOffAndStartsItAgain) {
  // With a single bark copy the second Play has no free one to turn to and must take the copy that
  // is still running.
  EffectManager* m = Load({10, 1, 3, 3, 3});
  ASSERT_NE(m, nullptr);
  m->Play(EffectType::DogBarking, {1, 0, 0}, 1.0f, 1.0f);
  // The bark uses the looping effect, so after 16 frames it is still playing with its time at
  // about 0.25 s; only a real restart can bring that back to 0.
  Run(0.25f);
  ParticleSystem* bark = m->EffectAt(EffectType::DogBarking, 0);
  ASSERT_TRUE(bark->IsPlaying());
  ASSERT_GT(bark->Time(), 0.2f);
  // The new speed is checked along with the time: a restart that kept the old speed of 1 would
  // otherwise go unnoticed.
  m->Play(EffectType::DogBarking, {2, 0, 0}, 3.0f, 0.5f);
  EXPECT_TRUE(bark->IsPlaying());
  EXPECT_EQ(bark->Time(), 0.0f);
  EXPECT_EQ(bark->simulationSpeed, 0.5f);
  EXPECT_EQ(m->effectObjects[1][0]->Position(), Vec3(2, 0, 0));
  EXPECT_EQ(m->currentEffectIndex[1], 0) << "a ring of one always comes back to it";
}

TEST_F(EffectManagerTest, TapEffectsArePlacedInTheInterfaceLayersOwnUnits) {
  EffectManager* m = Load();
  ASSERT_NE(m, nullptr);
  m->Play(EffectType::TapScreeen, {300.0f, -120.0f, 0.0f}, 1.0f, 1.0f);
  Object* tap = m->effectObjects[3][0].Get();
  EXPECT_EQ(tap->LocalPosition(), Vec3(300.0f, -120.0f, 0.0f)) << "local, under the interface layer";
  EXPECT_TRUE(m->EffectAt(EffectType::TapScreeen, 0)->IsPlaying());
  // The same numbers as for the tap, so the only difference between the two is the space they are
  // read in.
  m->Play(EffectType::Hit, {300.0f, -120.0f, 0.0f}, 1.0f, 1.0f);
  EXPECT_EQ(m->effectObjects[2][0]->Position(), Vec3(300.0f, -120.0f, 0.0f)) << "world, whatever the parent";
  // The parent stands at (5, 0, 5), so world (300, -120, 0) is (295, -120, -5) locally. Were Play
  // to set the local position here, the effect would land off by the manager's own offset.
  EXPECT_NE(m->effectObjects[2][0]->LocalPosition(), m->effectObjects[2][0]->Position());
}

TEST_F(EffectManagerTest, APauseFreezesEveryWorldEffectAndResumingGoesOn) {
  EffectManager* m = Load();
  ASSERT_NE(m, nullptr);
  m->Play(EffectType::DogRunning, {0, 0, 0}, 1.0f, 1.0f);
  m->Play(EffectType::DogBarking, {0, 0, 0}, 1.0f, 1.0f);
  m->Play(EffectType::Hit, {0, 0, 0}, 1.0f, 10.0f);  // ended in 0.1 s; its particles run out
  m->Play(EffectType::WaterSplash, {0, 0, 0}, 1.0f, 1.0f);
  // Half speed keeps the tap going through the pause checks: the 33 frames up to the last of them,
  // about 0.52 s, advance it by only about 0.26 s.
  m->Play(EffectType::TapScreeen, {0, 0, 0}, 1.0f, 0.5f);
  Run(0.25f);
  ParticleSystem* dust = m->EffectAt(EffectType::DogRunning, 0);
  ParticleSystem* bark = m->EffectAt(EffectType::DogBarking, 0);
  ParticleSystem* hit = m->EffectAt(EffectType::Hit, 0);
  ParticleSystem* splash = m->EffectAt(EffectType::WaterSplash, 0);
  ParticleSystem* tap = m->EffectAt(EffectType::TapScreeen, 0);
  // The one Hit played above took slot 0, so slot 1 has never been started.
  ParticleSystem* unused = m->EffectAt(EffectType::Hit, 1);
  // Stopped means no longer emitting; live particles may remain. Both conditions must hold here,
  // or the checks on running-out particles below would test nothing.
  ASSERT_TRUE(hit->IsStopped());
  ASSERT_GT(hit->ParticleCount(), 0);

  SetPause(true);
  for (ParticleSystem* p : {dust, ChildOf(dust), bark, hit, splash}) {
    EXPECT_TRUE(p->IsPaused()) << p->GetObject().Name();
  }
  EXPECT_TRUE(tap->IsPlaying()) << "taps on the pause menu still show";
  EXPECT_TRUE(unused->IsStopped()) << "a copy with nothing to show stays stopped";
  // Read after the frame in which the manager paused the effects, so the values must then stay
  // exactly equal.
  const float dustTime = dust->Time();
  const float hitAge = hit->Particles(0)[0].age;
  const float tapTime = tap->Time();
  Run(0.25f);
  EXPECT_EQ(dust->Time(), dustTime);
  EXPECT_EQ(hit->Particles(0)[0].age, hitAge) << "running-out particles freeze too";
  EXPECT_GT(tap->Time(), tapTime) << "the tap runs on";

  // Resuming must bring back the state each effect had before the pause. Calling play on
  // everything that is paused would make the finished hit emit again.
  SetPause(false);
  for (ParticleSystem* p : {dust, ChildOf(dust), bark, splash}) {
    EXPECT_TRUE(p->IsPlaying()) << p->GetObject().Name();
  }
  EXPECT_TRUE(hit->IsStopped()) << "a finished effect goes back to running out, not to emitting";
  EXPECT_TRUE(unused->IsStopped());
  Run(0.125f);
  EXPECT_GT(dust->Time(), dustTime) << "continues from where it was paused";
  // The resuming frame and the 8 after it add at most 9/64 s, about 0.14 s. Had the 0.25 s spent
  // paused been counted too, the time would have passed this bound.
  EXPECT_LT(dust->Time(), dustTime + 0.25f);
  EXPECT_GT(hit->Particles(0)[0].age, hitAge);
}

// The manager acts when the pause flag changes, not for as long as it is set. An effect started
// after the change therefore runs until the flag has gone off and on again.
TEST_F(EffectManagerTest, EffectsStartedDuringAPauseRunAtOnceUntilTheNextPause) {
  EffectManager* m = Load();
  ASSERT_NE(m, nullptr);
  SetPause(true);
  m->Play(EffectType::DogBarking, {0, 0, 0}, 1.0f, 1.0f);
  m->Play(EffectType::TapScreeen, {10, 10, 0}, 1.0f, 1.0f);
  ParticleSystem* bark = m->EffectAt(EffectType::DogBarking, 0);
  ParticleSystem* tap = m->EffectAt(EffectType::TapScreeen, 0);
  Run(0.125f);
  EXPECT_TRUE(bark->IsPlaying());
  // Eight frames at speed 1 make 0.125 s, so the bark has advanced in every one of them although
  // the stage is paused.
  EXPECT_GT(bark->Time(), 0.1f);
  EXPECT_TRUE(tap->IsPlaying());
  EXPECT_GT(tap->ParticleCount(), 0);
  // Clearing the flag must leave an effect alone that was never paused, and it is needed so that
  // setting the flag again counts as a new change.
  SetPause(false);
  EXPECT_TRUE(bark->IsPlaying());
  SetPause(true);
  EXPECT_TRUE(bark->IsPaused()) << "the next pause holds it";
  EXPECT_FALSE(tap->IsPaused());
}

// A kind whose ring is empty, or a type past the templates, must show nothing
// and touch nothing: a ring of 0 would otherwise be indexed and wrapped by 0.
TEST_F(EffectManagerTest, KindsWithoutCopiesShowNothing) {
  struct Case {
    std::vector<int> limits;
    EffectType type;
  };
  // Covers a ring of zero, a negative limit, which counts as zero, a kind with no template, and
  // type values beyond either end of the rings.
  const Case cases[] = {
      {{10, 0, 3, 3, 3}, EffectType::DogBarking},
      {{10, -2, 3, 3, 3}, EffectType::DogBarking},
      {{10, 3}, EffectType::WaterSplash},  // fewer templates than kinds
      {{10, 3, 3, 3, 3}, static_cast<EffectType>(7)},
      {{10, 3, 3, 3, 3}, static_cast<EffectType>(-1)},
  };
  for (const Case& c : cases) {
    EffectManager* m = Load(c.limits);
    ASSERT_NE(m, nullptr);
    // A copy, not a reference, since it is compared with the live indices after the plays.
    const std::vector<int> before = m->currentEffectIndex;
    m->Play(c.type, {1, 2, 3}, 1.0f, 1.0f);
    m->Play(c.type, {1, 2, 3}, 1.0f, 1.0f);
    EXPECT_EQ(m->currentEffectIndex, before) << "type " << int(c.type);
    EXPECT_EQ(m->EffectAt(c.type, 0), nullptr);
    // One frame more, so that the manager's own update also runs over the empty rings; any error
    // it logs is caught after the loop.
    engine.Step(kDt);
  }
  EXPECT_TRUE(capture.Errors().empty()) << testing::PrintToString(capture.Errors());
}

// A ring is copies of a whole template made when the scene starts: one of a
// million would run for minutes. A ring past the limit refuses the scene at
// once, with one message naming the manager and the template's field; one
// at the limit is made.
TEST_F(EffectManagerTest, RingsPastThePoolLimitRefuseTheScene) {
  struct Case {
    std::vector<int> limits;
    const char* fault;  // null: loads
  };
  // The limit itself, one past it and far past it. The expected texts spell out 256, so a change
  // to kMaxEffectPool has to be made in them too. The bracketed number is the template's position
  // in the list.
  const Case cases[] = {
      {{limits::kMaxEffectPool, 3, 3, 3, 3}, nullptr},
      {{10, 3, limits::kMaxEffectPool + 1, 3, 3}, "field \"effectTemplete[2].limitEffect\": at most 256 copies"},
      {{10, 1000000, 3, 3, 3}, "field \"effectTemplete[1].limitEffect\": at most 256 copies of one effect, got 1000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limits[1]);
    // Messages from the case before would otherwise spoil the count of exactly two.
    capture.Clear();
    EffectManager* m = Load(c.limits);
    if (c.fault == nullptr) {
      ASSERT_NE(m, nullptr) << testing::PrintToString(capture.Errors());
      EXPECT_EQ(m->effectObjects[0].size(), static_cast<std::size_t>(limits::kMaxEffectPool));
      continue;
    }
    EXPECT_EQ(m, nullptr);
    const auto errors = capture.Errors();
    ASSERT_EQ(errors.size(), 2u) << testing::PrintToString(errors);  // the fault, then "not loaded"
    EXPECT_NE(errors[0].find("object \"Effects\": component EffectManager: "), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.fault), std::string::npos) << errors[0];
  }
}

TEST_F(EffectManagerTest, TheManagerGoesWithItsScene) {
  ASSERT_NE(Load(), nullptr);
  engine.Scenes().LoadFromText("Empty", R"({"objects": []})");
  // Instance is checked only after a frame in the new scene, by which time the old scene's manager
  // must have withdrawn itself.
  engine.Step(kDt);
  EXPECT_EQ(EffectManager::Instance, nullptr);
}

TEST_F(EffectManagerTest, WithoutAClockNothingIsPausedOrResumed) {
  EffectManager* m = Load({10, 3, 3, 3, 3}, false);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(SystemManager::Instance, nullptr);
  m->Play(EffectType::DogBarking, {0, 0, 0}, 1.0f, 1.0f);
  Run(0.125f);
  EXPECT_TRUE(m->EffectAt(EffectType::DogBarking, 0)->IsPlaying());
  // With no clock to read, the remembered pause state has to keep its initial false, and the bark
  // runs on as on an unpaused stage.
  EXPECT_FALSE(m->prePauseIngame);
}

}  // namespace
}  // namespace pasture
