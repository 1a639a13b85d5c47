// The Animator: transitions, playback and time, events, keyframe and procedural
// clips, cross-fades, broken controllers, and the fade screen's controller. The
// actors' controllers and clips are tested beside their clips, in
// tests/rendering/clips/.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/animation/Animation.h"
#include "platform/render/ColorTarget.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/files/Log.h"

namespace pasture {
namespace {

// Builds small Animator controllers from JSON text, steps an engine by chosen amounts and checks
// the state names, cycle counts, part poses and method calls that result. The fixture's Make gives
// an Actor with Body and Arm below it, and the tests then set parameters or call Play before
// stepping. Small components stand in for what an Animator reaches outside itself: a colour, named
// fields and event methods. Errors gather in one capture per test, so a count of them covers the
// whole test up to that point. Step sizes matter, because the step that takes a transition leaves
// the new state at time 0.
constexpr float kFrame = 1.0f / 60.0f;

// A colour a clip can drive, as a mesh renderer or UI image would be.
class Tint : public Component, public ColorTarget {
  PASTURE_COMPONENT(Tint)
 public:
  // The channels differ so that a test can tell which ones a curve wrote: an alpha curve must
  // leave green at 0.4.
  Rgba color{0.2f, 0.4f, 0.6f, 1.0f};
  bool showFlag = false;
  float level = 0.0f;
  Rgba GetColor() const override { return color; }
  void SetColor(Rgba c) override { color = c; }
  // Curves with the property "field" reach these members by the names given here, so a renamed key
  // breaks the JSON that uses it.
  void Fields(FieldVisitor& v) override {
    v("color", color);
    v("showFlag", showFlag);
    v("level", level);
  }
};

// Records the animation events it receives.
class Listener : public Component {
  PASTURE_COMPONENT(Listener)
 public:
  std::string label;
  // Borrowed from the test, which must set it before an event can fire, since the handlers write
  // through it unchecked.
  std::vector<std::string>* log = nullptr;
  void Ping(int v) { log->push_back(label + ".Ping(" + std::to_string(v) + ")"); }
  void Note(const std::string& s) { log->push_back(label + ".Note(" + s + ")"); }
  // An event carries a method name as text; this table ties it to the handler, one taking the
  // event's int and the other its string.
  void Methods(MethodVisitor& m) override {
    m("Ping", &Listener::Ping);
    m("Note", &Listener::Note);
  }
};

// Stands in for the fade screen, which hears of each finished fade by an event.
class EventSink : public Component {
  PASTURE_COMPONENT(EventSink)
 public:
  int completedFades = 0;
  void CompleteFade() { ++completedFades; }
  void Methods(MethodVisitor& m) override { m("CompleteFade", &EventSink::CompleteFade); }
};

// Test clips: "Arm" rises one unit per cycle and turns a quarter; the others
// hold it one unit below or above its rest position.
void Rise(ClipContext& ctx) {
  const PartId arm = ctx.Part("Arm");
  // Phase is the part of the cycle played. With the length of 2 registered below, 0.5 s gives
  // 0.25, so the arm rises 0.25 and turns 22.5 degrees.
  ctx.Move(arm, {0.0f, ctx.Phase(), 0.0f});
  ctx.Turn(arm, {0.0f, 90.0f * ctx.Phase(), 0.0f});
  // The Actor has no such part; moving it must leave the arm's pose as it was.
  ctx.Move(ctx.Part("NoSuchPart"), {9.0f, 9.0f, 9.0f});
}
void Low(ClipContext& ctx) { ctx.Move(ctx.Part("Arm"), {0.0f, -1.0f, 0.0f}); }
void High(ClipContext& ctx) { ctx.Move(ctx.Part("Arm"), {0.0f, 1.0f, 0.0f}); }
// Controllers name clips by these strings, and an unregistered name is refused when the controller
// is parsed.
PASTURE_REGISTER_CLIP("Test/Rise", Rise, .length = 2.0f);
PASTURE_REGISTER_CLIP("Test/Low", Low);
PASTURE_REGISTER_CLIP("Test/High", High);

class AnimationTest : public ::testing::Test {
 protected:
  // Several tests provoke errors on purpose; the capture still collects them while the echo is
  // off, and TearDown turns the echo on again for later tests.
  void SetUp() override { log::SetEchoEnabled(false); }
  void TearDown() override { log::SetEchoEnabled(true); }

  Engine engine;
  log::Capture capture;

