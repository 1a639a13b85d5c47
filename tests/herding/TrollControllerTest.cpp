// The troll's hand: the pattern steps and their timing, the blast's reach,
// what it plays on impact, pausing, waking, looping, and the scenes that
// leave a part out.
#include "herding/TrollController.h"

#include "CueTally.h"
#include "FlockScene.h"
#include "camera/CameraManager.h"
#include "core/LerpMode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace pasture::test {
namespace {

using Status = TrollController::Status;

// Writes troll scenes as JSON from a small spec, wakes the troll by calling its trigger, and steps
// the engine while watching its status. A TrollSpec goes through TrollObjects into LoadTroll,
// which must run before a test touches the troll. From there a pattern runs from WAIT through
// WAIT_ALERT_START, ALERT, WAIT_ATTACK, ATTACK_PHRASE and WAIT_RETREAT to RETREAT_PHRASE, and then
// on to WAIT for the next pattern or no further. SecondsUntil times these changes, and the cue
// tally, cleared after loading, holds the sounds and effects they set off.
struct Pattern {
  Vec3 target{0.0f};
  float startIn = 0.0f;
  float waitAttackIn = 0.0f;
  float waitRetreatIn = 0.0f;
  /// 5 shortens the 2.5-s warning to 0.5 s.
  float targetingSpeed = 5.0f;
  bool hasTarget = true;
};

// Clearing hand or foreShadow leaves out both the object and the troll's reference to it, so no
// reference is left pointing at a part that is not there.
struct TrollSpec {
  std::vector<Pattern> patterns{Pattern{}};
  bool loop = false;
  bool hand = true;
  bool foreShadow = true;
  /// Sheep with bodies (the blast moves bodies), by position.
  std::vector<Vec3> sheep;
  // The same spot as a Pattern's default target, which puts the shepherd right under the blow in
  // the blast test.
  Vec3 shephard{0.0f, 0.0f, 0.0f};
};

// The sound prefab, an effect manager with a ring for every kind, and a
// camera sequencer to shake.
constexpr const char* kImpactManagers = R"(
  {"prefab": "SoundManager"},
  {"id": "cueEffect", "name": "CueEffect", "active": false, "components": [{"type": "ParticleSystem"}]},
  {"name": "Effects", "components": [{"type": "EffectManager", "effectTemplete": [
    {"particle": "cueEffect", "limitEffect": 8}, {"particle": "cueEffect", "limitEffect": 8},
    {"particle": "cueEffect", "limitEffect": 8}, {"limitEffect": 0}, {"particle": "cueEffect", "limitEffect": 8}]}]},
  {"name": "Camera", "components": [{"type": "Camera"}, {"type": "CameraManager"}]})";

