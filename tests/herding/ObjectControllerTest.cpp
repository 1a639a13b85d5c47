// The moving-actor base: turning, slowing and arriving, the push between
// neighbours, wading ripples, the shadow technique and the set-up.
#include "herding/ObjectController.h"

#include "common/Quat.h"
#include "core/SystemManager.h"
#include "herding/SheepManager.h"
#include "herding/ShephardController.h"
#include "platform/scene/Engine.h"
#include "platform/render/Lighting.h"
#include "platform/files/Log.h"
#include "platform/nav/NavAgent.h"
#include "rendering/ActiveWaterSurfaceController.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneManager.h"

#include "support/StandardEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace pasture {
namespace {

constexpr float k60 = 1.0f / 60;
constexpr float k30 = 1.0f / 30;

// An actor kind that reports its water effect switch, as the dog will.
class Wader final : public ObjectController {
 public:
  // One entry is kept per call, in order, so a test can count the calls as well as read the last
  // value.
  std::vector<bool> effects;

 protected:
  void ChangeWaterEffect(bool _inWater) override { effects.push_back(_inWater); }
};

// Folds a yaw above 180 into the negative half, so 315 becomes -45. That is the range std::atan2
// gives, which lets a facing and a direction of travel be compared with the same expected value.
float SignedYaw(const Object& o) {
  const float y = quat::YawOf(o.Rotation());
  return y > 180.0f ? y - 360.0f : y;
}

class ObjectControllerTest : public ::testing::Test {
 protected:
  // The clock is the only object the scene text brings in; each test makes its own actors. The log
  // echo is switched off here and must be switched on again in TearDown, because the setting is
  // not tied to this fixture's engine.
  void SetUp() override {
    log::SetEchoEnabled(false);
    ASSERT_NE(engine.Scenes().LoadFromText("Actors", R"({"objects": [
      {"name": "Clock", "components": [{"type": "SystemManager"}]}]})"),
              nullptr);
  }
  void TearDown() override { log::SetEchoEnabled(true); }

  // The object is placed and turned before the component is added, so the actor never exists at a
  // wrong position. It is not ready to walk yet: its pathManager is there only after a frame has
  // run, so callers step the engine before using WalkTo.
  template <class T = ObjectController>
  T* Make(const std::string& name, Vec3 position, float yaw = 0.0f) {
    Object* o = engine.CreateObject(name);
    o->SetPosition(position);
    // Turned half round exactly, so that a point straight ahead of the world
    // lies exactly behind (quat::Yaw(180) leaves a rounding sliver).
    o->SetRotation(yaw == 180.0f ? Quat(0.0f, 0.0f, 1.0f, 0.0f) : quat::Yaw(yaw));
    return o->AddComponent<T>();
  }
  // Runs a frame of `dt` (the clock's frame step with it), which also starts
  // new actors, then gives the actor one point to walk to.
  static void WalkTo(ObjectController& actor, Vec3 target) {
    // The radius of 0 matters: with a larger one, a point only 0.005 away would count as reached
    // and there would be no last step to measure. The point goes in without a marker and without
    // navigation, so the way is a straight line.
    actor.pathManager->AddPath(actor.Position(), target, 0.0f, 0.0f, PathPriority::Ordered, false, false, false);
    // Fetching the point fills currentPath, which UpdateMoving then walks towards. Without this
    // call the actor would behave as if it had nowhere to go.
    actor.GetCurrentPath(false, true);
  }

  testsupport::StandardEngine engine;
  log::Capture capture;
};