  static std::shared_ptr<const AnimatorController> Parse(const std::string& json) {
    std::string error;
    auto c = ParseAnimatorController("test", json, &error);
    // A refused controller fails the test here with the parser's reason, but the null is still
    // returned and the test goes on.
    EXPECT_NE(c, nullptr) << error;
    return c;
  }

  /// An object "Actor" with Body/Arm below it and the controller playing.
  Animator* Make(const std::string& json) {
    Object* actor = engine.CreateObject("Actor");
    Object* body = engine.CreateObject("Body", nullptr, actor);
    Object* arm = engine.CreateObject("Arm", nullptr, body);
    // A rest position away from the origin separates moves made relative to rest, which keep x at
    // 1, from curves that set the position outright.
    arm->SetLocalPosition({1.0f, 0.0f, 0.0f});
    auto* anim = actor->AddComponent<Animator>();
    anim->SetControllerAsset(Parse(json));
    return anim;
  }

  void Run(float seconds, float dt = kFrame) {
    // The small margin keeps rounding in the running sum from adding a step: Run(1.0f, 0.25f)
    // takes four. A time that is no multiple of dt is rounded up to a whole step.
    for (float t = 0.0f; t < seconds - 1e-5f; t += dt) engine.Step(dt);
  }
};

// --- transitions ---------------------------------------------------------------------

constexpr const char* kSwitchboard = R"({
  "parameters": [{"name": "Mode", "type": "int"}, {"name": "Flag", "type": "bool"},
                 {"name": "Level", "type": "float"}, {"name": "Go", "type": "trigger"}],
  "layers": [{"states": [{"name": "Idle"}, {"name": "Equal"}, {"name": "NotEqual"}, {"name": "Greater"},
                         {"name": "Less"}, {"name": "Both"}, {"name": "IsTrue"}, {"name": "High"},
                         {"name": "Low"}, {"name": "Triggered"}],
    "transitions": [
      {"from": "Idle", "to": "Equal", "conditions": [{"parameter": "Mode", "op": "equals", "value": 3}]},
      {"from": "Idle", "to": "Greater", "conditions": [{"parameter": "Mode", "op": "greater", "value": 5}]},
      {"from": "Idle", "to": "Less", "conditions": [{"parameter": "Mode", "op": "less", "value": -2}]},
      {"from": "Idle", "to": "Both", "conditions": [{"parameter": "Mode", "op": "equals", "value": 1},
                                                     {"parameter": "Flag", "op": "true"}]},
      {"from": "Idle", "to": "IsTrue", "conditions": [{"parameter": "Flag", "op": "true"}]},
      {"from": "Idle", "to": "High", "conditions": [{"parameter": "Level", "op": "greater", "value": 0.5}]},
      {"from": "Idle", "to": "Low", "conditions": [{"parameter": "Level", "op": "less", "value": -0.5}]},
      {"from": "Idle", "to": "Triggered", "conditions": [{"parameter": "Go"}]},
      {"from": "Idle", "to": "NotEqual", "conditions": [{"parameter": "Mode", "op": "notEquals", "value": 0},
                                                         {"parameter": "Flag", "op": "false"}]}
    ]}]})";

// The order of the transitions in the JSON decides between several that hold. Mode 4 with Flag set
// satisfies only IsTrue. Mode 6 satisfies both Greater and the last entry, NotEqual, and Greater
// wins by standing first. Mode 5 fails the strict "greater than 5" and falls through to NotEqual.
TEST_F(AnimationTest, TransitionsTakeTheFirstWhoseConditionsAllHold) {
  struct Case {
    const char* what;
    int mode;
    bool flag;
    float level;
    bool go;
    const char* expected;
  };
  const Case cases[] = {
      {"nothing holds", 0, false, 0.0f, false, "Idle"},
      {"int equals", 3, false, 0.0f, false, "Equal"},
      {"int not equals, bool false", 4, false, 0.0f, false, "NotEqual"},
      {"an earlier transition wins", 4, true, 0.0f, false, "IsTrue"},
      {"int greater is strict", 5, false, 0.0f, false, "NotEqual"},
      {"int greater", 6, false, 0.0f, false, "Greater"},
      {"int less", -3, false, 0.0f, false, "Less"},
      {"every condition must hold", 1, true, 0.0f, false, "Both"},
      {"float greater", 0, false, 0.6f, false, "High"},
      {"float greater is strict", 0, false, 0.5f, false, "Idle"},
      {"float less", 0, false, -0.7f, false, "Low"},
      {"trigger", 0, false, 0.0f, true, "Triggered"},
  };
  for (const Case& c : cases) {
    Animator* anim = Make(kSwitchboard);
    anim->SetInteger("Mode", c.mode);
    anim->SetBool("Flag", c.flag);
    anim->SetFloat("Level", c.level);
    // The trigger is set only for its own case, as a set trigger would hold alongside the other
    // conditions.
    if (c.go) anim->SetTrigger("Go");
    // One step is enough to leave Idle, and no transition leads out of the states it can reach, so
    // the name read next is the first choice.
    engine.Step(0.1f);
    EXPECT_EQ(anim->CurrentStateName(), c.expected) << c.what;
    // The next case builds a new Actor, so no parameter or state carries over.
    anim->GetObject().Destroy();
  }
  EXPECT_TRUE(capture.Errors().empty()) << ::testing::PrintToString(capture.Errors());
}

