// The frame profile: each frame call is charged to its callee's family, work
// done for another family inside a call is charged to that one alone, and the
// figures are per frame (mean over every frame, largest frame). The work here
// is sleeping, with wide margins, so that a busy machine cannot turn a right
// split into a wrong one.
#include "platform/scene/Engine.h"
#include "platform/scene/FrameProfile.h"
#include "platform/scene/Object.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace pasture {
namespace {

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

ProfileSlot QuerySlot() { return FrameProfile::Register("profile test: queries"); }

// Stands for a family of components: sleeps `ownMs` in its Update, and
// `queryMs` more inside a query that another family owns.
class SleepyWalker : public Component {
  PASTURE_COMPONENT(SleepyWalker)
 public:
  PASTURE_PROFILE_FAMILY("profile test: walkers")
  int ownMs = 0;
  int queryMs = 0;
  int onlyOnFrame = -1;  // sleeps on that frame alone; -1: on every frame
  int frame = 0;
  void Update() override {
    const bool now = onlyOnFrame < 0 || frame == onlyOnFrame;
    ++frame;
    if (!now) return;
    Sleep(ownMs);
    if (queryMs > 0) {
      const ProfileScope query(QuerySlot());
      Sleep(queryMs);
    }
  }
};

// Declared to have no frame work: its calls take no slot of their own.
class Inert : public Component {
  PASTURE_COMPONENT(Inert)
 public:
  PASTURE_PROFILE_NO_FRAME_WORK
  void Update() override { Sleep(5); }
};

// A system of its own family, working before the components.
class SleepySystem : public EngineSystem {
 public:
  PASTURE_PROFILE_FAMILY("profile test: system")
  void BeforeUpdate(float) override { Sleep(sleepMs); }
  int sleepMs = 0;
};

ProfileSlot WalkerSlot() { return FrameProfile::Register("profile test: walkers"); }
ProfileSlot SystemSlot() { return FrameProfile::Register("profile test: system"); }

TEST(FrameProfile, NamesGiveTheSameSlotEveryTimeAndLongNamesAreCut) {
  const ProfileSlot a = FrameProfile::Register("profile test: a");
  const ProfileSlot b = FrameProfile::Register("profile test: b");
  EXPECT_NE(a, b);
  EXPECT_EQ(a, FrameProfile::Register("profile test: a"));
  EXPECT_EQ(FrameProfile::Name(a), "profile test: a");
  EXPECT_EQ(FrameProfile::Name(ProfileSlot{}), "other");
  const std::string longName(FrameProfile::kMaxNameLength + 10, 'x');
  const ProfileSlot cut = FrameProfile::Register(longName);
  EXPECT_EQ(FrameProfile::Name(cut).size(), FrameProfile::kMaxNameLength);
  EXPECT_EQ(cut, FrameProfile::Register(longName.substr(0, FrameProfile::kMaxNameLength)));
  EXPECT_GT(FrameProfile::SlotCount(), cut.index);
}

TEST(FrameProfile, EachCallGoesToItsFamilyAndNestedWorkOnlyToItsOwn) {
  Engine engine;
  auto* system = static_cast<SleepySystem*>(engine.AddSystem(std::make_unique<SleepySystem>()));
  system->sleepMs = 8;
  auto* walker = engine.CreateObject("walker")->AddComponent<SleepyWalker>();
  walker->ownMs = 10;
  walker->queryMs = 30;
  engine.CreateObject("inert")->AddComponent<Inert>();  // called after the walker
  engine.Step(1.0f / 60.0f);  // Start
  engine.Profile().SetEnabled(true);
  for (int i = 0; i < 3; ++i) engine.Step(1.0f / 60.0f);

  const FrameProfile& p = engine.Profile();
  ASSERT_EQ(p.Frames(), 3u);
  const double walkers = p.Of(WalkerSlot()).meanMs;
  const double queries = p.Of(QuerySlot()).meanMs;
  const double systems = p.Of(SystemSlot()).meanMs;
  EXPECT_GE(walkers, 10.0 + 5.0) << "the inert component's call stays with the walker before it";
  EXPECT_LT(walkers, 10.0 + 25.0) << "the query's time was charged to the walkers too";
  EXPECT_GE(queries, 30.0);
  EXPECT_GE(systems, 8.0);
  EXPECT_LT(systems, 8.0 + 9.0) << "the walkers' time was charged to the system";
  double sum = 0;
  for (int i = 0; i < FrameProfile::SlotCount(); ++i) sum += p.Of(ProfileSlot{static_cast<std::uint8_t>(i)}).meanMs;
  EXPECT_NEAR(sum, p.Frame().meanMs, 1e-6) << "the slots do not add up to the frame";
  // Per frame: into the engine's own, the system, the walker, its query,
  // back to the walker, the system again (after the late pass), the engine's
  // own, and out; the walker's late call stays in its slot, and the inert
  // component costs no switch.
  EXPECT_EQ(p.SwitchesPerFrame(), 8.0);
}

TEST(FrameProfile, FiguresArePerFrameWithTheLargestKept) {
  Engine engine;
  auto* walker = engine.CreateObject("walker")->AddComponent<SleepyWalker>();
  walker->ownMs = 40;
  walker->onlyOnFrame = 2;  // the third step of five
  engine.Profile().SetEnabled(true);
  for (int i = 0; i < 5; ++i) engine.Step(1.0f / 60.0f);

  const FrameProfile& p = engine.Profile();
  ASSERT_EQ(p.Frames(), 5u);
  const FrameProfile::Figures w = p.Of(WalkerSlot());
  EXPECT_GE(w.maxMs, 40.0);
  EXPECT_LT(w.lastMs, 20.0);
  // Frames where the family did nothing count in the mean.
  EXPECT_NEAR(w.meanMs * 5.0, w.maxMs, 15.0);
  EXPECT_GE(p.Frame().maxMs, w.maxMs);

  engine.Profile().Reset();
  EXPECT_EQ(p.Frames(), 0u);
  EXPECT_EQ(p.Of(WalkerSlot()).maxMs, 0.0);
}

TEST(FrameProfile, OffMeasuresNothingAndWorkBetweenFramesCountsWithTheNext) {
  Engine engine;
  auto* walker = engine.CreateObject("walker")->AddComponent<SleepyWalker>();
  walker->ownMs = 1;
  engine.Step(1.0f / 60.0f);
  EXPECT_EQ(engine.Profile().Frames(), 0u);
  {
    const ProfileScope off(QuerySlot());  // harmless while off
    Sleep(1);
  }

  engine.Profile().SetEnabled(true);
  {
    // Drawing asked for by hand between two steps, as a benchmark does.
    const ProfileScope between(QuerySlot());
    Sleep(25);
  }
  engine.Step(1.0f / 60.0f);
  EXPECT_EQ(engine.Profile().Frames(), 1u);
  EXPECT_GE(engine.Profile().Of(QuerySlot()).lastMs, 25.0);
  EXPECT_GE(engine.Profile().Frame().lastMs, 25.0 + 1.0);
}

}  // namespace
}  // namespace pasture