// Each case runs a single UpdateMoving on a new actor, so the yaw afterwards is exactly one
// frame's turn. The turn is a share of the angle still to go, scaled by the frame time and then
// capped by the limit.
TEST_F(ObjectControllerTest, TurnTakesAShareOfTheAngleUpToTheLimit) {
  struct Case {
    const char* what;
    float dt;
    bool smooth;
    float limit;
    float yaw;
    Vec3 target;
    float turned;
  };
  // A limit of 36000 degrees per second allows 600 in a 1/60-s frame, so it never binds and the
  // share alone shows. A limit of 180 allows 3, far less than the 90 that half of a 180 degree
  // turn would give.
  const Case cases[] = {
      {"facing away, the limit binds: 180 x 1/60", k60, false, 180.0f, 180.0f, {0, 0, 10}, 3.0f},
      {"point behind (side 0) turns the positive way", k60, false, 36000.0f, 180.0f, {0, 0, 10}, 90.0f},
      {"half the angle per 1/60-s frame", k60, false, 36000.0f, 0.0f, {10, 0, 0}, 45.0f},
      {"to the left", k60, false, 36000.0f, 0.0f, {-10, 0, 0}, -45.0f},
      {"smooth turn: 15 percent", k60, true, 36000.0f, 0.0f, {10, 0, 0}, 13.5f},
      {"at 30 fps the share is the whole angle", k30, false, 36000.0f, 0.0f, {10, 0, 0}, 90.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ObjectController* actor = Make("Actor", vec::Zero, c.yaw);
    actor->applySmoothTurn = c.smooth;
    actor->rotationlimit = c.limit;
    // The actor needs some speed, since the direction of its step is checked as well as its
    // facing.
    actor->currentSpeed = 3.0f;
    engine.Step(c.dt);
    WalkTo(*actor, c.target);
    actor->UpdateMoving();
    // Folds the sum in the same way as SignedYaw: 180 + 3 = 183 becomes -177, and 180 + 90 = 270
    // becomes -90.
    const float expected = c.yaw + c.turned > 180.0f ? c.yaw + c.turned - 360.0f : c.yaw + c.turned;
    EXPECT_NEAR(SignedYaw(actor->GetObject()), expected, 1e-2f);
    // The step goes the way the actor now faces.
    const Vec3 moved = actor->Position();
    // The actor started at the origin, so its position is also its displacement. Yaw runs from +z
    // towards +x, hence x before z in the call.
    EXPECT_NEAR(std::atan2(moved.x, moved.z) * quat::kRadToDeg, expected, 1e-2f);
    actor->DestroyObject();
  }
}

TEST_F(ObjectControllerTest, StepSlowsNearThePointAndNeverOvershoots) {
  // At speed 3 a full 1/60-s step is 0.05. At distance 0.5 the factor 0.6 makes it 0.03. At 0.005
  // the factor is about 0.204 and the step would be about 0.0102, twice the distance left, so it
  // is cut to 0.005.
  const std::pair<float, float> cases[] = {
      {10.0f, 3.0f * k60},         // full speed
      {0.5f, 3.0f * 0.6f * k60},  // lerp(0.2, 1, 0.5)
      {0.005f, 0.005f},           // would step past: lands on the point
  };
  engine.Step(k60);
  for (const auto& [distance, step] : cases) {
    SCOPED_TRACE(testing::Message() << "distance " << distance);
    // The actor stands 0.3 above the height of its point, so a step that also moved towards the
    // point's height would show in y.
    ObjectController* actor = Make("Actor", {1, 0.3f, 1});
    actor->currentSpeed = 3.0f;
    engine.Step(k60);
    WalkTo(*actor, {1, 0, 1 + distance});
    actor->UpdateMoving();
    EXPECT_NEAR(actor->Position().z - 1.0f, step, 1e-6f);
    EXPECT_EQ(actor->Position().y, 0.3f) << "the height is the object's own";
    // movingVector must hold the step really made, after slowing and cutting, not the one the
    // speed alone would give.
    EXPECT_NEAR(vec::Length(actor->movingVector), step, 1e-6f);
    actor->DestroyObject();
  }
}

TEST_F(ObjectControllerTest, WithoutAPointOnlyThePreviousPointIsForgotten) {
  ObjectController* actor = Make("Actor", {2, 0, 2}, 40.0f);
  engine.Step(k60);
  WalkTo(*actor, {9, 0, 9});
  // previousPath is filled by hand, so that finding it null afterwards proves that UpdateMoving
  // cleared it.
  actor->previousPath = actor->currentPath;
  actor->currentPath = nullptr;
  // A forcedVector is left waiting to show that it is not applied either when there is no point:
  // the position must stay exactly (2, 0, 2).
  actor->forcedVector = {5, 0, 0};
  actor->UpdateMoving();
  EXPECT_EQ(actor->Position(), Vec3(2, 0, 2));
  EXPECT_NEAR(SignedYaw(actor->GetObject()), 40.0f, 1e-3f);
  EXPECT_EQ(actor->previousPath, nullptr);
}

TEST_F(ObjectControllerTest, TheNearestNeighbourPushesByItsOwnRangeAndPower) {
  struct Case {
    const char* what;
    ObjectType type;
    bool walking;
    float speed;
    float range;
    float distance;
    // Expected as the power times the part of the range the actor has entered: 3 x (1 - 0.75 /
    // 1.5) = 1.5, and 3 x (1 - 1.8 / 2.5) = 0.84. The cases with range 0.1 are also half inside,
    // yet expect 0, so that range switches the push off.
    float push;  // away from the neighbour, wu/s
  };
  // The neighbour is the flock's shepherd, whom dogs give way to; the actor
  // looks within its own range of 2.
  const Case cases[] = {
      {"standing, half inside 1.5 with power 3", ObjectType::Dog, false, 0.0f, 1.5f, 0.75f, 1.5f},
      {"standing, range 0.1 never pushes", ObjectType::Dog, false, 0.0f, 0.1f, 0.05f, 0.0f},
      {"walking, pushed while it advances", ObjectType::Dog, true, 3.0f, 1.5f, 0.75f, 1.5f},
      {"walking, range 0.1 never pushes", ObjectType::Dog, true, 3.0f, 0.1f, 0.05f, 0.0f},
      {"walking but not advancing: no push", ObjectType::Dog, true, 0.0f, 1.5f, 0.75f, 0.0f},
      {"inside the actor's range, its own range 2.5 pushes", ObjectType::Dog, false, 0.0f, 2.5f, 1.8f, 0.84f},
      {"beyond the actor's range nobody is found", ObjectType::Dog, false, 0.0f, 3.0f, 2.2f, 0.0f},
      {"nobody pushes the shepherd", ObjectType::Shephard, false, 0.0f, 1.5f, 0.75f, 0.0f},
  };
  // The flock has to exist before the loop, because each round's shepherd joins it during its
  // first frame.
  engine.CreateObject("Flock")->AddComponent<SheepManager>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ObjectController* actor = Make("Actor", vec::Zero);
    // Were the height counted, 0.75 across and 0.4 up would make a distance of 0.85 and a push of
    // only 1.3 instead of 1.5.
    ObjectController* other = Make<ShephardController>("Other", {c.distance, 0.4f, 0});  // height ignored
    engine.Step(k60);  // the shepherd joins the flock
    actor->registRange = 2.0f;
    actor->objectType = c.type;
    actor->currentSpeed = c.speed;
    other->registRange = c.range;
    other->registPower = 3.0f;
    if (c.walking) {
      // The point lies straight ahead along +z and far off, so the actor neither turns nor slows
      // and its own walking leaves x alone.
      WalkTo(*actor, {0, 0, 50});
      actor->UpdateMoving();
    } else {
      actor->UpdateStaying();
    }
    // The neighbour stands on the +x side, so a push shows as negative x. One frame at 1.5 moves
    // the actor by 0.025.
    EXPECT_NEAR(actor->Position().x, -c.push * k60, 1e-6f);
    // Both actors go at the end of the round; a leftover neighbour could push the next round's
    // actor.
    actor->DestroyObject();
    other->DestroyObject();
  }
}