TEST_F(AnimationTest, TriggersAreUsedUpAndAnyTransitionsDoNotRestartTheirTarget) {
  Animator* anim = Make(R"({
    "parameters": [{"name": "Go", "type": "trigger"}, {"name": "Mode", "type": "int"}],
    "layers": [{"states": [{"name": "Idle"}, {"name": "Hop"}, {"name": "Walk"}],
      "transitions": [{"from": "any", "to": "Hop", "conditions": [{"parameter": "Go"}]},
                      {"from": "Hop", "to": "Idle", "exitTime": 1},
                      {"from": "any", "to": "Walk", "conditions": [{"parameter": "Mode", "op": "equals", "value": 2}]}]}]})");
  anim->SetTrigger("Go");
  engine.Step(0.25f);
  EXPECT_EQ(anim->CurrentStateName(), "Hop");
  // Hop has no clip and so runs a cycle of one second; four steps bring it to its exit time of 1
  // and back to Idle.
  Run(1.0f, 0.25f);
  EXPECT_EQ(anim->CurrentStateName(), "Idle");
  // Had Go stayed set, this step would enter Hop again through the "any" transition.
  engine.Step(0.25f);
  EXPECT_EQ(anim->CurrentStateName(), "Idle") << "the trigger was used by the first transition";

  anim->SetInteger("Mode", 2);
  engine.Step(0.25f);
  // The step before entered Walk at time 0, so 1.5 s at one second a cycle gives 1.5. Mode is
  // still 2 throughout, and a restart on each step would keep the time near 0.
  Run(1.5f, 0.25f);
  EXPECT_EQ(anim->CurrentStateName(), "Walk");
  EXPECT_FLOAT_EQ(anim->NormalizedTime(), 1.5f) << "a held condition must not restart the state every frame";
}

TEST_F(AnimationTest, ExitTimesWaitForTheCycleOfLoopingStatesOnly) {
  struct Case {
    bool loop;
    float leavesAt;  // seconds of the state, stepped by 0.25
  };
  // Flag is set once the state has played 0.75 s; exit time 0.5 cycles of 1 s.
  for (const Case c : {Case{true, 1.5f}, Case{false, 1.0f}}) {
    Animator* anim = Make(std::string(R"({
      "parameters": [{"name": "Flag", "type": "bool"}],
      "layers": [{"states": [{"name": "Play", "loop": )") +
                          (c.loop ? "true" : "false") + R"(}, {"name": "Next"}],
        "transitions": [{"from": "Play", "to": "Next", "exitTime": 0.5,
                         "conditions": [{"parameter": "Flag", "op": "true"}]}]}]})");
    Run(0.75f, 0.25f);
    anim->SetBool("Flag", true);
    float left = 0.0f;
    // Here t is the state's age after the step. Zero in left means it has not left yet, so the
    // loop ends at the first departure, and a state that never leaves fails the comparison.
    for (float t = 1.0f; t <= 3.0f && left == 0.0f; t += 0.25f) {
      engine.Step(0.25f);
      if (anim->IsInState("Next")) left = t;
    }
    EXPECT_FLOAT_EQ(left, c.leavesAt) << (c.loop ? "looping" : "one-shot");
    anim->GetObject().Destroy();
  }
}

// --- playback --------------------------------------------------------------------------

constexpr const char* kTwoLayers = R"({
  "parameters": [{"name": "Rate", "type": "float", "default": 1}],
  "layers": [
    {"name": "Base", "states": [{"name": "Walk", "clip": {"length": 2, "loop": true}},
                                {"name": "Run", "clip": {"length": 2, "loop": true}, "speed": 0.5,
                                 "speedParameter": "Rate"}]},
    {"name": "Face", "states": [{"name": "Blink", "clip": {"length": 0.5, "loop": false}}]}]})";