// Returns several objects as one comma-separated text without enclosing brackets, so it can stand
// as a single entry in the spec's object list. The managers come first with no leading comma, and
// each later object brings its own.
std::string TrollObjects(const TrollSpec& _s) {
  std::string t = kImpactManagers;
  // Targets are objects of the scene while patterns belong inside the troll's component, so one
  // loop fills two texts. Pattern 1 names its target t1, the id given to Target1.
  std::string patterns;
  for (std::size_t i = 0; i < _s.patterns.size(); ++i) {
    const Pattern& p = _s.patterns[i];
    const std::string n = std::to_string(i);
    if (p.hasTarget) {
      t.append(",\n  {\"id\": \"t").append(n).append("\", \"name\": \"Target").append(n);
      // The quarter turn about y lets a test see that the hand takes over the target's rotation as
      // well as its place.
      t.append("\", \"rotation\": [0, 90, 0], \"position\": ").append(JsonVec(p.target)).append("}");
    }
    if (i > 0) patterns.append(", ");
    patterns.append("{\"startIn\": ").append(std::to_string(p.startIn));
    if (p.hasTarget) patterns.append(", \"target\": \"t").append(n).append("\"");
    patterns.append(", \"targetingSpeed\": ").append(std::to_string(p.targetingSpeed));
    patterns.append(", \"waitAttackIn\": ").append(std::to_string(p.waitAttackIn));
    patterns.append(", \"waitRetreatIn\": ").append(std::to_string(p.waitRetreatIn)).append("}");
  }
  t.append(",\n  {\"id\": \"troll\", \"name\": \"Troll\", \"components\": [{\"type\": \"TrollController\", \"loop\": ");
  t.append(_s.loop ? "true" : "false").append(", \"attackPatterns\": [").append(patterns).append("]");
  if (_s.hand) t.append(", \"trollArmAnimator\": \"arm\"");
  if (_s.foreShadow) t.append(R"(, "foreShadow": {"redPoint": "shadow", "yellowCircle": "shadow/yellowCircle"})");
  t.append("}]}");
  // Hand and shadow share this parent; the troll moves it, and the tests read the place of the
  // strike from it.
  t.append(",\n  {\"id\": \"holder\", \"name\": \"Holder\", \"children\": [");
  if (_s.hand) {
    t.append(R"({"id": "arm", "name": "Arm", "components": [{"type": "Animator", "controller": "TrollHand"}],
      "children": [{"prefab": "TrollHand"}]})");
  }
  if (_s.foreShadow) t.append(_s.hand ? ", " : "").append(R"({"prefab": "TrollForeShadow", "id": "shadow"})");
  t.append("]}");
  for (std::size_t i = 0; i < _s.sheep.size(); ++i) {
    const std::string n = std::to_string(i);
    t.append(",\n  {\"name\": \"Blast").append(n).append("\", \"layer\": 12, \"position\": ");
    t.append(JsonVec(_s.sheep[i]));
    t.append(R"(, "components": [{"type": "NavMeshAgent", "updatePosition": false},
      {"type": "Animator", "controller": "Sheep"}, {"type": "SphereCollider", "radius": 0.35, "center": [0, 0.4, 0]},
      {"type": "Rigidbody", "isKinematic": true, "useGravity": true}, {"type": "SheepController"}]})");
  }
  return t;
}

class TrollTest : public FlockTest {
 protected:
  // Some tests load twice, so everything taken from the earlier scene is replaced here: the troll,
  // the sheep and the tally.
  void LoadTroll(const TrollSpec& _spec) {
    FlockSceneSpec spec;
    // Nobody joins anybody: the sheep stand where they were put.
    spec.flockFields = R"(, "activeTimeLength": {"min": 0, "max": 0}, "waitTimeLength": {"min": 1, "max": 1},
         "followingDist": {"min": 0.5, "max": 0.6}, "offsetFromParent": {"min": 1.2, "max": 1.2})";
    spec.shephard = _spec.shephard;
    spec.objects.push_back(TrollObjects(_spec));
    Load(spec);
    troll = engine.FindObject("Troll")->GetComponent<TrollController>();
    ASSERT_NE(troll, nullptr);
    blast.clear();
    for (std::size_t i = 0; i < _spec.sheep.size(); ++i) {
      // Sheep i of the spec ends up as blast[i], which the tests count on.
      blast.push_back(engine.FindObject(std::string("Blast").append(std::to_string(i)))->GetComponent<SheepController>());
    }
    cues.Clear();
  }

  // The shepherd's object serves as the player body. The tag is what the troll goes by, so a test
  // can pass another one to show that it is ignored.
  void Wake(std::string_view _tag = TrollController::kWakeTag) {
    TriggerContact contact;
    contact.object = &shephard->GetObject();
    contact.layer = ActorLayer::kShephard;
    contact.tag = _tag;
    troll->OnTriggerEnter(contact);
  }

  /// Steps until the troll reaches `_status`; the seconds that took, or none.
  std::optional<float> SecondsUntil(Status _status, float _limit = 20.0f) {
    // The status is read after each step, so at least one step is taken even if the status already
    // holds. Calls made in a row each time the stretch since the last one returned.
    for (int i = 1; i <= static_cast<int>(_limit / k60); ++i) {
      engine.Step(k60);
      if (troll->status == _status) return static_cast<float>(i) * k60;
    }
    return std::nullopt;
  }

  Object* Hand() { return engine.FindObject("Arm"); }

  TrollController* troll = nullptr;
  std::vector<SheepController*> blast;
  CueTally cues;
};

