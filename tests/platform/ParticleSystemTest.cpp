// Particle effects: the play state and its reach into child effects, what a
// pause freezes, the effect's own clock, switching on, the pool's limit, flat
// rings under a squashed scale, interface placement, and broken definitions.
#include "platform/particles/ParticleSystem.h"

#include "platform/files/Assets.h"
#include "platform/scene/Engine.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"
#include "platform/render/Render.h"
#include "platform/scene/SceneManager.h"
#include "support/TestAssetRoot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pasture {
namespace {

constexpr float kDt = 1.0f / 64.0f;  // exact in binary, so clocks add up without drift

// Each test gets a fresh fixture, so the engine, its scenes and the captured log start empty. The
// effect cache is reached through free functions and belongs to no engine, so it is cleared before
// and after a test to keep effects from carrying over. assetRoot_ is declared before the engine
// and therefore outlives it, since members are destroyed in reverse order.
class ParticleSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Messages stay off the console but still reach capture, which is a member and so exists
    // before SetUp runs. Failing assertions print it to say why a scene did not load.
    log::SetEchoEnabled(false);
    particles::ClearEffectCache();
  }
  void TearDown() override {
    particles::ClearEffectCache();
    log::SetEchoEnabled(true);
  }

  // A parent effect "Parent" with a child effect "Child" (both `effect`,
  // neither playing on its own), or null when the scene did not load.
  ParticleSystem* LoadPair(const std::string& effect) {
    // The effect name is spliced into the JSON twice and unescaped, so it must hold no quotes or
    // backslashes. Child sits under Parent's children, which is what calls made with children
    // follow.
    const std::string text = R"({"objects": [
      {"name": "Parent", "components": [{"type": "ParticleSystem", "effect": ")" + effect + R"(", "playOnAwake": false}],
       "children": [{"name": "Child", "components": [
         {"type": "ParticleSystem", "effect": ")" + effect + R"(", "playOnAwake": false}]}]}]})";
    // Tests call this once per case and take new pointers from each load. No component pointer may
    // be kept across two calls.
    if (engine.Scenes().LoadFromText("Particles", text) == nullptr) return nullptr;
    return System("Parent");
  }
  ParticleSystem* System(const char* name) {
    Object* o = engine.FindObject(name);
    // Null covers both an unknown object and an object without the component. LoadPair passes it
    // on, and the tests assert on it before use.
    return o != nullptr ? o->GetComponent<ParticleSystem>() : nullptr;
  }
  void Run(float seconds) {
    // Runs whole frames until the span is covered, so a span between frames is rounded up: 0.25 s
    // gives 16 steps, while 0.9 s gives 58 steps, or 0.90625 s.
    for (float t = 0.0f; t < seconds; t += kDt) engine.Step(kDt);
  }
  static std::vector<particles::Particle> Snapshot(const ParticleSystem& p) {
    // Copies the particles of emitter 0, because the tests step the engine and then compare the
    // old values with the live ones.
    const auto s = p.Particles(0);
    return {s.begin(), s.end()};
  }

  testsupport::TestAssetRoot assetRoot_;
  Engine engine;
  log::Capture capture;
};

enum class Op { Play, Pause, Stop };

const char* State(const ParticleSystem& p) {
  // The first true query wins, which would hide two states being true at once. The state table
  // therefore also checks that the three flags add up to one.
  return p.IsPlaying() ? "playing" : p.IsPaused() ? "paused" : p.IsStopped() ? "stopped" : "none";
}