TEST_F(AnimationTest, PlayLetsTheCurrentStateContinueAndRestartsOnRequest) {
  Animator* anim = Make(kTwoLayers);
  EXPECT_TRUE(anim->Play("Walk"));
  Run(0.5f, 0.25f);
  EXPECT_TRUE(anim->Play("Walk"));
  engine.Step(0.5f);
  // Two quarter steps and one half step make 1 s of a 2 s clip. A restart at the second Play would
  // have given 0.25.
  EXPECT_FLOAT_EQ(anim->NormalizedTime(), 0.5f) << "playing the current state again continues it";

  // The third argument counts cycles, not seconds, and takes effect at once, without a step.
  anim->Play("Walk", 0, 0.25f);
  EXPECT_FLOAT_EQ(anim->NormalizedTime(), 0.25f) << "an explicit time restarts it there";
  anim->Play("Run");
  EXPECT_EQ(anim->CurrentStateName(), "Run");
  EXPECT_FLOAT_EQ(anim->NormalizedTime(), 0.0f) << "another state starts from its beginning";

  EXPECT_FALSE(anim->Play("Fly"));
  // The controller has two layers, so layer 5 is refused as well. Neither refusal disturbs the
  // playing state, and the two leave one error between them.
  EXPECT_FALSE(anim->Play("Walk", 5));
  EXPECT_EQ(anim->CurrentStateName(), "Run");
  EXPECT_EQ(capture.Errors().size(), 1u) << "an unknown state is reported once";
}

TEST_F(AnimationTest, NormalizedTimeCountsCyclesPerLayer) {
  Animator* anim = Make(kTwoLayers);
  // The layers run on the same clock but divide it by their own clip lengths: 3 s is 1.5 cycles of
  // the 2 s Walk and 6 of the 0.5 s Blink.
  Run(3.0f, 0.25f);
  EXPECT_EQ(anim->LayerCount(), 2);
  EXPECT_EQ(anim->LayerIndex("Face"), 1);
  EXPECT_EQ(anim->CurrentStateName(0), "Walk");
  EXPECT_TRUE(anim->IsInState("Blink", 1));
  EXPECT_FALSE(anim->IsInState("Blink", 0));
  EXPECT_FLOAT_EQ(anim->NormalizedTime(0), 1.5f) << "a looping state counts on past 1";
  EXPECT_FLOAT_EQ(anim->NormalizedTime(1), 6.0f) << "so does a one-shot that has ended";
  // A layer index past either end gives an empty name or a time of 0.
  EXPECT_EQ(anim->CurrentStateName(2), "");
  EXPECT_EQ(anim->NormalizedTime(-1), 0.0f);
}

TEST_F(AnimationTest, SpeedsMultiplyAndZeroStandsStill) {
  Animator* anim = Make(kTwoLayers);
  anim->Play("Run");
  anim->SetFloat("Rate", 3.0f);
  anim->speed = 2.0f;  // 2 x 0.5 x 3: three seconds of clip per second
  engine.Step(0.5f);
  // Half a second at three times speed plays 1.5 s of a 2 s clip, which is 0.75 cycles.
  EXPECT_FLOAT_EQ(anim->NormalizedTime(), 0.75f);
  // The time must hold at 0.75 through the three values in turn: a negative speed does not rewind,
  // and a NaN must not get into the stored time.
  for (const float stopped : {0.0f, -1.0f, std::nanf("")}) {
    anim->speed = stopped;
    Run(1.0f, 0.25f);
    EXPECT_FLOAT_EQ(anim->NormalizedTime(), 0.75f) << stopped;
  }
}

TEST_F(AnimationTest, SwitchedOffAndOnItStartsAgainFromItsDefaultStatesPosedAtOnce) {
  Animator* anim = Make(R"({"parameters": [{"name": "Rate", "type": "float", "default": 1}],
    "layers": [{"states": [{"name": "Low", "clip": "Test/Low"}, {"name": "High", "clip": "Test/High"}]}]})");
  Object* arm = anim->GetObject().Find("Arm");
  anim->SetFloat("Rate", 2.0f);
  anim->Play("High");
  engine.Step(0.5f);
  anim->GetObject().SetActive(false);
  // No step follows before the checks, so the switch itself must choose the default state, Low,
  // and pose it.
  anim->GetObject().SetActive(true);
  EXPECT_EQ(anim->CurrentStateName(), "Low");
  EXPECT_EQ(anim->NormalizedTime(), 0.0f);
  // Low puts the arm one unit below its rest height of 0. Measured from where High had left it, at
  // 1, the result would be 0, so rest must survive the switch.
  EXPECT_NEAR(arm->LocalPosition().y, -1.0f, 1e-5f) << "shown this frame, so posed before its next LateUpdate";
  EXPECT_EQ(anim->GetFloat("Rate"), 2.0f) << "parameters are kept";
}

