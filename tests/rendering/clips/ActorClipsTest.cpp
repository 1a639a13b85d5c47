// The actors' default controllers (assets/animation/) on the clips of
// rendering/clips/, driven the way the actor code drives them: every motion an
// actor asks for is reached and poses the parts soundly, the troll's hand lands
// where the troll looks for it, and the shepherd's goal gestures step his
// motion on.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "platform/animation/Animation.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/files/Log.h"
#include "rendering/models/ModelParts.h"

namespace pasture {
namespace {

// Builds bare part hierarchies in code, puts an Animator on each and steps a real Engine at sixty
// frames a second, then reads back state names and part poses. MakeModel supplies the named
// objects, and Run or a local stepping loop moves time on. The tests steer the controllers by
// setting parameters before and between steps. In the goal test the flow also runs the other way:
// events reach a component beside the Animator, which writes the next motion number back to it.
constexpr float kFrame = 1.0f / 60.0f;

// Stands in for the shepherd, whose goal gestures step "CurrentMotion" on by
// events.
class GoalMotionSink : public Component {
  PASTURE_COMPONENT(GoalMotionSink)
 public:
  // The test copies this starting value into the Animator, so both sides begin at 40; two events
  // then bring both to 42.
  int motion = 40;
  int increments = 0;
  // SetInteger takes a whole value rather than a step, so the count is kept here and written out
  // after each change. The Animator must sit on the same object.
  void IncrementCurrentMotion() {
    ++increments;
    ++motion;
    GetObject().GetComponent<Animator>()->SetInteger("CurrentMotion", motion);
  }
  // Offers the method under a text name, so the string has to match the name that the events
  // carry.
  void Methods(MethodVisitor& m) override { m("IncrementCurrentMotion", &GoalMotionSink::IncrementCurrentMotion); }
};

class ActorClipsTest : public ::testing::Test {
 protected:
  // The echo switch belongs to the log as a whole, not to this fixture, so TearDown has to turn it
  // back on for later tests in the process.
  void SetUp() override { log::SetEchoEnabled(false); }
  void TearDown() override { log::SetEchoEnabled(true); }

  Engine engine;
  log::Capture capture;