TEST_F(ParticleSystemTest, PlayPauseAndStopMoveBetweenTheThreeStates) {
  struct Case {
    std::vector<Op> ops;
    const char* state;
  };
  const Case cases[] = {
      {{}, "stopped"},
      {{Op::Play}, "playing"},
      {{Op::Play, Op::Pause}, "paused"},
      {{Op::Play, Op::Pause, Op::Play}, "playing"},
      {{Op::Play, Op::Pause, Op::Stop}, "stopped"},
      {{Op::Play, Op::Stop, Op::Play}, "playing"},
      {{Op::Pause}, "stopped"},  // nothing to freeze
      {{Op::Play, Op::Play}, "playing"},
  };
  // A frame follows each call, so a state must also survive a step and not just be set. With an
  // empty list nothing is called, which shows that a loaded effect starts out stopped.
  for (const Case& c : cases) {
    ParticleSystem* p = LoadPair("Loop");
    ASSERT_NE(p, nullptr) << testing::PrintToString(capture.Errors());
    for (const Op op : c.ops) {
      if (op == Op::Play) p->Play();
      if (op == Op::Pause) p->Pause();
      if (op == Op::Stop) p->Stop();
      engine.Step(kDt);
    }
    EXPECT_STREQ(State(*p), c.state) << c.ops.size() << " calls";
    EXPECT_EQ(int(p->IsPlaying()) + int(p->IsPaused()) + int(p->IsStopped()), 1);
  }
  EXPECT_TRUE(capture.Errors().empty()) << testing::PrintToString(capture.Errors());
}

TEST_F(ParticleSystemTest, CallsReachTheChildEffectsUnlessToldNotTo) {
  struct Case {
    Op op;
    bool withChildren;
    const char* parent;
    const char* child;
  };
  const Case cases[] = {
      {Op::Play, true, "playing", "playing"},   {Op::Play, false, "playing", "stopped"},
      {Op::Pause, true, "paused", "paused"},    {Op::Pause, false, "paused", "playing"},
      {Op::Stop, true, "stopped", "stopped"},   {Op::Stop, false, "stopped", "playing"},
  };
  for (const Case& c : cases) {
    ParticleSystem* parent = LoadPair("Loop");
    ASSERT_NE(parent, nullptr) << testing::PrintToString(capture.Errors());
    ParticleSystem* child = System("Child");
    // Pause and Stop need something running to act on, so both effects are set playing first. For
    // {Pause, false} the parent ends paused and the child is left playing. Play starts from the
    // loaded state, where both are stopped.
    if (c.op != Op::Play) parent->Play(true);
    if (c.op == Op::Play) parent->Play(c.withChildren);
    if (c.op == Op::Pause) parent->Pause(c.withChildren);
    if (c.op == Op::Stop) parent->Stop(c.withChildren);
    // No frame runs between the call and the check, so the state must change within the call
    // itself, for the child too.
    EXPECT_STREQ(State(*parent), c.parent) << int(c.op) << " with children " << c.withChildren;
    EXPECT_STREQ(State(*child), c.child) << int(c.op) << " with children " << c.withChildren;
  }
}

TEST_F(ParticleSystemTest, APauseFreezesTheParticlesAndPlayGoesOnFromThere) {
  ParticleSystem* p = LoadPair("Puffs");
  ASSERT_NE(p, nullptr) << testing::PrintToString(capture.Errors());
  p->Play();
  Run(0.25f);
  // Sixteen steps of 1/64 s have run, so the clock stands near 0.25 s, well inside the effect's
  // one second. It is thus paused while still emitting, not while running out.
  const float time = p->Time();
  const auto before = Snapshot(*p);
  ASSERT_FALSE(before.empty());
  p->Pause();
  Run(1.0f);
  const auto during = Snapshot(*p);
  ASSERT_EQ(during.size(), before.size());
  // Compared exactly, without a tolerance: a frozen particle must not be touched at all, and 64
  // frames of even tiny changes would show.
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(during[i].position, before[i].position) << "particle " << i;
    EXPECT_EQ(during[i].age, before[i].age) << "particle " << i;
  }
  EXPECT_EQ(p->Time(), time);
  p->Play();
  // One frame is enough to tell resuming from restarting: the clock should read 0.25 + 1/64 =
  // 0.265625 s, where a restart would read about 1/64 s. Particle 0 is still the same particle, as
  // none has reached the end of its life.
  engine.Step(kDt);
  EXPECT_TRUE(p->IsPlaying());
  EXPECT_FLOAT_EQ(p->Time(), time + kDt) << "resumed, not restarted";
  EXPECT_FLOAT_EQ(p->Particles(0)[0].age, before[0].age + kDt);
  EXPECT_NE(p->Particles(0)[0].position, before[0].position);
}