// --- events ---------------------------------------------------------------------------

TEST_F(AnimationTest, EventsCallTheObjectsComponentsByNameOncePerPass) {
  Animator* anim = Make(R"({"layers": [{"states": [{"name": "Loop", "clip": {"length": 1, "loop": true,
      "events": [{"time": 0.25, "method": "Ping", "int": 7}, {"time": 0.75, "method": "Note", "string": "hi"}]}}]}]})");
  std::vector<std::string> calls;
  for (const char* label : {"a", "b"}) {
    auto* l = anim->GetObject().AddComponent<Listener>();
    l->label = label;
    l->log = &calls;
  }
  // Sits on a child, not on the Animator's own object; events must not reach it, so "body" never
  // shows in the calls.
  auto* elsewhere = anim->GetObject().Find("Body")->AddComponent<Listener>();
  elsewhere->label = "body";
  elsewhere->log = &calls;

  Run(1.0f, 0.1f);
  // One cycle passes 0.25 and 0.75 once each. For each event the listeners are called in the order
  // they were added.
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Ping(7)", "b.Ping(7)", "a.Note(hi)", "b.Note(hi)"}));

  calls.clear();
  engine.Step(2.0f);  // jumps over each event twice
  // Two seconds hold two cycles of two events, each heard by two listeners, which makes eight
  // calls even though no frame landed on an event.
  EXPECT_EQ(calls.size(), 8u);
  EXPECT_EQ(calls.front(), "a.Ping(7)");

  calls.clear();
  anim->speed = 0.0f;
  Run(2.0f, 0.1f);
  EXPECT_TRUE(calls.empty()) << "no time passes at speed 0, so no event fires";
  EXPECT_TRUE(capture.Errors().empty()) << ::testing::PrintToString(capture.Errors());
}

TEST_F(AnimationTest, AnEventAtTheEndOfAOneShotFiresOnceAndAMissingReceiverIsReported) {
  Animator* anim = Make(R"({"layers": [{"states": [{"name": "Once", "clip": {"length": 0.5,
      "events": [{"time": 0.5, "method": "CompleteFade"}, {"normalizedTime": 0, "method": "Nobody"}]}}]}]})");
  auto* sink = anim->GetObject().AddComponent<EventSink>();
  // Four times the clip's length, so an event repeated after the end, or one lost exactly at it,
  // would change the count.
  Run(2.0f);
  EXPECT_EQ(sink->completedFades, 1);
  // The clip's other event, at its very start, names a method that no component has; it must be
  // reported just once.
  ASSERT_EQ(capture.Errors().size(), 1u);
  EXPECT_NE(capture.Errors()[0].find("Nobody"), std::string::npos);
}

// --- clips ------------------------------------------------------------------------------