TEST_F(TrollTest, SleepsHiddenUntilAPlayerBodyComesIn) {
  LoadTroll({});
  EXPECT_EQ(troll->status, Status::STOP);
  EXPECT_EQ(troll->currentPattern, -1);
  EXPECT_FALSE(Hand()->ActiveSelf());
  Wake("Untagged");
  Run(1.0f);
  EXPECT_EQ(troll->status, Status::STOP) << "only a body tagged Player wakes it";
  Wake();
  EXPECT_EQ(troll->status, Status::WAIT);
  EXPECT_EQ(troll->currentPattern, 0);
}

// startIn 2, waitAttackIn 1: the alert 2 s after the trigger, the strike
// 1 s after the warning has run out.
TEST_F(TrollTest, TheAlertComesAfterStartInAndTheStrikeAfterWaitAttackIn) {
  LoadTroll({.patterns = {Pattern{.target = {3, 0, 4}, .startIn = 2.0f, .waitAttackIn = 1.0f}}});
  Wake();
  const Object* holder = engine.FindObject("Holder");
  EXPECT_LT(vec::Distance(holder->Position(), Vec3{3, 0, 4}), 1e-4f) << "the hand is placed over the target";
  EXPECT_NEAR(quat::ToEuler(holder->Rotation()).y, 90.0f, 0.01f);

  const std::optional<float> alert = SecondsUntil(Status::WAIT_ALERT_START);
  ASSERT_TRUE(alert);
  EXPECT_NEAR(*alert, 2.0f, 1.5f * k60);
  EXPECT_EQ(cues.Count(SEName::TrollAlert), 1);
  EXPECT_TRUE(troll->foreShadow.isPlaying());

  // The warning runs 2.5 s at speed 1, 0.5 s at the pattern's 5.
  const std::optional<float> warned = SecondsUntil(Status::WAIT_ATTACK);
  ASSERT_TRUE(warned);
  // 2.5 s at speed 5 take 0.5 s. WAIT_ALERT_START and ALERT both fall within this time, so the
  // margin is a step wider than for the single waits.
  EXPECT_NEAR(*warned, 0.5f, 2.5f * k60);
  EXPECT_TRUE(troll->foreShadow.isStopped());
  EXPECT_FALSE(Hand()->ActiveSelf());

  const std::optional<float> strike = SecondsUntil(Status::ATTACK_PHRASE);
  ASSERT_TRUE(strike);
  EXPECT_NEAR(*strike, 1.0f, 1.5f * k60);
  // The hand comes out in the step that carries out the attack, one after the status has changed.
  engine.Step(k60);
  EXPECT_TRUE(Hand()->ActiveSelf());
  EXPECT_TRUE(troll->trollArmAnimator->GetBool(TrollController::kAttackStart));
  EXPECT_EQ(cues.Count(SEName::Explosion), 0) << "no blast before the hand is down";
}