// A one-shot effect that has ended still has particles running out; a pause
// must hold them too, and resuming lets them run out as before.
TEST_F(ParticleSystemTest, ParticlesRunningOutFreezeWithAPauseAndRunOutAfterIt) {
  ParticleSystem* p = LoadPair("Puffs");
  ASSERT_NE(p, nullptr);
  p->Play();
  // 1.5 s lies past the effect's duration of 1 s and short of the particles' 3 s, so emission has
  // ended while particles remain.
  Run(1.5f);
  ASSERT_TRUE(p->IsStopped()) << "a one-shot effect of 1 s stops by itself";
  ASSERT_GT(p->ParticleCount(), 0) << "its particles live 3 s";
  // Pausing a stopped effect has a result here because particles are still alive. In the state
  // table a lone Pause finds none and leaves the effect stopped.
  p->Pause();
  EXPECT_TRUE(p->IsPaused());
  // Five seconds exceed the whole 3 s life, so particles that kept ageing during the pause would
  // all be gone.
  Run(5.0f);
  EXPECT_GT(p->ParticleCount(), 0);
  p->Play();
  EXPECT_TRUE(p->IsStopped()) << "resuming does not start emitting again";
  // The particles had aged about 1.5 s before the pause; 2 s more takes them past 3 s. Only then
  // does IsAlive turn false, as it counts living particles as well as emission.
  Run(2.0f);
  EXPECT_EQ(p->ParticleCount(), 0);
  EXPECT_FALSE(p->IsAlive());
}

TEST_F(ParticleSystemTest, StopEndsEmissionAndClearingRemovesTheParticlesAtOnce) {
  for (const bool clear : {false, true}) {
    ParticleSystem* p = LoadPair("Puffs");
    ASSERT_NE(p, nullptr);
    p->Play();
    Run(0.25f);
    // Four is the full pool in the child too, so the counts below show whether Stop reached it
    // with the same clear flag.
    ASSERT_EQ(System("Child")->ParticleCount(), 4);
    p->Stop(true, clear);
    EXPECT_TRUE(p->IsStopped());
    EXPECT_EQ(p->ParticleCount(), clear ? 0 : 4) << "clear " << clear;
    EXPECT_EQ(System("Child")->ParticleCount(), clear ? 0 : 4) << "clear " << clear << ", the child";
    EXPECT_EQ(p->IsAlive(), !clear);
    // The particles are then about 1.25 s old, still under their 3 s, so a lower count could not
    // be put down to age.
    Run(1.0f);
    EXPECT_EQ(p->ParticleCount(), clear ? 0 : 4) << "stopped: nothing new, the old ones live on";
  }
}

TEST_F(ParticleSystemTest, ABurstFillsThePoolAndDropsTheRest) {
  ParticleSystem* p = LoadPair("Puffs");
  ASSERT_NE(p, nullptr);
  // The pool size is the hard limit on living particles: the burst of 6 fills the 4 places and the
  // other 2 are dropped.
  EXPECT_EQ(p->Capacity(), 4);
  p->Play();
  engine.Step(kDt);
  EXPECT_EQ(p->ParticleCount(), 4) << "the burst asks for 6";
  p->Stop();
  p->Play();
  engine.Step(kDt);
  EXPECT_EQ(p->ParticleCount(), 4) << "a restart with a full pool adds none";
}