TEST_F(AnimationTest, KeyframeCurvesPosePartsColoursAndFields) {
  Animator* anim = Make(R"({"layers": [{"states": [{"name": "Show", "clip": {"length": 1, "curves": [
      {"path": "Body", "property": "localPosition", "keys": [[0, [0, 0, 0]], [1, [2, 4, 0]]]},
      {"path": "Body/Arm", "property": "localRotation", "keys": [[0, [0, 0, 0]], [1, [0, 270, 0]]]},
      {"path": "Body", "property": "localScale", "interpolation": "constant", "keys": [[0, [1, 1, 1]], [0.4, [2, 2, 2]]]},
      {"path": "Lamp", "property": "color", "keys": [[0, [1, 0, 0, 1]], [1, "#0000ffff"]]},
      {"path": "Glow", "property": "alpha", "keys": [[0, 1], [1, 0]]},
      {"path": "Flag", "property": "active", "keys": [[0, false], [0.4, true]]},
      {"path": "Lamp", "property": "field", "component": "Tint", "field": "showFlag", "keys": [[0, false], [0.4, true]]},
      {"path": "Lamp", "property": "field", "component": "Tint", "field": "level", "keys": [[0, 0], [1, 10]]},
      {"path": "Gone", "property": "active", "keys": [[0, true]]}]}}]}]})");
  Object& self = anim->GetObject();
  // These children are made after the controller was set but before the first step, which is early
  // enough for the curves to find them. "Gone" is never made.
  Tint* lamp = engine.CreateObject("Lamp", nullptr, &self)->AddComponent<Tint>();
  Tint* glow = engine.CreateObject("Glow", nullptr, &self)->AddComponent<Tint>();
  Object* flag = engine.CreateObject("Flag", nullptr, &self);
  Object* body = self.Find("Body");
  Object* arm = self.Find("Arm");

  engine.Step(0.25f);
  // A quarter of the way from 0 to 4 is 1. The constant and bool curves still hold their first
  // key, as the second comes at 0.4.
  EXPECT_NEAR(body->LocalPosition().y, 1.0f, 1e-5f);
  EXPECT_EQ(body->LocalScale(), Vec3(1.0f)) << "constant keys step";
  EXPECT_FALSE(flag->ActiveSelf());
  EXPECT_FALSE(lamp->showFlag);
  EXPECT_NEAR(lamp->level, 2.5f, 1e-5f);
  engine.Step(0.25f);
  EXPECT_NEAR(body->LocalPosition().x, 1.0f, 1e-5f);
  EXPECT_NEAR(body->LocalPosition().y, 2.0f, 1e-5f);
  // Half of 270 degrees is 135. Blending the two rotations by the shorter way round would have
  // ended near -45.
  EXPECT_NEAR(quat::YawOf(arm->LocalRotation()), 135.0f, 1e-3f) << "angles interpolate, not rotations";
  EXPECT_EQ(body->LocalScale(), Vec3(2.0f));
  EXPECT_NEAR(lamp->color.r, 0.5f, 1e-5f);
  EXPECT_NEAR(lamp->color.b, 0.5f, 1e-5f);
  EXPECT_NEAR(glow->color.a, 0.5f, 1e-5f);
  // Glow has only an alpha curve, so its green is still the one Tint started with.
  EXPECT_EQ(glow->color.g, 0.4f) << "alpha alone keeps the colour";
  EXPECT_TRUE(flag->ActiveSelf());
  EXPECT_TRUE(lamp->showFlag) << "a field keyed with bools steps";
  EXPECT_NEAR(lamp->level, 5.0f, 1e-5f);
  // Two steps have played the clip by now, yet the missing part is reported once.
  ASSERT_EQ(capture.Errors().size(), 1u);
  EXPECT_NE(capture.Errors()[0].find("\"Gone\""), std::string::npos);
}

// A loaded Animator binds its states up front (the scene loader calls
// OnLoaded, on inactive objects too), yet a part still rests where the game
// left it when a state first poses it, and a state whose part appears only
// later still finds it when first played.
TEST_F(AnimationTest, StatesBoundWhenLoadedRestWherePartsStandWhenFirstPosed) {
  Animator* anim = Make(R"({"layers": [{"states": [{"name": "Still"},
      {"name": "Lift", "clip": {"length": 1, "curves": [
        {"path": "Body/Arm", "property": "localPosition", "keys": [[0, [0, 2, 0]], [1, [0, 2, 0]]]}]}},
      {"name": "Grow", "clip": {"length": 1, "curves": [
        {"path": "Later", "property": "localScale", "keys": [[0, [3, 3, 3]], [1, [3, 3, 3]]]}]}}]}]})");
  // The object is built in code, so the test makes the loader's call itself, while the arm still
  // stands at x = 1 and "Later" does not exist.
  anim->OnLoaded();
  Object* arm = anim->GetObject().Find("Arm");
  // Moved after binding: a rest position taken at binding would later bring the arm back to x = 1
  // instead of 4.
  arm->SetLocalPosition({4.0f, 0.0f, 0.0f});
  engine.Step(kFrame);
  EXPECT_EQ(arm->LocalPosition(), Vec3(4.0f, 0.0f, 0.0f)) << "a state not yet played leaves it alone";

  anim->Play("Lift");
  engine.Step(kFrame);
  // The curve sets the position outright, so the rest x of 4 is replaced, not added to.
  EXPECT_EQ(arm->LocalPosition(), Vec3(0.0f, 2.0f, 0.0f));
  anim->Play("Still");
  engine.Step(kFrame);
  EXPECT_EQ(arm->LocalPosition(), Vec3(4.0f, 0.0f, 0.0f)) << "back to where it stood when first posed";

  // Made only now, long after binding. Looking for it too early must not have logged an error,
  // which the last check confirms.
  Object* later = engine.CreateObject("Later", nullptr, &anim->GetObject());
  anim->Play("Grow");
  engine.Step(kFrame);
  EXPECT_EQ(later->LocalScale(), Vec3(3.0f));
  EXPECT_TRUE(capture.Errors().empty()) << ::testing::PrintToString(capture.Errors());
}

