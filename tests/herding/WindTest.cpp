// Wind zones and blowers. A wind zone gives every sheep inside it its push,
// which stays after the sheep has left until another zone sets another (a
// calm zone clears it), and moves a sheep only while it walks. A blower
// pushes sheep along its forward axis with a steady force: a body that
// physics moves takes the force; a walking sheep, whose body follows it, is
// sped up as a free body of that mass would be, until it leaves the stream.
#include "herding/ActorLayer.h"
#include "herding/BlowingSheep.h"
#include "herding/RouteWalker.h"
#include "herding/WindController.h"
#include "platform/files/Log.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneManager.h"

#include "support/StandardEngine.h"

#include <gtest/gtest.h>

#include <string>

namespace pasture {
namespace {

constexpr const char* kHead = R"({"objects": [
  {"name": "Ground", "layer": 15, "components": [{"type": "Geometry", "shape": "plane", "size": [60, 0, 60]},
                                                 {"type": "MeshCollider"}]},
  {"id": "folder", "name": "Folder"},
  {"name": "Clock", "components": [{"type": "SystemManager", "pathFolder": "folder"}]})";

class GimmickForceTest : public ::testing::Test {
 protected:
  void Load(const std::string& _objects) {
    const std::string text = std::string(kHead) + _objects + "\n]}";
    ASSERT_NE(engine.Scenes().LoadFromText("Field", text), nullptr) << testing::PrintToString(capture.Errors());
    step = PhysicsSystem::Current().World().Settings().fixedStep;
  }
  /// Frames of one physics step each.
  void Steps(int _count) {
    for (int i = 0; i < _count; ++i) engine.Step(step);
  }
  Object& Named(const char* _name) {
    Object* o = engine.FindObject(_name);
    EXPECT_NE(o, nullptr) << _name;
    return o != nullptr ? *o : *engine.FindObject("Ground");
  }