TEST_F(ParticleSystemTest, OneShotEffectsEndAfterTheirDurationAndLoopsGoOn) {
  // The flag tells whether the effect should still be playing after about 2.9 s. The first check,
  // at 0.90625 s, comes before the one second end of Puffs, so an effect that stops early fails
  // there.
  const std::pair<const char*, bool> cases[] = {{"Puffs", false}, {"Loop", true}};
  for (const auto& [effect, playing] : cases) {
    ParticleSystem* p = LoadPair(effect);
    ASSERT_NE(p, nullptr);
    p->Play();
    Run(0.9f);
    EXPECT_TRUE(p->IsPlaying()) << effect;
    Run(2.0f);
    EXPECT_EQ(p->IsPlaying(), playing) << effect;
    // The count is checked for the loop alone. Particles of Puffs live 3 s and may still be around
    // at 2.9 s, so their number would say nothing about emission.
    if (playing) {
      EXPECT_GT(p->ParticleCount(), 0) << effect << " keeps emitting";
    }
  }
}

TEST_F(ParticleSystemTest, SimulationSpeedRunsTheEffectsClock) {
  struct Case {
    float speed;
    float time;  // effect time after 0.25 s of frames
  };
  // Effect time is frame time times the speed: 16 steps at speed 2 give 16 x 2/64 = 0.5 s. A
  // negative speed counts as zero, so the clock does not run backwards.
  for (const Case c : {Case{1.0f, 0.25f}, Case{2.0f, 0.5f}, Case{0.5f, 0.125f}, Case{0.0f, 0.0f},
                       Case{-1.0f, 0.0f}}) {
    ParticleSystem* p = LoadPair("Puffs");
    ASSERT_NE(p, nullptr);
    p->simulationSpeed = c.speed;
    p->Play(false);
    engine.Step(kDt);
    // Taken after the first frame, with 15 more to follow. Comparing two ages leaves out whatever
    // age a particle gets on the frame it is born; at speed 2 the difference is 15 x 2/64 =
    // 0.46875 s.
    const auto first = Snapshot(*p);
    Run(0.25f - kDt);
    EXPECT_FLOAT_EQ(p->Time(), c.time) << "speed " << c.speed;
    // Play alone emits nothing. Even a burst at the very start needs the effect's clock to move.
    if (c.speed <= 0.0f) {
      EXPECT_TRUE(first.empty()) << "speed " << c.speed << ": the clock stands, nothing is emitted";
    } else {
      ASSERT_EQ(first.size(), 4u);
      EXPECT_FLOAT_EQ(p->Particles(0)[0].age - first[0].age, 0.25f * c.speed - kDt * c.speed) << c.speed;
    }
  }
}

TEST_F(ParticleSystemTest, PlayOnAwakeStartsTheEffectWheneverItIsSwitchedOn) {
  for (const bool playOnAwake : {true, false}) {
    // The object is loaded inactive, so playOnAwake has nothing to start at load. What is tested
    // is the moment of switching on.
    const std::string text = std::string(R"({"objects": [{"name": "Fx", "active": false, "components": [
      {"type": "ParticleSystem", "effect": "Loop", "playOnAwake": )") + (playOnAwake ? "true" : "false") + "}]}]}";
    ASSERT_NE(engine.Scenes().LoadFromText("Particles", text), nullptr) << testing::PrintToString(capture.Errors());
    Object* o = engine.FindObject("Fx");
    ASSERT_NE(o, nullptr);
    ParticleSystem* p = o->GetComponent<ParticleSystem>();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->IsStopped()) << "switched off";
    o->SetActive(true);
    EXPECT_EQ(p->IsPlaying(), playOnAwake);
    Run(0.25f);
    // The quarter second before this gives the clock and the particles something to lose, so the
    // zero time and empty pool checked below mean something.
    o->SetActive(false);
    EXPECT_TRUE(p->IsStopped());
    EXPECT_EQ(p->ParticleCount(), 0) << "switching off clears";
    // The second switch tells an effect that starts on each activation from one that starts once.
    // No frame follows, so the time must be exactly 0 and not the earlier 0.25 s.
    o->SetActive(true);
    EXPECT_EQ(p->IsPlaying(), playOnAwake) << "again on the second switch";
    EXPECT_EQ(p->Time(), 0.0f) << "from the start";
  }
}