TEST_F(AnimationTest, ProceduralClipsMovePartsFromRestAndLetGoOfThemAfterwards) {
  Animator* anim = Make(R"({"layers": [{"states": [{"name": "Rise", "clip": "Test/Rise"}, {"name": "Still"}]}]})");
  Object* arm = anim->GetObject().Find("Arm");
  engine.Step(0.5f);
  // The clip moves the arm only in y, relative to rest, so x stays at 1.
  EXPECT_NEAR(arm->LocalPosition().x, 1.0f, 1e-5f);
  EXPECT_NEAR(arm->LocalPosition().y, 0.25f, 1e-5f);
  EXPECT_NEAR(quat::YawOf(arm->LocalRotation()), 22.5f, 1e-3f);

  anim->Play("Still");
  engine.Step(0.1f);
  EXPECT_EQ(arm->LocalPosition(), Vec3(1.0f, 0.0f, 0.0f)) << "back to rest once no state moves it";
  // Still moves nothing, so once the arm has been put back to rest, a position set from outside
  // must last through the next step.
  arm->SetLocalPosition({5.0f, 5.0f, 5.0f});
  engine.Step(0.1f);
  EXPECT_EQ(arm->LocalPosition(), Vec3(5.0f)) << "then it is the game's again";
}

TEST_F(AnimationTest, ACrossFadeBlendsFromTheOldStateToTheNew) {
  Animator* anim = Make(R"({"parameters": [{"name": "Up", "type": "bool"}],
    "layers": [{"states": [{"name": "Low", "clip": "Test/Low"}, {"name": "High", "clip": "Test/High"}],
      "transitions": [{"from": "Low", "to": "High", "duration": 1,
                       "conditions": [{"parameter": "Up", "op": "true"}]}]}]})");
  Object* arm = anim->GetObject().Find("Arm");
  anim->SetBool("Up", true);
  // This short step only takes the transition. The blend is still at its start, so the arm shows
  // Low's height of -1.
  engine.Step(0.01f);
  EXPECT_NEAR(arm->LocalPosition().y, -1.0f, 1e-5f);
  engine.Step(0.5f);
  // Half of the one-second blend has passed, and midway between -1 and 1 is 0.
  EXPECT_NEAR(arm->LocalPosition().y, 0.0f, 1e-5f);
  EXPECT_TRUE(anim->IsInTransition());
  EXPECT_EQ(anim->CurrentStateName(), "High") << "the state being entered is current at once";
  // Brings the blend to 1.1 s, past its duration, so only High is left.
  engine.Step(0.6f);
  EXPECT_NEAR(arm->LocalPosition().y, 1.0f, 1e-5f);
  EXPECT_FALSE(anim->IsInTransition());
}

// --- broken data ---------------------------------------------------------------------

