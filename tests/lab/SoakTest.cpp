// The soak's checks: the sheep audit balances through real deaths and the
// goal and names each way of losing a sheep, and the soak's arguments refuse
// what would never end or never star
#include "app/lab/MemoryWatch.h"
#include "app/lab/SheepAudit.h"
#include "app/lab/Soak.h"
#include "herding/FlockScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace pasture::test {
namespace {

// Runs a five-sheep field under the audit, feeds the memory watch a made-up clock while real
// memory is taken, and parses soak command lines. The sheep tests load a field, step it one frame
// at a time and audit after each step, so the first complaint ends the run. An audit belongs to
// one loaded field, since it holds the number of sheep placed there. The memory test depends on
// its order: settle, announce a first visit, take memory, settle again, then take the same amount
// once more.
class SheepAuditTest : public FlockTest {
 protected:
  void LoadFive() {
    FlockSceneSpec field;
    field.sheep = {{0, 0, -2}, {1, 0, -4}, {-1, 0, -4}, {0, 0, -6}, {30, 0, 30}};
    Load(field);
  }
  // Steps and audits each frame; the first complaint, or "" for none.
  std::string AuditFor(lab::SheepAudit& _audit, int _frames) {
    std::string why;
    for (int i = 0; i < _frames; ++i) {
      engine.Step(k60);
      if (!_audit.Check(engine, why)) return why;
    }
    return "";
  }
};

TEST_F(SheepAuditTest, TheBooksBalanceThroughDeathsAndTheGoal) {
  LoadFive();
  lab::SheepAudit audit;
  std::string why;
  // Checked before the first step, while the five sheep are still in place, so later losses are
  // measured against the full flock.
  ASSERT_TRUE(audit.Check(engine, why)) << why;
  EXPECT_EQ(audit.Placed(), 5);
  EXPECT_EQ(AuditFor(audit, 120), "") << "the chains form";
  sheep[4]->Died(SheepController::DeathCause::Fell);
  EXPECT_EQ(AuditFor(audit, 30), "") << "the dead rise and go";
  shephard->Goal();
  flock->Goal(shephard->Position() + Vec3{0, 0, 5});
  EXPECT_EQ(AuditFor(audit, 600), "") << "the goaled run off and go";
  // Balanced books alone would also pass if nobody had been lost; the sum shows that the death and
  // the goal really emptied the field.
  EXPECT_EQ(flock->deadSheepCount + flock->goaledSheepCount, 5) << "the case got where it meant to";
}

TEST_F(SheepAuditTest, EachWayOfLosingASheepIsNamed) {
  struct Case {
    const char* what;
    std::function<void()> fault;
    const char* named;
  };
  // The lambdas capture only the fixture and look up sheep and flock when called, so they act on
  // the field the loop has just loaded.
  const Case cases[] = {
      {"dropped from the list alive",
       [this] { flock->sheepList[static_cast<std::size_t>(sheep[1]->index)] = nullptr; },
       "do not add up"},
      {"a death counted for one still listed",
       [this] { flock->CountDeath(SheepController::DeathCause::Eaten); }, "do not add up"},
      {"sent to the goal but left in the list",
       [this] { sheep[2]->sheepStatus = SheepStatus::Goaled; }, "list disagree"},
      {"registered twice", [this] { flock->RegisterObject(*sheep[0]); }, "list disagree"},
      {"its object destroyed while it lived",
       [this] { sheep[3]->GetObject().Destroy(); }, "do not add up"},
      {"taken off the books as dead, the object still living",
       [this] {
         flock->sheepList[static_cast<std::size_t>(sheep[1]->index)] = nullptr;
         // The counted death makes up for the emptied slot, so the totals still add up and only
         // the comparison with living objects can complain.
         flock->CountDeath(SheepController::DeathCause::Blown);
       },
       "list disagree"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadFive();
    lab::SheepAudit audit;
    // Clean frames first, so that a later complaint can only come from the fault.
    ASSERT_EQ(AuditFor(audit, 10), "");
    c.fault();
    const std::string why = AuditFor(audit, 2);
    EXPECT_NE(why.find(c.named), std::string::npos) << why;
  }
}

// Memory taken while a scene is new raises the baseline; the same taken
// again once everything has settled is growth past the tolerance.
TEST(SoakMemory, GrowthCountsOnlyOnceEveryVisitedSceneHasSettled) {
  using lab::MemoryWatch;
  // One and a half times the tolerance, so a single chunk is enough to pass it.
  constexpr std::size_t kChunk = static_cast<std::size_t>(MemoryWatch::kGrowthTolerance) * 3 / 2;
  const auto take = [](std::vector<char>& _chunk) {
    _chunk.assign(kChunk, 1);  // written, so resident
  };
  MemoryWatch watch;
  double t = 0.0;
  const auto sampleUntil = [&](double _end) {
    bool grew = false;
    // Sample stands left of the || so that it still runs after growth has been seen; the other way
    // round, later samples would be skipped.
    for (; t < _end; t += MemoryWatch::kSampleInterval) grew = watch.Sample(t) || grew;
    return grew;
  };
  EXPECT_FALSE(sampleUntil(MemoryWatch::kSettleSeconds + 5.0));
  EXPECT_TRUE(watch.Checked());
  watch.FirstVisit(t);
  // Both chunks live to the end of the test, because freed memory could hide the growth.
  std::vector<char> newScene;
  take(newScene);
  EXPECT_FALSE(sampleUntil(t + MemoryWatch::kSettleSeconds + 5.0)) << "a new scene's first minute";
  std::vector<char> leak;
  take(leak);
  EXPECT_TRUE(sampleUntil(t + 5.0)) << "the same again on a repeat visit";
  EXPECT_GT(watch.Report()["growthMiB"].get<double>(), watch.Report()["toleranceMiB"].get<double>());
  EXPECT_FALSE(sampleUntil(t + 5.0)) << "said once";
}

TEST(SoakArguments, WhatWouldNeverEndOrNeverStartIsRefused) {
  struct Case {
    std::vector<std::string> args;
    bool accepted;
    const char* message;
  };
  const Case cases[] = {
      {{"Stage01", "--minutes", "0.05"}, true, ""},
      {{"Stage01", "--frames", "600", "--seed", "4"}, true, ""},
      {{"Stage01"}, false, "soak needs --minutes M or --frames N"},
      {{"--minutes", "1"}, false, "soak needs a scene name"},
      {{"Stage01", "--minutes", "0"}, false, "--minutes takes wall minutes above 0"},
      {{"Stage01", "--minutes", "1e9"}, false, "at most 1440"},
      {{"Stage01", "--minutes", "nan"}, false, "--minutes takes"},
      {{"Stage01", "--frames", "0"}, false, "--frames takes a whole number of frames above 0"},
      {{"Stage01", "--frames", "1.5"}, false, "--frames takes"},
      {{"Stage01", "--minutes"}, false, "--minutes needs a value"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown.append(a).append(" ");
    SCOPED_TRACE(shown);
    lab::SoakOptions options;
    std::string error;
    EXPECT_EQ(lab::ParseSoakArguments(c.args, options, error), c.accepted) << error;
    // Accepted rows carry an empty message, so only refusals are matched against the text.
    if (!c.accepted) {
      EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
  }
}

}  // namespace
}  // namespace pasture::test