TEST_F(ObjectControllerTest, WadingRipplesAreSpacedByCorrectedFrames) {
  Object* water = engine.CreateObject("Water");
  water->SetLayer(ObjectController::kWaterLayer);
  auto* surface = water->AddComponent<ActiveWaterSurfaceController>();
  // Only the reports are watched: the surface's own frame would take them.
  surface->SetEnabled(false);
  Object* ground = engine.CreateObject("Ground");
  Wader* dog = Make<Wader>("Dog", {3, 0, 4});
  dog->GetObject().SetLayer(ObjectController::kDogLayer);
  Wader* sheep = Make<Wader>("Sheep", {3, 0, 4});

  // The contacts are built by hand and passed straight to the trigger methods, so no colliders or
  // physics are needed. They differ in object and layer.
  const TriggerContact inWater{water, nullptr, ObjectController::kWaterLayer, "", nullptr};
  const TriggerContact onGround{ground, nullptr, 0, "", nullptr};
  std::vector<int> rippleFrames;
  for (int frame = 1; frame <= 20; ++frame) {
    engine.Step(k30);  // two corrected frames each
    // Set again after each Step, because the dog has no path that would move it. The sheep keeps a
    // zero movingVector and so shows that standing in water makes no ripple.
    dog->movingVector = {0.01f, 0, 0};
    const std::size_t before = surface->list_InputInfo.size();
    dog->OnTriggerStay(inWater);
    // The dog touches the ground in the same frame as the water. This second contact must neither
    // make a ripple nor upset the spacing between ripples.
    dog->OnTriggerStay(onGround);
    sheep->OnTriggerStay(inWater);  // standing: no ripple
    // With the surface switched off nothing empties its list, so a longer list means that a ripple
    // was added in this frame.
    if (surface->list_InputInfo.size() > before) rippleFrames.push_back(frame);
  }
  // Ripples come ten corrected frames apart. At 30 fps each frame counts as two, so every fifth
  // frame makes one.
  EXPECT_EQ(rippleFrames, (std::vector<int>{5, 10, 15, 20}));
  ASSERT_FALSE(surface->list_InputInfo.empty());
  EXPECT_EQ(surface->list_InputInfo[0].x, 3.0f);
  // A ripple's y is the dog's world z, since the surface is addressed in two dimensions.
  EXPECT_EQ(surface->list_InputInfo[0].y, 4.0f);
  EXPECT_EQ(surface->list_InputInfo[0].velocity, -0.05f);
  EXPECT_EQ(surface->list_InputInfo[0].size, 0.25f);
  EXPECT_EQ(dog->effects, std::vector<bool>(4, true)) << "the dog splashes with each ripple";
  EXPECT_TRUE(sheep->effects.empty());

  dog->OnTriggerExit(onGround);
  dog->OnTriggerExit(inWater);
  EXPECT_FALSE(dog->effects.back()) << "back to running on land";
  // Four entries came from the ripples and one from leaving the water, so leaving the ground
  // reported nothing.
  EXPECT_EQ(dog->effects.size(), 5u);
}