TEST_F(AnimationTest, BrokenControllersAreRefusedWithTheReason) {
  // Each pair is a controller and a piece of the reason expected for it. The value 1e39 is
  // well-formed JSON and fits a double but not a float, whose largest value is about 3.4e38, so
  // the parser has to check the range itself.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"layers": [{"states": [{"name": "A", "lenght": 1}]}]})", "unknown key \"lenght\""},
      {R"({"layers": [{"states": [{"name": "A", "clip": "Nope/Clip"}]}]})", "no clip \"Nope/Clip\""},
      {R"({"layers": [{"states": [{"name": "A"}, {"name": "A"}]}]})", "declared twice"},
      {R"({"layers": [{"states": [{"name": "A"}],
          "transitions": [{"from": "A", "to": "B", "exitTime": 1}]}]})",
       "no state \"B\""},
      {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "any", "to": "A"}]}]})",
       "needs conditions or an exit time"},
      {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "any", "to": "A",
          "conditions": [{"parameter": "Speed", "op": "greater", "value": 1}]}]}]})",
       "unknown parameter \"Speed\""},
      {R"({"parameters": [{"name": "F", "type": "float"}], "layers": [{"states": [{"name": "A"}],
          "transitions": [{"from": "any", "to": "A", "conditions": [{"parameter": "F", "op": "equals", "value": 1}]}]}]})",
       "does not suit"},
      {R"({"parameters": [{"name": "N", "type": "int"}], "layers": [{"states": [{"name": "A", "speedParameter": "N"}]}]})",
       "not a float parameter"},
      {R"({"layers": [{"states": [{"name": "A", "clip": {"curves": [{"property": "localPosition",
          "keys": [[1, [0, 0, 0]], [0, [1, 1, 1]]]}]}}]}]})",
       "out of time order"},
      {R"({"layers": [{"states": [{"name": "A", "clip": {"curves": [{"property": "size",
          "keys": [[0, 1]]}]}}]}]})",
       "unknown property \"size\""},
      {R"({"layers": [{"states": [{"name": "A", "clip": {"length": 1, "events": [{"time": 2, "method": "X"}]}}]}]})",
       "outside the clip's length"},
      {R"({"layers": [{"states": [{"name": "A", "clip": {"curves": [{"property": "localScale",
          "keys": [[0, [1, 1e39, 1]]]}]}}]}]})",
       "expected [x, y, z] within the float range"},
      {R"({"layers": [{"states": [{"name": "A", "clip": {"curves": [{"property": "color",
          "keys": [[0, [1, 1, 1, -1e39]]]}]}}]}]})",
       "within the float range"},
      {R"({"parameters": [{"name": "F", "type": "float", "default": 1e39}], "layers": [{"states": [{"name": "A"}]}]})",
       "default: expected a number within the float range"},
      {R"({"layers": []})", "at least one layer"},
      {R"({"layers": [{"states": [{"name": "A"}]}], )", "parse"},
  };
  for (const auto& [json, reason] : cases) {
    std::string error;
    // A refusal means both a null controller and a filled error; the text is matched in part, so
    // the wording around it may change.
    EXPECT_EQ(ParseAnimatorController("broken", json, &error), nullptr) << reason;
    EXPECT_NE(error.find(reason), std::string::npos) << "wanted \"" << reason << "\" in: " << error;
  }
}

TEST_F(AnimationTest, UnknownParametersAreReportedOnceAndIgnored) {
  Animator* anim = Make(kSwitchboard);
  anim->SetInteger("Speed", 3);
  // A setter of the wrong type must neither convert nor store the value, so Mode still reads 0
  // below.
  anim->SetFloat("Mode", 1.0f);  // Mode is an int
  EXPECT_EQ(anim->GetInteger("Speed"), 0);
  EXPECT_EQ(anim->GetInteger("Mode"), 0);
  // Covers the calls so far: writing and reading the unknown name and the write of the wrong type
  // leave one error in total.
  EXPECT_EQ(capture.Errors().size(), 1u);
  EXPECT_FALSE(anim->ParameterIdOf("Speed").Valid());
  const AnimatorParameterId mode = anim->ParameterIdOf("Mode");
  // An id looked up once sets the same parameter as the name does.
  anim->SetInteger(mode, 3);
  EXPECT_EQ(anim->GetInteger("Mode"), 3);
}

TEST_F(AnimationTest, EachFadeEndsAtItsCoverWithOneCompleteFade) {
  const std::pair<const char*, float> fades[] = {{"FadeIn", 0.0f},         {"FadeOut", 1.0f},
                                                 {"FadeHalfToZero", 0.0f}, {"FadeZeroToHalf", 0.5f},
                                                 {"FadeHalfToOne", 1.0f},  {"FadeOneToHalf", 0.5f}};
  for (const auto& [state, cover] : fades) {
    Object* screen = engine.CreateObject("Fade");
    auto* image = screen->AddComponent<Tint>();
    auto* anim = screen->AddComponent<Animator>();
    // Names a controller asset instead of handing over parsed JSON as Make does, so this test runs
    // the fade screen's own data.
    anim->controller = "FadeScreen";
    // A new sink for each fade starts its count at 0, and it must be in place before the fade
    // ends.
    auto* sink = screen->AddComponent<EventSink>();
    engine.Step(kFrame);
    EXPECT_EQ(image->color.a, 1.0f) << "the screen starts covered";
    anim->Play(state);
    Run(1.5f);
    // Exactly one: neither the state shown before Play nor the time left after the fade may add
    // another call.
    EXPECT_EQ(sink->completedFades, 1) << state;
    EXPECT_NEAR(image->color.a, cover, 1e-5f) << state;
    screen->Destroy();
  }
}

}  // namespace
}  // namespace pasture
