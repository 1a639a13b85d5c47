// Physics and navigation as scenes use them: trigger call-backs on both
// objects, ray casts by layer onto scene geometry, and obstacles that cut the
// scene's navigation mesh while switched on.
#include "platform/scene/ComponentRegistry.h"
#include "platform/physics/Colliders.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Geometry.h"
#include "platform/files/Log.h"
#include "platform/nav/NavAgent.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"

#include "support/StandardEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pasture {
namespace {

// Runs physics and navigation through whole scenes loaded from text, with an engine for each test.
// TriggerLog turns the trigger call-backs into short strings that a test compares as one list, so
// kind, partner and order are checked together. The other tests ask for rays, paths and warps
// directly. Changes to colliders and obstacles count from the following step, so the tests step
// between a change and the question that depends on it.
class TriggerLog : public Component {
  PASTURE_COMPONENT(TriggerLog)
 public:
  std::vector<std::string> events;
  void OnTriggerEnter(const TriggerContact& c) override { Add("enter", c); }
  void OnTriggerStay(const TriggerContact& c) override { Add("stay", c); }
  void OnTriggerExit(const TriggerContact& c) override { Add("exit", c); }

 private:
  void Add(const char* what, const TriggerContact& c) {
    // Stays are many; keep one per run of them.
    std::string e = what;
    // Gives lines such as "enter Sheep L12 Player"; an untagged partner ends at its layer, as in
    // "enter Volume L4".
    e.append(" ").append(c.object->Name()).append(" L").append(std::to_string(c.layer));
    if (!c.tag.empty()) e.append(" ").append(c.tag);
    // Only a repeat of the line just before is dropped, so a second enter after an exit would
    // still show up.
    if (events.empty() || events.back() != e) events.push_back(e);
  }
};
PASTURE_REGISTER_COMPONENT(TriggerLog);

constexpr float kDt = 1.0f / 50.0f;  // one physics step per frame

// Only the sheep has a Rigidbody and only the volume is a trigger, yet both must hear of the
// contact, each naming the other.
TEST(SceneServices, TriggerVolumesReportEnterStayLeaveToBothSides) {
  log::Capture capture;
  testsupport::StandardEngine engine;
  ASSERT_NE(engine.Scenes().LoadFromText("Triggers", R"({"objects": [
    {"name": "Volume", "layer": 4, "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, {"type": "TriggerLog"}]},
    {"name": "Sheep", "layer": 12, "tag": "Player", "position": [-3, 0, 0], "components": [
      {"type": "SphereCollider", "radius": 0.25}, {"type": "Rigidbody", "isKinematic": true},
      {"type": "TriggerLog"}]}
  ]})"),
            nullptr)
      << ::testing::PrintToString(capture.Errors());
  Object* sheep = engine.FindObject("Sheep");
  // Walks x from -3 to 3 in steps of 0.1. The box reaches 1 from its centre and the sphere adds
  // 0.25, so they overlap while x lies within about 1.25 of zero. The walk thus starts and ends
  // well clear, with many steps inside.
  for (int i = 0; i <= 60; ++i) {
    sheep->SetPosition({-3.0f + 0.1f * static_cast<float>(i), 0.0f, 0.0f});
    engine.Step(kDt);
  }
  auto* volumeLog = engine.FindObject("Volume")->GetComponent<TriggerLog>();
  auto* sheepLog = sheep->GetComponent<TriggerLog>();
  // The many stays in between fold into one entry, which leaves exactly three lines.
  EXPECT_EQ(volumeLog->events,
            (std::vector<std::string>{"enter Sheep L12 Player", "stay Sheep L12 Player", "exit Sheep L12 Player"}));
  EXPECT_EQ(sheepLog->events, (std::vector<std::string>{"enter Volume L4", "stay Volume L4", "exit Volume L4"}));
  EXPECT_TRUE(capture.Errors().empty());
}

// The roof lies between the start of the ray and the ground, so hitting the ground proves that the
// layer mask is obeyed.
TEST(SceneServices, RayCastsHitOnlyTheAskedLayerOnUnevenGround) {
  testsupport::StandardEngine engine;
  ASSERT_NE(engine.Scenes().LoadFromText("Rays", R"({"objects": [
    {"name": "Ground", "layer": 15, "components": [
      {"type": "Geometry", "shape": "heightfield", "size": [40, 0, 40], "columns": 41, "rows": 41,
       "amplitude": 2, "wavelength": 16},
      {"type": "MeshCollider"}]},
    {"name": "Roof", "layer": 12, "position": [0, 10, 0], "components": [
      {"type": "BoxCollider", "size": [40, 1, 40]}]}
  ]})"),
            nullptr);
  engine.Step(kDt);
  const auto* ground = engine.FindObject("Ground")->GetComponent<Geometry>();
  // The mask has one bit for each layer, here bit 15. The ray starts at height 50 and is 100 long,
  // so it reaches well below the ground.
  const auto hit = Raycast({3.3f, 50.0f, -7.1f}, {0, -1, 0}, 100.0f, 1u << 15);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->object->Name(), "Ground");
  // The grid has 41 columns over 40 units, one unit apart, so this spot lies between grid points
  // and the hit is on the slope, not on a vertex.
  EXPECT_NEAR(hit->point.y, ground->HeightAt(3.3f, -7.1f), 0.05f);
  // With both bits set the nearer surface wins: the top of the roof, at 10.5.
  const auto roof = Raycast({3.3f, 50.0f, -7.1f}, {0, -1, 0}, 100.0f, (1u << 15) | (1u << 12));
  ASSERT_TRUE(roof.has_value());
  EXPECT_EQ(roof->object->Name(), "Roof");
  // No object is on layer 9, so the ray finds nothing although it crosses both.
  EXPECT_FALSE(Raycast({3.3f, 50.0f, -7.1f}, {0, -1, 0}, 100.0f, 1u << 9).has_value());
}