// The reach is strict: 9.9 is in, 10 is out, and the shepherd at the very
// spot is never thrown.
TEST_F(TrollTest, TheBlastThrowsTheSheepWithinItsReachButNeverTheShepherd) {
  // The sheep at (-7, 7.1) is about 9.97 away, the root of 49 + 50.41, and so inside the reach of
  // 10, while the one at 10.05 is outside.
  LoadTroll({.sheep = {{9.9f, 0, 0}, {10.0f, 0, 0}, {0, 0, -4}, {-7, 0, 7.1f}, {0, 0, 10.05f}}});
  Wake();
  ASSERT_TRUE(SecondsUntil(Status::WAIT_RETREAT));
  EXPECT_EQ(troll->StrikeCount(), 1);
  const struct {
    int sheep;
    bool thrown;
  } cases[] = {{0, true}, {1, false}, {2, true}, {3, true}, {4, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(blast[static_cast<std::size_t>(c.sheep)]->sheepStatus == SheepStatus::BlowedUp, c.thrown)
        << "sheep " << c.sheep;
  }
  EXPECT_NE(shephard->sheepStatus, SheepStatus::BlowedUp);
  // Thrown, a sheep leaves the ground; it dies when its five seconds are up.
  Run(0.5f);
  EXPECT_GT(blast[0]->Position().y, 0.3f);
  EXPECT_LT(std::abs(blast[1]->Position().y), 0.05f);
  // With the half second before, 5.5 s have passed since the throw, just over its five.
  Run(5.0f);
  EXPECT_EQ(blast[0]->sheepStatus, SheepStatus::Dead);
}

TEST_F(TrollTest, TheHandLandingRingsShakesAndSounds) {
  LoadTroll({.patterns = {Pattern{.target = {2, 0, -3}}}});
  Wake();
  ASSERT_TRUE(SecondsUntil(Status::WAIT_RETREAT));
  const std::vector<ShownEffect> rings = cues.Of(EffectType::DogBarking);
  const std::vector<ShownEffect> hits = cues.Of(EffectType::Hit);
  ASSERT_EQ(rings.size(), 1u);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_LT(vec::Distance(rings[0].position, Vec3{2, 0, -3}), 1e-4f);
  EXPECT_FLOAT_EQ(rings[0].scale, 1.0f);
  EXPECT_FLOAT_EQ(rings[0].speed, 10.0f);
  EXPECT_LT(vec::Distance(hits[0].position, Vec3{2, 0, -3}), 1e-4f);
  EXPECT_FLOAT_EQ(hits[0].scale, 6.5f);
  EXPECT_FLOAT_EQ(hits[0].speed, 1.0f);
  const CameraManager* camera = CameraManager::Instance;
  ASSERT_NE(camera, nullptr);
  EXPECT_FLOAT_EQ(camera->timeLimitForShake, 1.5f);
  EXPECT_EQ(camera->attenuationMode, LerpMode::QuarterSin);
  EXPECT_EQ(camera->shakeRange, (Vec3{0.25f, 0.25f, 0.25f}));
  EXPECT_EQ(cues.Count(SEName::Explosion), 1);
  EXPECT_FALSE(troll->trollArmAnimator->GetBool(TrollController::kAttackStart));

  // The withdrawal ends in the rest pose; the hand is hidden again.
  ASSERT_TRUE(SecondsUntil(Status::RETREAT_PHRASE));
  EXPECT_TRUE(Hand()->ActiveSelf());
  for (int i = 0; i < 5 * 60 && Hand()->ActiveSelf(); ++i) engine.Step(k60);
  EXPECT_FALSE(Hand()->ActiveSelf());
}

// Paused, nothing advances: not the step, not its clock, not the warning on
// the ground, not the hand.
TEST_F(TrollTest, APauseFreezesTheStepItsClockTheWarningAndTheHand) {
  // Speed 1 keeps the full 2.5-s warning, so the 4 s of pause are longer than all of it and a
  // clock that ran on would show.
  LoadTroll({.patterns = {Pattern{.targetingSpeed = 1.0f}}});
  Wake();
  ASSERT_TRUE(SecondsUntil(Status::ALERT));
  Run(0.5f);
  SystemManager::Instance->pauseIngame = true;
  // One paused step goes by before the clock is read, so the value is the one the pause holds.
  engine.Step(k60);
  const float held = troll->statusTime;
  Run(4.0f);
  EXPECT_EQ(troll->status, Status::ALERT) << "the 2.5-s warning must not run out behind the pause";
  EXPECT_FLOAT_EQ(troll->statusTime, held);
  SystemManager::Instance->pauseIngame = false;
  const std::optional<float> rest = SecondsUntil(Status::WAIT_ATTACK);
  ASSERT_TRUE(rest);
  // If the clock was held at 0.5 s, another 2.0 s must follow; the pause adds nothing to the sum.
  EXPECT_NEAR(*rest + held, 2.5f, 0.1f);

  ASSERT_TRUE(SecondsUntil(Status::ATTACK_PHRASE));
  Run(0.3f);
  SystemManager::Instance->pauseIngame = true;
  engine.Step(k60);
  const float handTime = troll->trollArmAnimator->NormalizedTime(0);
  Run(3.0f);
  EXPECT_EQ(troll->status, Status::ATTACK_PHRASE);
  EXPECT_FLOAT_EQ(troll->trollArmAnimator->NormalizedTime(0), handTime);
  SystemManager::Instance->pauseIngame = false;
  EXPECT_TRUE(SecondsUntil(Status::WAIT_RETREAT, 3.0f));
}

TEST_F(TrollTest, ASecondPlayerComingInDoesNotRestartTheSequence) {
  LoadTroll({.patterns = {Pattern{.target = {1, 0, 1}, .startIn = 3.0f}, Pattern{.target = {5, 0, 5}}}});
  Wake();
  Run(1.0f);
  const float before = troll->statusTime;
  Wake();
  EXPECT_EQ(troll->status, Status::WAIT);
  EXPECT_FLOAT_EQ(troll->statusTime, before);
  // The troll is still in WAIT here, so waiting for WAIT at once would end on the next step with
  // pattern 0; going by way of WAIT_RETREAT makes it the next pattern's.
  ASSERT_TRUE(SecondsUntil(Status::WAIT_RETREAT));
  ASSERT_TRUE(SecondsUntil(Status::WAIT));
  EXPECT_EQ(troll->currentPattern, 1);
  Wake();
  EXPECT_EQ(troll->currentPattern, 1);
  EXPECT_EQ(troll->status, Status::WAIT);
}

TEST_F(TrollTest, ALoopingListStrikesPatternZeroAgainAfterItsLast) {
  LoadTroll({.patterns = {Pattern{.target = {0, 0, 8}}, Pattern{.target = {8, 0, 0}}, Pattern{.target = {-8, 0, 0}}},
             .loop = true});
  Wake();
  std::vector<int> struck;
  std::vector<Vec3> where;
  for (int i = 0; i < 40 * 60 && struck.size() < 4; ++i) {
    // A count that rises over one step marks a strike in that step, and currentPattern still names
    // the pattern it belongs to.
    const int before = troll->StrikeCount();
    engine.Step(k60);
    if (troll->StrikeCount() > before) {
      struck.push_back(troll->currentPattern);
      where.push_back(engine.FindObject("Holder")->Position());
    }
  }
  ASSERT_EQ(struck, (std::vector<int>{0, 1, 2, 0}));
  EXPECT_LT(vec::Distance(where[3], Vec3{0, 0, 8}), 1e-4f);
}

// After the last pattern of a list that does not loop the troll stays as it
// is: hand hidden, no more strikes, and no trigger wakes it again.
TEST_F(TrollTest, AListThatDoesNotLoopEndsForGood) {
  LoadTroll({.patterns = {Pattern{}, Pattern{.target = {4, 0, 0}}}});
  Wake();
  Run(20.0f);
  EXPECT_EQ(troll->StrikeCount(), 2);
  // The troll rests in RETREAT_PHRASE and does not return to STOP, the status from which the first
  // trigger woke it.
  EXPECT_EQ(troll->status, Status::RETREAT_PHRASE);
  EXPECT_EQ(troll->currentPattern, 1);
  EXPECT_FALSE(Hand()->ActiveSelf());
  EXPECT_FALSE(troll->trollArmAnimator->GetBool(TrollController::kAttackEnd));
  Wake();
  Run(10.0f);
  EXPECT_EQ(troll->StrikeCount(), 2);
}

// Scenes that leave a part out: a pattern without a target is passed over,
// a list of none is never played, a troll without a hand still strikes when
// the blow is due, one without warning effects does not wait for them.
TEST_F(TrollTest, APatternWithoutATargetIsPassedOver) {
  // The start passes over pattern 0. After pattern 1 the list passes over 2, wraps round, passes
  // over 0 and comes to 1 again.
  LoadTroll({.patterns = {Pattern{.hasTarget = false}, Pattern{.target = {6, 0, 0}}, Pattern{.hasTarget = false}},
             .loop = true});
  Wake();
  EXPECT_EQ(troll->currentPattern, 1);
  std::vector<int> struck;
  for (int i = 0; i < 30 * 60 && struck.size() < 3; ++i) {
    const int before = troll->StrikeCount();
    engine.Step(k60);
    if (troll->StrikeCount() > before) struck.push_back(troll->currentPattern);
  }
  EXPECT_EQ(struck, (std::vector<int>{1, 1, 1}));
}

TEST_F(TrollTest, AListWithNoTargetAtAllIsNeverPlayed) {
  for (const bool loop : {false, true}) {
    SCOPED_TRACE(loop ? "looping" : "once");
    // With loop on, the search for a target goes round the list, so this case also shows that it
    // ends when there is none.
    LoadTroll({.patterns = {Pattern{.hasTarget = false}, Pattern{.hasTarget = false}}, .loop = loop});
    Wake();
    Run(5.0f);
    EXPECT_EQ(troll->status, Status::STOP);
    EXPECT_EQ(troll->currentPattern, -1);
    EXPECT_EQ(cues.Count(SEName::TrollAlert), 0);
  }
}

TEST_F(TrollTest, AnEmptyListIsNeverPlayed) {
  for (const bool loop : {false, true}) {
    SCOPED_TRACE(loop ? "looping" : "once");
    LoadTroll({.patterns = {}, .loop = loop});
    Wake();
    // Asking for a pattern by number must not get past the empty list either; 3 lies outside it.
    troll->Play(3);
    Run(2.0f);
    EXPECT_EQ(troll->status, Status::STOP);
    EXPECT_EQ(troll->currentPattern, -1);
  }
}

TEST_F(TrollTest, WithoutAHandTheBlowLandsWhenDueAndTheListGoesOn) {
  LoadTroll({.patterns = {Pattern{.waitAttackIn = 0.5f}, Pattern{.target = {3, 0, 0}}}, .hand = false,
             .sheep = {{2, 0, 0}}});
  Wake();
  ASSERT_TRUE(SecondsUntil(Status::ATTACK_PHRASE));
  // With no arm to time the landing, the blow falls in the step after ATTACK_PHRASE begins. The
  // sheep stands 2 from the first target at the origin, well within the reach of 10.
  engine.Step(k60);
  EXPECT_EQ(troll->status, Status::WAIT_RETREAT);
  EXPECT_EQ(blast[0]->sheepStatus, SheepStatus::BlowedUp);
  EXPECT_EQ(cues.Count(SEName::Explosion), 1);
  Run(8.0f);
  EXPECT_EQ(troll->StrikeCount(), 2);
}

TEST_F(TrollTest, WithoutWarningEffectsTheAlertDoesNotWaitForThem) {
  LoadTroll({.patterns = {Pattern{.waitAttackIn = 0.5f}}, .foreShadow = false});
  Wake();
  const std::optional<float> strike = SecondsUntil(Status::ATTACK_PHRASE, 2.0f);
  ASSERT_TRUE(strike);
  // Of the two half seconds only waitAttackIn is left. Each status on the way may take a step, so
  // 4 steps, about 0.07 s, are allowed; a warning still waited for would bring the strike near 1.0
  // s.
  EXPECT_NEAR(*strike, 0.5f, 4.0f * k60);
  EXPECT_EQ(cues.Count(SEName::TrollAlert), 1);
}

}  // namespace
}  // namespace pasture::test