  log::Capture capture;
  testsupport::StandardEngine engine;
  float step = 0.02f;
};

TEST_F(GimmickForceTest, OnlySheepTakeTheWindAndKeepItUntilAnotherZone) {
  Load(R"(,
  {"name": "Zone", "components": [{"type": "WindController", "windVector": [2, 0, 0]}]},
  {"name": "Calm", "components": [{"type": "WindController"}]},
  {"name": "Sheep", "layer": 12, "components": [{"type": "ObjectController"}]},
  {"name": "Dog", "layer": 9, "components": [{"type": "ObjectController"}]})");
  engine.Step(step);
  auto* zone = Named("Zone").GetComponent<WindController>();
  auto* calm = Named("Calm").GetComponent<WindController>();
  auto* sheep = Named("Sheep").GetComponent<ObjectController>();
  auto* dog = Named("Dog").GetComponent<ObjectController>();
  ASSERT_TRUE(zone != nullptr && calm != nullptr && sheep != nullptr && dog != nullptr);
  const auto stay = [](WindController& _zone, Object& _body) {
    TriggerContact contact;
    contact.object = &_body;
    contact.layer = _body.Layer();
    _zone.OnTriggerStay(contact);
  };
  stay(*zone, sheep->GetObject());
  stay(*zone, dog->GetObject());
  EXPECT_EQ(sheep->forcedVector, Vec3(2, 0, 0));
  EXPECT_EQ(dog->forcedVector, vec::Zero);
  TriggerContact leave;
  leave.object = sheep->ObjectPtr();
  leave.layer = ActorLayer::kSheep;
  zone->OnTriggerExit(leave);
  EXPECT_EQ(sheep->forcedVector, Vec3(2, 0, 0)) << "leaving keeps the push";
  stay(*calm, sheep->GetObject());
  EXPECT_EQ(sheep->forcedVector, vec::Zero) << "a calm zone clears it";
}

TEST_F(GimmickForceTest, ASheepThatWalkedThroughWindKeepsDriftingUntilACalmZone) {
  // It walks up z through the wind at z = 0 and the calm zone at z = 14.
  Load(R"(,
  {"name": "Wind", "position": [0, 0.5, 0], "components": [
    {"type": "BoxCollider", "isTrigger": true, "size": [20, 2, 2]}, {"type": "WindController", "windVector": [2, 0, 0]}]},
  {"name": "Calm", "position": [0, 0.5, 14], "components": [
    {"type": "BoxCollider", "isTrigger": true, "size": [60, 2, 2]}, {"type": "WindController"}]},
  {"id": "far", "name": "Far", "position": [0, 0, 28], "components": [{"type": "PathController", "range": 0.5}]},
  {"name": "Sheep", "layer": 12, "position": [0, 0, -4], "components": [
    {"type": "SphereCollider", "radius": 0.35, "center": [0, 0.4, 0]},
    {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
    {"type": "RouteWalker", "route": ["far"], "useNavMesh": false, "currentSpeed": 4, "rotationlimit": 0}]})");
  Object& sheep = Named("Sheep");
  Steps(75);  // 1.5 s: 2 units past the wind
  ASSERT_GT(sheep.Position().z, 1.5f);
  ASSERT_LT(sheep.Position().z, 12.0f);
  const float x0 = sheep.Position().x;
  Steps(50);  // 1 s more, out of every zone
  EXPECT_NEAR(sheep.Position().x - x0, 2.0f, 0.05f) << "two units a second along x";
  Steps(150);  // past the calm zone
  ASSERT_GT(sheep.Position().z, 16.0f);
  const float x1 = sheep.Position().x;
  Steps(25);
  EXPECT_NEAR(sheep.Position().x, x1, 1e-4f);
}

TEST_F(GimmickForceTest, AWalkingSheepGainsSpeedAlongTheBlowerAxisUntilItLeaves) {
  struct Case {
    float mass;
  };
  for (const Case c : {Case{1.0f}, Case{2.0f}}) {
    SCOPED_TRACE(c.mass);
    // The blower faces +x; its stream reaches from x = -1 to 9.
    Load(R"(,
  {"name": "Blower", "position": [4, 0.5, 0], "rotation": [0, 90, 0], "components": [
    {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 10]}, {"type": "BlowingSheep"}]},
  {"name": "Sheep", "layer": 12, "position": [0, 0, 0], "components": [
    {"type": "SphereCollider", "radius": 0.3, "center": [0, 0.4, 0]},
    {"type": "Rigidbody", "isKinematic": true, "useGravity": false, "mass": )" +
         std::to_string(c.mass) + R"(}]},
  {"name": "Dog", "layer": 9, "position": [0, 0, 0.5], "components": [
    {"type": "SphereCollider", "radius": 0.3, "center": [0, 0.4, 0]},
    {"type": "Rigidbody", "isKinematic": true, "useGravity": false}]})");
    const BlowingSheep* blower = Named("Blower").GetComponent<BlowingSheep>();
    ASSERT_NE(blower, nullptr);
    Object& sheep = Named("Sheep");
    Steps(5);
    const Vec3 v5 = blower->CarriedVelocity(sheep);
    Steps(20);
    const Vec3 v25 = blower->CarriedVelocity(sheep);
    EXPECT_NEAR(v25.x - v5.x, BlowingSheep::kForce / c.mass * 20.0f * step, 1e-3f);
    EXPECT_NEAR(v25.z, 0.0f, 1e-5f);
    EXPECT_GT(sheep.Position().x, 0.3f);
    EXPECT_NEAR(sheep.Position().z, 0.0f, 1e-4f);
    EXPECT_EQ(Named("Dog").Position(), Vec3(0, 0, 0.5f)) << "dogs are not blown";
    Steps(150);
    const float out = sheep.Position().x;
    EXPECT_GT(out, 9.0f) << "blown out of the stream";
    EXPECT_EQ(blower->CarriedVelocity(sheep), vec::Zero);
    Steps(10);
    EXPECT_EQ(sheep.Position().x, out) << "its feet hold it once out of the air";
  }
}

TEST_F(GimmickForceTest, ABodyThatPhysicsMovesTakesTheBlowerForce) {
  Load(R"(,
  {"name": "Blower", "position": [0, 0.5, 0], "components": [
    {"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 40]}, {"type": "BlowingSheep"}]},
  {"name": "Sheep", "layer": 12, "position": [0, 1, 0], "components": [
    {"type": "SphereCollider", "radius": 0.3},
    {"type": "Rigidbody", "useGravity": false, "mass": 2}]})");
  Steps(3);
  const Rigidbody* body = Named("Sheep").GetComponent<Rigidbody>();
  ASSERT_NE(body, nullptr);
  const float v3 = body->Velocity().z;
  Steps(10);
  EXPECT_NEAR(body->Velocity().z - v3, BlowingSheep::kForce / 2.0f * 10.0f * step, 1e-3f);
  EXPECT_NEAR(body->Velocity().x, 0.0f, 1e-5f);
}

}  // namespace
}  // namespace pasture