// The walls cover x from -22 to -2 and from 2 to 22 on ground that ends at 20 either side, so the
// gap is the only way through. The gate is 5 wide, from -2.5 to 2.5, and overlaps both walls.
TEST(SceneServices, ObstaclesCutTheMeshWhileSwitchedOn) {
  log::Capture capture;
  testsupport::StandardEngine engine;
  // A corridor 4 wide between two walls; the obstacle closes it.
  ASSERT_NE(engine.Scenes().LoadFromText("Gate", R"({"objects": [
    {"name": "Ground", "components": [{"type": "Geometry", "shape": "box", "size": [40, 1, 40]}],
     "position": [0, -0.5, 0]},
    {"name": "WallA", "position": [-12, 1, 0], "components": [{"type": "Geometry", "size": [20, 2, 1]}]},
    {"name": "WallB", "position": [12, 1, 0], "components": [{"type": "Geometry", "size": [20, 2, 1]}]},
    {"name": "Gate", "active": false, "position": [0, 1, 0], "components": [
      {"type": "NavMeshObstacle", "size": [5, 2, 1]}]},
    {"name": "Agent", "position": [0, 0, -10], "components": [{"type": "NavMeshAgent"}]}
  ]})"),
            nullptr)
      << ::testing::PrintToString(capture.Errors());
  engine.Step(kDt);
  auto* agent = engine.FindObject("Agent")->GetComponent<NavMeshAgent>();
  ASSERT_TRUE(agent->IsOnNavMesh());
  nav::NavPath path;
  Vec3 corners[16];
  EXPECT_EQ(agent->CalculatePath({0, 0, 10}, path), nav::NavPathStatus::Complete);
  // Two corners are just the start and the end, so the path does not bend.
  EXPECT_EQ(agent->Corners(path, corners, 16), 2) << "straight through the gap";

  Object* gate = engine.FindObject("Gate");
  gate->SetActive(true);
  EXPECT_EQ(agent->CalculatePath({0, 0, 10}, path), nav::NavPathStatus::Complete)
      << "the cut lands with the end of the frame, not at once";
  engine.Step(kDt);
  // With the gap closed the far side cannot be reached, and the answer is a partial path, not a
  // failure.
  EXPECT_EQ(agent->CalculatePath({0, 0, 10}, path), nav::NavPathStatus::Partial);

  gate->SetActive(false);
  engine.Step(kDt);
  // Switching the obstacle off gives the mesh back, again only after a step.
  EXPECT_EQ(agent->CalculatePath({0, 0, 10}, path), nav::NavPathStatus::Complete);
  EXPECT_TRUE(capture.Errors().empty()) << ::testing::PrintToString(capture.Errors());
}

// No step is made here: the agent is already placed when the load returns, drawn down from its
// height of 0.5.
TEST(SceneServices, AgentsPlaceOnTheMeshOrReportOff) {
  testsupport::StandardEngine engine;
  ASSERT_NE(engine.Scenes().LoadFromText("Place", R"({"objects": [
    {"name": "Ground", "components": [{"type": "Geometry", "shape": "plane", "size": [10, 0, 10]}]},
    {"name": "Agent", "position": [0, 0.5, 0], "components": [{"type": "NavMeshAgent"}]}
  ]})"),
            nullptr);
  auto* agent = engine.FindObject("Agent")->GetComponent<NavMeshAgent>();
  EXPECT_TRUE(agent->IsOnNavMesh());
  EXPECT_NEAR(agent->GetObject().Position().y, 0.0f, 0.2f) << "placed on the mesh";
  // The plane reaches 5 units from its centre, so this target is far outside. The failed warp also
  // takes the agent off the mesh it stood on.
  EXPECT_FALSE(agent->Warp({50, 0, 50}));
  EXPECT_FALSE(agent->IsOnNavMesh());
  // Being off the mesh is not final: a warp to a spot on the plane puts the agent back.
  EXPECT_TRUE(agent->Warp({2, 0, 2}));
  EXPECT_TRUE(agent->IsOnNavMesh());
}

}  // namespace
}  // namespace pasture