// The marker's ring: the effect is scaled (k, 1, k); at k = 0 it must draw
// nothing, not a quad turned to the camera.
TEST_F(ParticleSystemTest, FlatRingsFollowTheirObjectsScaleAcrossTheGround) {
  struct Case {
    float k;
    std::size_t quads;
    float halfWidth;
  };
  for (const Case c : {Case{1.0f, 1, 1.0f}, Case{1.1f, 1, 1.1f}, Case{0.25f, 1, 0.25f}, Case{0.0f, 0, 0.0f}}) {
    ParticleSystem* p = LoadPair("Ring");
    ASSERT_NE(p, nullptr);
    // Height stays at 1 while both ground axes shrink, as the marker does it. At k = 0 the scale
    // is therefore not zero on all axes, and the check for an empty quad must cope with that.
    p->GetObject().SetLocalScale({c.k, 1.0f, c.k});
    p->Play(false);
    engine.Step(kDt);
    const auto quads = p->BuildBillboards(0);
    ASSERT_EQ(quads.size(), c.quads) << "k " << c.k;
    // With k = 0 the list is empty, and reading quads[0] would go out of bounds.
    if (c.quads == 0) continue;
    // right and up are half extents, so their lengths equal k times the ring's half width of 1.
    // Both having no y component puts the quad in the ground plane.
    EXPECT_NEAR(glm::length(quads[0].right), c.halfWidth, 1e-4f) << "k " << c.k;
    EXPECT_NEAR(glm::length(quads[0].up), c.halfWidth, 1e-4f) << "k " << c.k;
    EXPECT_NEAR(quads[0].right.y, 0.0f, 1e-6f) << "flat on the ground";
    EXPECT_NEAR(quads[0].up.y, 0.0f, 1e-6f) << "flat on the ground";
  }
}

// A tap's ripple under the interface sits where its element is laid out: in
// canvas units from the centre of its parent's rectangle, whatever the
// window's size.
TEST_F(ParticleSystemTest, ScreenEffectsUnderACanvasArePlacedByItsLayout) {
  // The size is half the canvas's reference resolution on both axes, so one canvas unit is half a
  // pixel and an offset left unscaled shows up in the checks.
  engine.AddSystem(RenderSystem::CreateNull(960, 540));
  const std::string text = R"({"objects": [
    {"name": "UI", "components": [{"type": "Canvas", "referenceResolution": [1920, 1080]}], "children": [
      {"name": "Tap", "position": [200, -100, 0], "scale": [2, 2, 1],
       "components": [{"type": "ParticleSystem", "effect": "Tap"}]}]},
    {"name": "Loose", "position": [30, 40, 0], "components": [{"type": "ParticleSystem", "effect": "Tap"}]}]})";
  ASSERT_NE(engine.Scenes().LoadFromText("Particles", text), nullptr) << testing::PrintToString(capture.Errors());
  engine.Step(kDt);
  const particles::ScreenPlacement place = particles::GetScreenPlacement();
  ASSERT_NE(place, nullptr) << "the interface installs one";
  Mat4 m(1.0f);
  ASSERT_TRUE(place(*engine.FindObject("Tap"), m));
  // The centre of 960 x 540 is (480, 270). The offset (200, -100) is halved to (100, -50), giving
  // (580, 220). The translation is read from m[3], as glm stores matrices by column.
  EXPECT_NEAR(m[3].x, 480.0f + 100.0f, 1e-3f);
  EXPECT_NEAR(m[3].y, 270.0f - 50.0f, 1e-3f);
  EXPECT_NEAR(m[0].x, 1.0f, 1e-4f) << "scale 2 on a canvas at half size";
  // Loose has no canvas above it, so its position is taken as it stands: (30, 40) is neither
  // halved nor moved to the centre.
  ASSERT_TRUE(place(*engine.FindObject("Loose"), m));
  EXPECT_NEAR(m[3].x, 30.0f, 1e-3f) << "outside a canvas world x and y are pixels";
  EXPECT_NEAR(m[3].y, 40.0f, 1e-3f);
}