TEST_F(ObjectControllerTest, ShadowTechniqueByGraphicLevel) {
  for (int level = 0; level <= 4; ++level) {
    SCOPED_TRACE(testing::Message() << "level " << level);
    const std::string text = R"({"objects": [
      {"name": "Clock", "components": [{"type": "SystemManager", "graphicLevel": )" +
                             std::to_string(level) + R"(}]},
      {"name": "Sheep", "components": [{"type": "ObjectController", "shadowCaster": "caster", "parentModel": "model"}],
       "children": [
         {"id": "caster", "name": "Caster", "active": false},
         {"id": "model", "name": "Model", "components": [{"type": "Renderer"}],
          "children": [{"name": "Leg", "active": false, "components": [{"type": "Renderer"}]}]}]}
    ]})";
    ASSERT_NE(engine.Scenes().LoadFromText("Shadows", text), nullptr) << testing::PrintToString(capture.Errors());
    engine.Step(k60);
    // At levels 1 and 2 the separate caster object is switched on and the model's renderers stop
    // casting. At levels 0, 3 and 4 it is the other way round, so the two never cast together.
    const bool own = level == 1 || level == 2;
    const Object* sheep = engine.FindObject("Sheep");
    ASSERT_NE(sheep, nullptr);
    const Object* caster = sheep->Find("Caster");
    ASSERT_NE(caster, nullptr);
    EXPECT_EQ(caster->ActiveSelf(), own);
    std::vector<Renderer*> renderers;
    // Inactive children are included because Leg is switched off in the scene. It must be changed
    // too, or it would cast a second shadow once it is shown.
    sheep->GetComponentsInChildren(renderers, true);
    ASSERT_EQ(renderers.size(), 2u);
    for (const Renderer* r : renderers) EXPECT_EQ(r->castShadows, !own);
    const ObjectController* actor = sheep->GetComponent<ObjectController>();
    ASSERT_NE(actor, nullptr);
    // The actor collects its renderers only at the levels where it has to change them; the two are
    // Model and the inactive Leg.
    EXPECT_EQ(actor->renderers.size(), own ? 2u : 0u);
  }
}

TEST_F(ObjectControllerTest, SetUpMakesTheQueueAndStopsTheAgentMovingTheActor) {
  Object* templete = engine.CreateObject("Templete");
  templete->AddComponent<PathController>();
  ObjectController* actor = Make("Actor", vec::Zero);
  NavMeshAgent* agent = actor->GetObject().AddComponent<NavMeshAgent>();
  // The pool size and the template are set before the first frame, because that frame's set-up
  // reads them to make the queue.
  actor->pathTempleteCount = 7;
  actor->pathTemplete = templete;
  engine.Step(k60);
  ASSERT_NE(actor->pathManager, nullptr);
  EXPECT_EQ(actor->pathManager->PoolSize(), 7);
  EXPECT_EQ(actor->pathManager->pathTemplete, ObjectRef(templete));
  EXPECT_EQ(actor->pathManager->navMeshAgent.Get(), agent);
  EXPECT_FALSE(agent->updatePosition);
  // The list used for re-planning has room for the whole pool from the start, so gathering the
  // points need not allocate.
  EXPECT_GE(actor->pathesForRecalc.capacity(), 7u);

  // The markers of a destroyed actor go with it.
  actor->pathManager->AddPath(vec::Zero, {1, 0, 1}, 0.5f, 0.0f, PathPriority::Ordered, true, false, false);
  // The Ref is taken while the marker lives and turns false once it is destroyed. That makes the
  // last check possible after the actor, its queue and the path entry are gone.
  const Ref<PathController> marker = actor->pathManager->pathes[0]->pathControllerObject;
  ASSERT_TRUE(marker);
  actor->DestroyObject();
  // Destruction takes effect during a frame, so the marker is checked only after this one.
  engine.Step(k60);
  EXPECT_FALSE(marker);
}

}  // namespace
}  // namespace pasture