  void Run(float seconds) {
    // The small margin absorbs the rounding that builds up in t: 0.5 s gives 30 steps, where a sum
    // just short of 0.5 would otherwise add a 31st.
    for (float t = 0.0f; t < seconds - 1e-5f; t += kFrame) engine.Step(kFrame);
  }
};

// Every part name of the naming convention, under a model root, Head and the
// face parts under Body as the builders make them.
Object* MakeModel(Engine& engine, const char* name) {
  // The actor takes the Animator later, and the parts hang one level further down, under Model.
  Object* actor = engine.CreateObject(name);
  Object* model = engine.CreateObject("Model", nullptr, actor);
  Object* body = engine.CreateObject(parts::kBody, nullptr, model);
  body->SetLocalPosition({0.0f, 0.6f, 0.0f});
  Object* head = engine.CreateObject(parts::kHead, nullptr, body);
  head->SetLocalPosition({0.0f, 0.2f, 0.5f});
  for (const char* p : {parts::kEarL, parts::kEarR, parts::kEyeL, parts::kEyeR, parts::kJaw, parts::kMouth}) {
    engine.CreateObject(p, nullptr, head);
  }
  for (const char* p : {parts::kTail, parts::kArmL, parts::kArmR}) engine.CreateObject(p, nullptr, body);
  // The arm is looked up by name, so the loop that creates the arms has to run first.
  engine.CreateObject(parts::kCrook, nullptr, actor->Find(parts::kArmR));
  for (const char* p : {parts::kLegFL, parts::kLegFR, parts::kLegBL, parts::kLegBR, parts::kLegL, parts::kLegR}) {
    // The legs share one position because the tests need their names and finite poses, not a
    // believable stance.
    engine.CreateObject(p, nullptr, model)->SetLocalPosition({0.2f, 0.5f, 0.3f});
  }
  Object* hand = engine.CreateObject(parts::kHand, nullptr, model);
  for (const char* p : {parts::kThumb, parts::kFinger1, parts::kFinger2, parts::kFinger3}) {
    engine.CreateObject(p, nullptr, hand);
  }
  return actor;
}

// Walks the whole subtree and fails at the first NaN or infinity in a local position, rotation or
// scale. Local values are enough, since each descendant is visited in turn.
bool PoseIsFinite(const Object& o) {
  const Vec3 p = o.LocalPosition();
  const Quat q = o.LocalRotation();
  const Vec3 s = o.LocalScale();
  for (const float f : {p.x, p.y, p.z, q.w, q.x, q.y, q.z, s.x, s.y, s.z}) {
    if (!std::isfinite(f)) return false;
  }
  for (const Object* c : o.Children()) {
    if (!PoseIsFinite(*c)) return false;
  }
  return true;
}

TEST_F(ActorClipsTest, DefaultControllersPlayTheMotionsTheActorsAskFor) {
  struct Case {
    const char* controller;
    std::vector<std::pair<const char*, int>> ints;
    float seconds;
    // Layers play side by side: with CurrentMotion and FaceMotion both at 20, the sheep is in Held
    // on layer 0 and in Face20 on layer 1.
    int layer;
    const char* expected;
  };
  const Case cases[] = {
      {"Sheep", {}, 0.5f, 0, "Idle0"},
      {"Sheep", {{"CurrentMotion", 10}}, 0.5f, 0, "Walk"},
      {"Sheep", {{"CurrentMotion", 20}}, 0.5f, 0, "Run"},
      {"Sheep", {{"CurrentMotion", 20}, {"FaceMotion", 20}}, 0.5f, 0, "Held"},
      {"Sheep", {{"CurrentMotion", 20}, {"FaceMotion", 20}}, 0.5f, 1, "Face20"},
      {"Sheep", {{"CurrentMotion", 30}}, 0.5f, 0, "Death"},
      {"Sheep", {{"CurrentMotion", 0}, {"FaceMotion", 0}}, 0.5f, 1, "Face0"},
      {"Sheep", {{"CurrentMotion", 5}}, 1.0f, 0, "Idle0"},  // an idle variant waits for the cycle's end
      {"Sheep", {{"CurrentMotion", 5}}, 3.0f, 0, "Idle5"},
      {"Dog", {}, 0.5f, 0, "Idle0"},
      {"Dog", {{"CurrentMotion", 8}}, 2.5f, 0, "Idle8"},
      {"Dog", {{"CurrentMotion", 10}}, 0.5f, 0, "Walk"},
      {"Dog", {{"CurrentMotion", 20}}, 0.5f, 0, "Run"},
      {"Dog", {{"CurrentMotion", 30}}, 0.5f, 0, "Bark"},
      {"Dog", {{"CurrentMotion", 40}}, 0.5f, 0, "Called"},
      {"Enemy", {}, 0.5f, 0, "Wait0"},
      {"Enemy", {{"WaitMotion", 3}}, 3.0f, 0, "Wait3"},
      {"Enemy", {{"CurrentMotion", 10}}, 0.5f, 0, "Walk"},
      {"Enemy", {{"CurrentMotion", 11}}, 0.5f, 0, "Stepback"},
      {"Enemy", {{"CurrentMotion", 20}}, 0.5f, 0, "Run"},
      {"Enemy", {{"CurrentMotion", 40}}, 0.5f, 0, "Flee"},
      {"Enemy", {{"CurrentMotion", 50}}, 0.5f, 0, "Lunge"},
      {"Enemy", {{"CurrentMotion", 60}}, 0.5f, 0, "Hold"},
      {"Enemy", {{"CurrentMotion", 70}}, 0.5f, 0, "Eat"},
      {"Shepherd", {}, 0.5f, 0, "Walk"},
      {"Shepherd", {{"CurrentMotion", 10}}, 0.5f, 0, "Idle"},
      {"TrollHand", {}, 0.5f, 0, "Pose"},
  };
  for (const Case& c : cases) {
    // A new actor for each case keeps one row's parameters and state from leaking into the next.
    Object* actor = MakeModel(engine, c.controller);
    auto* anim = actor->AddComponent<Animator>();
    anim->controller = c.controller;
    for (const auto& [name, value] : c.ints) anim->SetInteger(name, value);
    Run(c.seconds);
    EXPECT_EQ(anim->CurrentStateName(c.layer), c.expected) << c.controller << " after " << c.seconds << " s";
    EXPECT_TRUE(PoseIsFinite(*actor)) << c.controller << " " << c.expected;
    actor->Destroy();
  }
  EXPECT_TRUE(capture.Errors().empty()) << ::testing::PrintToString(capture.Errors());
}

TEST_F(ActorClipsTest, TheTrollsHandLandsAndWithdrawsWhereTheTrollLooksForIt) {
  for (const float speed : {1.0f, 2.0f}) {
    Object* actor = MakeModel(engine, "TrollHand");
    auto* anim = actor->AddComponent<Animator>();
    anim->controller = "TrollHand";
    Object* hand = actor->Find(parts::kHand);
    // Returns the number of frames until the state is current and its clip has played through
    // once. The state is tested first because the normalized time refers to whichever state is
    // playing. After 600 frames, ten seconds, it gives up with -1, which the callers' ASSERT_GT
    // turns into a failure.
    const auto stepUntil = [&](const char* state) {
      for (int frame = 1; frame <= 600; ++frame) {
        engine.Step(kFrame);
        if (anim->IsInState(state) && anim->NormalizedTime() >= 1.0f) return frame;
      }
      return -1;
    };
    // MakeModel gives the hand no position of its own, so a height above 5 after this step comes
    // from the animation.
    engine.Step(kFrame);
    EXPECT_GT(hand->LocalPosition().y, 5.0f) << "the hand waits raised";
    anim->SetBool("Attack_Start", true);
    anim->SetFloat("Speed_Multiply", speed);
    const int strike = stepUntil("enemy_hand_attack_02");
    ASSERT_GT(strike, 0);
    // The strike should take about 63 frames at speed 1 and half as many at speed 2, with three
    // frames of slack either way.
    EXPECT_NEAR(float(strike) * kFrame, 1.05f / speed, 0.05f);
    EXPECT_NEAR(hand->LocalPosition().y, 0.0f, 1e-3f) << "the strike ends with the palm on the target";
    anim->SetBool("Attack_Start", false);
    anim->SetBool("Attack_End", true);
    ASSERT_GT(stepUntil("Pose"), 0);
    EXPECT_GT(hand->LocalPosition().y, 5.0f);
    actor->Destroy();
    engine.Step(kFrame);
  }
}

TEST_F(ActorClipsTest, TheShepherdsGoalAnimationStepsTheMotionOnByEvents) {
  Object* actor = MakeModel(engine, "Shepherd");
  auto* anim = actor->AddComponent<Animator>();
  anim->controller = "Shepherd";
  auto* sink = actor->AddComponent<GoalMotionSink>();
  anim->speed = 1.2f;
  anim->SetInteger("CurrentMotion", sink->motion);
  // One second is short enough that the motion is still at its first value, so Cheer is seen
  // before an event moves it on.
  Run(1.0f);
  EXPECT_EQ(anim->CurrentStateName(), "Cheer");
  Run(6.0f);
  // An exact count also catches an event that fires again when its clip repeats.
  EXPECT_EQ(sink->increments, 2);
  EXPECT_EQ(anim->CurrentStateName(), "Happy");
}

}  // namespace
}  // namespace pasture