TEST_F(ParticleSystemTest, BrokenDefinitionsAreRefusedWithTheFieldAndTheReason) {
  // A burst is enough to make an emitter emit. Splicing it in leaves each case with one thing
  // wrong, so the parser does not refuse it as emitting nothing.
  const std::string emitter = R"("bursts": [{"count": 1}])";
  struct Case {
    std::string text;
    const char* reason;
  };
  const Case cases[] = {
      {"[1, 2]", "expected an object"},
      {R"({"duration": 1})", "emitters"},
      {R"({"emitters": []})", "expected 1 to 8 emitters"},
      {R"({"duration": 0, "emitters": [{)" + emitter + "}]}", "duration"},
      {R"({"emitters": [{"rate": 0}]})", "emits nothing"},
      {R"({"emitters": [{"maxParticles": 0, )" + emitter + "}]}", "emitters[0].maxParticles"},
      {R"({"emitters": [{"maxParticles": 5000, )" + emitter + "}]}", "runs from 1 to 4096"},
      {R"({"emitters": [{"lifetime": [2, 1], )" + emitter + "}]}", "emitters[0].lifetime"},
      {R"({"emitters": [{"sprite": "cloud", )" + emitter + "}]}", "cloud"},
      {R"({"emitters": [{"startColor": "red", )" + emitter + "}]}", "a colour is"},
      {R"({"emitters": [{"sizeOverLifetime": [[0.5, 1], [0.2, 1]], )" + emitter + "}]}", "must not go back"},
      {R"({"emitters": [{"queue": 2000, )" + emitter + "}]}", "transparent queue"},
      {R"({"emitters": [{"queue": 100000, )" + emitter + "}]}", "and at most 5000"},
      // Whole numbers past an int would wrap round to a plausible one (3000, 1).
      {R"({"emitters": [{"queue": 4294970296, )" + emitter + "}]}", "emitters[0].queue: expected a whole number within the int range"},
      {R"({"emitters": [{"bursts": [{"count": [0, 4294967297]}]}]})", "count[1]: expected a whole number within the int range"},
      {R"({"emitters": [{"depthPull": -1, )" + emitter + "}]}", "depthPull"},
      {R"({"emitters": [{"colour": "#ffffff", )" + emitter + "}]}", "emitters[0].colour: unknown field"},
      {R"({"duration": 1, "emitters": [{"bursts": [{"time": 2, "count": 1}]}]})", "never fires"},
      {R"({"emitters": [{"bursts": [{"count": 1, "cycles": 3}]}]})", "interval"},
  };
  for (const Case& c : cases) {
    // The effect and the message are new for each case, so a reason left by an earlier case cannot
    // satisfy the search. The reasons are fragments, which lets the full wording change around
    // them.
    particles::Effect e;
    std::string why;
    EXPECT_FALSE(particles::ParseEffect(c.text, e, &why)) << c.text;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.text << "\n  said: " << why;
  }
  particles::Effect ok;
  std::string why;
  // The counterpart to the refusals: the shared emitter parses by itself, so those cases fail for
  // what was added to it.
  EXPECT_TRUE(particles::ParseEffect(R"({"emitters": [{)" + emitter + "}]}", ok, &why)) << why;
}

// Every effect the game ships reads cleanly.
TEST_F(ParticleSystemTest, TheGamesEffectsAllLoad) {
  // LoadEffect is given a bare name, so the root must point at the game's assets before the first
  // load.
  assets::SetRoot(assetRoot_.Game());
  // The names must match as spelled, the three e's of TapScreeen included; another spelling asks
  // for another effect.
  for (const char* name : {"DogRunning", "DogBarking", "Hit", "TapScreeen", "WaterSplash", "BarkRadiusRing",
                           "ActiveDogRing", "TrollRedPoint", "TrollYellowCircle"}) {
    EXPECT_NE(particles::LoadEffect(name), nullptr) << name << ": " << testing::PrintToString(capture.Errors());
  }
}

}  // namespace
}  // namespace pasture
