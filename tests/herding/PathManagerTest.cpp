// The path queue: priority rules, walking through the queue, navigation
// corners, unreachable points, re-planning, markers and a full pool.
#include "herding/PathManager.h"

#include "core/SystemManager.h"
#include "herding/PathController.h"
#include "platform/scene/Engine.h"
#include "platform/files/Log.h"
#include "platform/nav/NavAgent.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneManager.h"

#include "support/StandardEngine.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace pasture {
namespace {

using P = PathPriority;

// A 40 x 40 field with a wall across the way from A to D, so that the mesh
// bends the path round the wall's end, and a closed pen that cannot be
// entered. The marker template is switched off, as scenes keep it.
constexpr const char* kField = R"({"objects": [
  {"name": "Ground", "components": [{"type": "Geometry", "shape": "plane", "size": [40, 0, 40]}]},
  {"name": "Wall", "position": [0, 1, 0], "components": [{"type": "Geometry", "size": [2, 2, 10], "walkable": false}]},
  {"name": "PenN", "position": [12, 1, 15], "components": [{"type": "Geometry", "size": [7, 2, 1], "walkable": false}]},
  {"name": "PenS", "position": [12, 1, 9], "components": [{"type": "Geometry", "size": [7, 2, 1], "walkable": false}]},
  {"name": "PenE", "position": [15, 1, 12], "components": [{"type": "Geometry", "size": [1, 2, 7], "walkable": false}]},
  {"name": "PenW", "position": [9, 1, 12], "components": [{"type": "Geometry", "size": [1, 2, 7], "walkable": false}]},
  {"id": "folder", "name": "Folder"},
  {"name": "Clock", "components": [{"type": "SystemManager", "pathFolder": "folder"}]},
  {"id": "templete", "name": "Templete", "active": false, "components": [{"type": "PathController"}]},
  {"name": "Actor", "position": [-10, 0, 0], "components": [{"type": "NavMeshAgent", "updatePosition": false}]},
  {"name": "Asleep", "active": false, "position": [-10, 0, 8], "components": [{"type": "PathController"}]},
  {"name": "Route", "position": [10, 0, 0],
   "components": [{"type": "PathController", "speed": 1.5, "rotationLimit": 90, "barkingPower": 2}]}
]})";

// The actor starts at A, and D is straight across the field behind the wall. The Route marker
// stands at D as well.
const Vec3 kA{-10.0f, 0.0f, 0.0f};
const Vec3 kD{10.0f, 0.0f, 0.0f};

class PathManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::SetEchoEnabled(false);
    ASSERT_NE(engine.Scenes().LoadFromText("Field", kField), nullptr) << testing::PrintToString(capture.Errors());
    actor = engine.FindObject("Actor");
    folder = engine.FindObject("Folder");
    agent = actor->GetComponent<NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    // An actor off the mesh would get straight lines instead of planned paths, and the tests with
    // corners would fail for a misleading reason.
    ASSERT_TRUE(agent->IsOnNavMesh());
    engine.Step(1.0f / 60);
  }
  void TearDown() override { log::SetEchoEnabled(true); }

  // A queue as an actor sets it up: marker template, and the agent if asked.
  PathManager& Queue(int poolSize = 20, bool withAgent = true) {
    // The old queue's points and markers are deleted first. Its markers hang under the shared
    // folder and would otherwise be counted by LiveMarkers in the next round.
    if (queue) queue->DeleteAllPathes(true);
    queue = std::make_unique<PathManager>(poolSize);
    queue->pathTemplete = engine.FindObject("Templete");
    if (withAgent) queue->navMeshAgent = agent;
    return *queue;
  }
  // Asks for a point with a radius of 0.5 and no bark, starting at the actor. The result is the
  // length of the way, and 0 means that nothing was queued.
  float Order(Vec3 target, P priority = P::Ordered, bool visible = false, bool nav = false) {
    return queue->AddPath(actor->Position(), target, 0.5f, 0.0f, priority, visible, nav, false);
  }
  // Passed points can still stand in pathes in front of currentIndex, so this lists the whole list
  // and not just the way still ahead.
  std::vector<Vec3> Queued() const {
    std::vector<Vec3> out;
    for (const PathObject* p : queue->pathes) out.push_back(p->position);
    return out;
  }
  // Counts the pool entries held by requested points. Corners are not counted, because they are
  // queued with notDeleted false.
  int Held() const {
    int n = 0;
    for (const PathObject& p : queue->tmpPathes) n += p.notDeleted ? 1 : 0;
    return n;
  }
  // Markers still alive once this frame's destructions have taken effect.
  std::size_t LiveMarkers() {
    // A destroyed marker stays under the folder until a frame has run, so the count would be too
    // high without this Step.
    engine.Step(1.0f / 60);
    return folder->Children().size();
  }
  // The corners the mesh gives from `from` to `to`, with the agent put back.
  std::vector<Vec3> MeshCorners(Vec3 from, Vec3 to) {
    // The agent plans from where it stands, so it is warped to `from` for the query and back
    // afterwards. The corners returned include both ends, so a straight way has two.
    nav::NavPath path;
    agent->Warp(from);
    EXPECT_EQ(agent->CalculatePath(to, path), nav::NavPathStatus::Complete);
    std::array<Vec3, 20> corners{};
    const int n = agent->Corners(path, corners.data(), static_cast<int>(corners.size()));
    agent->Warp(actor->Position());
    return {corners.begin(), corners.begin() + n};
  }

  testsupport::StandardEngine engine;
  log::Capture capture;
  Object* actor = nullptr;
  Object* folder = nullptr;
  NavMeshAgent* agent = nullptr;
  std::unique_ptr<PathManager> queue;
};

// Each case makes two requests on a new queue and checks what is left. Every point asks for a
// marker, so an entry or a marker that outlived its point would show.
TEST_F(PathManagerTest, PriorityDecidesWhetherARequestIsAppendedReplacesOrIsRefused) {
  struct Case {
    P first;
    P second;
    std::vector<Vec3> queued;
    bool secondRefused;
    P priority;
  };
  const Vec3 a{5, 0, 0};
  const Vec3 b{0, 0, 5};
  // Follow gives way to Ordered, and Ordered to Barked. A stronger request replaces what is
  // queued. A weaker one is refused, but it still empties the queue, and the earlier priority
  // stays. At equal rank, Ordered points are appended while Follow points replace each other.
  const Case cases[] = {
      {P::Ordered, P::Ordered, {a, b}, false, P::Ordered},  // taps queue up in order
      {P::Ordered, P::Follow, {}, true, P::Ordered},        // cancels the walk, adds nothing
      {P::Ordered, P::Barked, {b}, false, P::Barked},
      {P::Barked, P::Ordered, {}, true, P::Barked},
      {P::Follow, P::Follow, {b}, false, P::Follow},  // replaces the point
      {P::Follow, P::Ordered, {b}, false, P::Ordered},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.first) << " then " << static_cast<int>(c.second));
    actor->SetPosition(vec::Zero);
    // Without the agent no corners are added, so the queue holds just the points asked for.
    Queue(20, false);
    EXPECT_FLOAT_EQ(Order(a, c.first, true), 5.0f);
    const float length = Order(b, c.second, true);
    EXPECT_EQ(length == 0.0f, c.secondRefused);
    EXPECT_EQ(Queued(), c.queued);
    EXPECT_EQ(queue->PathPriority(), c.priority);
    EXPECT_EQ(Held(), static_cast<int>(c.queued.size())) << "emptied points give their entries back";
    EXPECT_EQ(LiveMarkers(), c.queued.size()) << "and lose their markers";
  }
}

TEST_F(PathManagerTest, WalkingPassesEveryPointAlreadyReachedAndForcedNextSkipsOne) {
  Queue(20, false);
  PathObject* previous = nullptr;
  // previous is passed by reference and is both read and changed: a call replaces it only when it
  // passes a point that had a marker.
  EXPECT_EQ(queue->GetNextPathPoint(vec::Zero, previous, false, true), nullptr) << "empty queue";
  EXPECT_EQ(queue->currentIndex, 0);

  // Three points round the actor, the middle one with a marker, then a far one.
  actor->SetPosition(vec::Zero);
  Order({0, 0, 0.2f});
  Order({0, 0, 0.3f}, P::Ordered, true);
  Order({0.2f, 0, 0});
  Order({0, 0, 5});
  // The pointer is taken before walking. Points live in the queue's pool and are not moved when
  // they are passed, so it can be compared with previous later.
  PathObject* marked = queue->pathes[1];
  PathObject* next = queue->GetNextPathPoint(vec::Zero, previous, false, true);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->position, Vec3(0, 0, 5));
  // The three near points lie within their radius of 0.5 and are passed in one call. They stay in
  // the list, and the index moves on to the fourth.
  EXPECT_EQ(queue->currentIndex, 3);
  EXPECT_EQ(previous, marked) << "the last passed point that had a marker";
  EXPECT_EQ(Held(), 1);
  EXPECT_EQ(LiveMarkers(), 0u);

  // Forced: the far point is given up, then walking goes on as usual.
  Order({0, 0, 0.1f});
  Order({0, 0, 9});
  // The forced step drops (0, 0, 5) although it is out of reach. The ordinary test then passes (0,
  // 0, 0.1) and stops at (0, 0, 9).
  next = queue->GetNextPathPoint(vec::Zero, previous, true, true);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->position, Vec3(0, 0, 9)) << "one forced, the next reached";
  EXPECT_EQ(previous, marked) << "passed points without markers leave it";
  next = queue->GetNextPathPoint(vec::Zero, previous, true, true);
  EXPECT_EQ(next, nullptr) << "forcing the last point uses the queue up";
  EXPECT_TRUE(queue->pathes.empty());
  // Once the last point is gone the list is cleared and the index goes back to 0 with it, so a
  // later request starts a new queue.
  EXPECT_EQ(queue->currentIndex, 0);
}

TEST_F(PathManagerTest, FlatTestIgnoresHeight) {
  for (const bool flat : {true, false}) {
    Queue(20, false);
    // The point is straight above the walker: 0 away when measured flat, 0.8 when height counts,
    // against a radius of 0.5.
    Order({0, 0.8f, 0});
    Order({0, 0, 9});
    PathObject* previous = nullptr;
    PathObject* next = queue->GetNextPathPoint(vec::Zero, previous, false, flat);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->position.z, flat ? 9.0f : 0.0f) << (flat ? "reached from below" : "0.8 above is out of reach");
  }
}

TEST_F(PathManagerTest, BentPathPutsItsInnerCornersInFrontOfThePoint) {
  const std::vector<Vec3> corners = MeshCorners(kA, kD);
  ASSERT_EQ(corners.size(), 4u) << "A, B, C, D round the wall";
  Queue();
  // The start, radius and bark power differ from the values expected of a corner, so it shows if a
  // corner copies them or if the given start is used.
  const float length = queue->AddPath({99, 0, 99}, kD, 0.1f, 4.0f, P::Ordered, true, true, false);
  // Four mesh corners give three points: A is where the actor already stands, B and C become
  // corners, and D is the requested point itself.
  ASSERT_EQ(queue->pathes.size(), 3u);
  for (int i = 0; i < 2; ++i) {
    const PathObject& c = *queue->pathes[static_cast<std::size_t>(i)];
    EXPECT_EQ(c.position, corners[static_cast<std::size_t>(i + 1)]);
    EXPECT_EQ(c.range, 0.5f);
    EXPECT_EQ(c.barkingPower, 0.0f);
    EXPECT_EQ(c.speed, -1.0f) << "a corner keeps the walker's speed";
    EXPECT_FALSE(c.isImportant);
    // notDeleted false marks a corner as a mere aid to the walk. Re-planning keeps requested
    // points and throws corners away.
    EXPECT_FALSE(c.notDeleted);
    EXPECT_FALSE(c.pathControllerObject);
  }
  const PathObject& d = *queue->pathes[2];
  EXPECT_EQ(d.position, kD);
  EXPECT_EQ(d.range, 0.1f);
  EXPECT_EQ(d.barkingPower, 4.0f);
  EXPECT_TRUE(d.isImportant && d.notDeleted);
  EXPECT_TRUE(d.pathControllerObject);
  // From the actor (the given start is ignored) through B and C to D.
  const float expected = vec::Distance(kA, corners[1]) + vec::Distance(corners[1], corners[2]) +
                         vec::Distance(corners[2], kD);
  EXPECT_NEAR(length, expected, 1e-4f);
}

TEST_F(PathManagerTest, LaterPointsArePlannedFromTheEndOfTheQueue) {
  Queue();
  ASSERT_GT(Order(kD, P::Ordered, false, true), 0.0f);
  // This holds the corners of the first way and D. The new points must come after them.
  const std::size_t before = queue->pathes.size();
  // Straight from the actor, but round the wall from D.
  const Vec3 f{-10, 0, 2};
  const float length = Order(f, P::Ordered, false, true);
  const std::vector<Vec3> fromD = MeshCorners(kD, f);
  // The way from D starts with D itself, which is already queued, so one corner fewer is added
  // than the mesh returns.
  ASSERT_EQ(queue->pathes.size(), before + fromD.size() - 1);
  EXPECT_EQ(queue->pathes[before]->position, fromD[1]);
  // The first leg runs straight from the actor to the first new corner. The queued way to D is not
  // part of the length.
  float expected = vec::Distance(kA, fromD[1]);
  for (std::size_t i = 2; i < fromD.size(); ++i) expected += vec::Distance(fromD[i - 1], fromD[i]);
  EXPECT_NEAR(length, expected, 1e-3f) << "the length still runs from the actor";
  EXPECT_NEAR(vec::FlatDistance(agent->AgentPosition(), kA), 0.0f, 0.3f) << "the agent is put back";
}

TEST_F(PathManagerTest, UnreachablePointIsDroppedWithItsMarkerButTakesThePriority) {
  // The two targets fail differently. The first has no mesh anywhere near it; the second has
  // ground, but walls on all four sides leave no complete way in.
  const std::pair<const char*, Vec3> cases[] = {{"off the mesh", {100, 0, 100}}, {"inside the pen", {12, 0, 12}}};
  for (const auto& [what, target] : cases) {
    SCOPED_TRACE(what);
    Queue();
    ASSERT_GT(Order({-10, 0, 8}, P::Follow, true, true), 0.0f);
    // The bark outranks the queued Follow point, so that point is removed before the way is
    // planned. When the planning then fails, nothing is left to fall back on, and the new priority
    // stays.
    EXPECT_EQ(Order(target, P::Barked, true, true), 0.0f);
    EXPECT_TRUE(queue->pathes.empty());
    EXPECT_EQ(queue->PathPriority(), P::Barked);
    EXPECT_EQ(Held(), 0);
    EXPECT_EQ(LiveMarkers(), 0u);
  }
}

TEST_F(PathManagerTest, ReplanningKeepsRequestedPointsWithTheirMarkersAndRenewsCorners) {
  Queue();
  // It lies 0.1 from the actor with a radius of 0.5, so the first fetch passes it and it must not
  // return when the way is re-planned.
  Order(kA + Vec3(0.1f, 0, 0), P::Ordered, true, true);  // reached at once below
  Order(kD, P::Ordered, true, true);
  Order({10, 0, -8}, P::Ordered, true, true);
  PathObject* previous = nullptr;
  ASSERT_NE(queue->GetNextPathPoint(kA, previous, false, true), nullptr);
  std::vector<PathObject*> goals;
  // Only requested points still ahead are gathered: D and the point after it. The corners and the
  // passed point are left out.
  ASSERT_EQ(queue->GetGoalPathes(goals), 2);
  // The markers are remembered as Refs, so the checks below can tell a kept marker from a new one
  // made at the same place.
  const Ref<PathController> markerD = goals[0]->pathControllerObject;
  const Ref<PathController> markerE = goals[1]->pathControllerObject;
  ASSERT_GT(queue->pathes.size() - static_cast<std::size_t>(queue->currentIndex), 2u) << "corners round the wall";

  // Past the wall's end, D lies in plain sight.
  actor->SetPosition({0, 0, 8});
  std::vector<PathObject*> scratch;
  // The caller owns the scratch list and gives it room for the whole pool, so re-planning need not
  // allocate. It comes back empty, ready for the next use.
  scratch.reserve(20);
  queue->RecalcPathes(actor->Position(), scratch);
  EXPECT_TRUE(scratch.empty());
  // The lists are compared by pointer, so the goals must keep their very pool entries and order,
  // not just their positions.
  EXPECT_EQ(queue->pathes, goals) << "the same two points, no corners left";
  EXPECT_EQ(queue->currentIndex, 0);
  EXPECT_TRUE(goals[0]->pathControllerObject == markerD);
  EXPECT_TRUE(goals[1]->pathControllerObject == markerE);
  EXPECT_TRUE(goals[0]->notDeleted && goals[1]->notDeleted);
  EXPECT_EQ(LiveMarkers(), 2u) << "the passed point's marker is gone, the others stay";
}

TEST_F(PathManagerTest, RoutePointTakesTheSceneMarkersValues) {
  const PathController* route = engine.FindObject("Route")->GetComponent<PathController>();
  ASSERT_NE(route, nullptr);
  Queue();
  // The scene marker supplies position, radius, speed, turn limit and bark power; the two flags
  // ask for a visible marker and for navigation.
  queue->AddPath(*route, true, true);
  EXPECT_EQ(queue->PathPriority(), P::Free) << "route points skip the priority rules";
  ASSERT_EQ(queue->pathes.size(), 3u);
  for (int i = 0; i < 2; ++i) {
    // Corners do not take the route's speed of 1.5; -1 means that none is set.
    EXPECT_EQ(queue->pathes[static_cast<std::size_t>(i)]->speed, -1.0f);
    EXPECT_EQ(queue->pathes[static_cast<std::size_t>(i)]->rotationLimit, 90.0f)
        << "a corner carries the turn limit of its point";
  }
  const PathObject& p = *queue->pathes[2];
  EXPECT_EQ(p.position, kD);
  // The Route marker has no range in the scene, so its point gets the smallest radius.
  EXPECT_EQ(p.range, PathController::kMinRange);
  EXPECT_EQ(p.speed, 1.5f);
  EXPECT_EQ(p.rotationLimit, 90.0f);
  EXPECT_EQ(p.barkingPower, 2.0f);
  ASSERT_TRUE(p.pathControllerObject);
  EXPECT_EQ(p.pathControllerObject->barkingPower, 0.0f) << "the copy keeps the template's own settings";

  // A marker in an area not yet switched on has not raised its radius itself.
  const PathController* asleep = engine.FindObject("Asleep")->GetComponent<PathController>();
  ASSERT_NE(asleep, nullptr);
  // Confirms that the sleeping marker still holds 0, without which the check below would prove
  // nothing about the queue raising it.
  ASSERT_EQ(asleep->range, 0.0f);
  queue->AddPath(*asleep, false, true);
  EXPECT_EQ(queue->pathes.back()->range, PathController::kMinRange);
}

TEST_F(PathManagerTest, MarkerIsAnActiveCopyUnderThePathFolderUntilItsPointIsPassed) {
  Queue(20, false);
  // The last flag lets the marker animate during a pause. Together with the power of 7 it must
  // reach the copy.
  queue->AddPath(vec::Zero, {3, 0, 4}, 0.5f, 7.0f, P::Ordered, true, false, true);
  ASSERT_EQ(queue->pathes.size(), 1u);
  PathController* marker = queue->pathes[0]->pathControllerObject.Get();
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->GetObject().Parent(), folder);
  // The template itself is switched off, so the copy has to be switched on to be seen.
  EXPECT_TRUE(marker->GetObject().ActiveInHierarchy());
  EXPECT_EQ(marker->GetObject().Position(), Vec3(3, 0, 4));
  EXPECT_EQ(marker->barkingPower, 7.0f);
  EXPECT_TRUE(marker->animationInPause);

  queue->pathTemplete = nullptr;
  // The point is still queued when there is no template; only its marker is left out.
  Order({5, 0, 0}, P::Ordered, true);
  EXPECT_FALSE(queue->pathes[1]->pathControllerObject) << "no template, no marker";

  PathObject* previous = nullptr;
  queue->GetNextPathPoint({3, 0, 4}, previous, false, true);
  EXPECT_TRUE(previous->pathControllerObject) << "a marker destroyed this frame still counts";
  // The count also runs the frame that carries out the destruction, so it has to come before the
  // check that the Ref has turned false.
  EXPECT_EQ(LiveMarkers(), 0u);
  EXPECT_FALSE(previous->pathControllerObject);
}

TEST_F(PathManagerTest, WithoutAnAgentOnTheMeshThePointGoesStraightIn) {
  Queue(20, false);
  // Navigation is asked for, but there is no agent to plan with. The length is then taken from the
  // given start: 3 across and 4 along make 5, whereas the actor stands at x = -10.
  EXPECT_FLOAT_EQ(queue->AddPath({0, 0, 0}, {3, 0, 4}, 0.5f, 0.0f, P::Ordered, false, true, false), 5.0f);
  Queue();
  agent->Warp({100, 0, 100});  // off the mesh
  // From the given start D is 10 away; from the actor it would be 20.
  EXPECT_FLOAT_EQ(queue->AddPath({0, 0, 0}, kD, 0.5f, 0.0f, P::Ordered, false, true, false), 10.0f);
  EXPECT_EQ(queue->pathes.size(), 1u) << "no corners";
}

TEST_F(PathManagerTest, FullPoolRefusesNewPointsUntilOneIsPassed) {
  Queue(3, false);
  for (float x : {1.0f, 2.0f, 3.0f}) EXPECT_GT(Order({x, 0, 5}, P::Ordered, true), 0.0f);
  // All three entries are held, so the search for a free one goes round the whole pool and reports
  // -1.
  EXPECT_EQ(queue->CheckPathPoolIndexAvarable(queue->tmpPathIndex), -1);
  EXPECT_EQ(Order({4, 0, 5}, P::Ordered, true), 0.0f);
  const PathController* route = engine.FindObject("Route")->GetComponent<PathController>();
  ASSERT_NE(route, nullptr);
  // Route points skip the priority rules but not the limit of the pool.
  queue->AddPath(*route, true, false);
  EXPECT_EQ(queue->pathes.size(), 3u) << "neither form queues into a full pool";
  EXPECT_EQ(LiveMarkers(), 3u) << "and no marker is made for them";
  // The failed searches must not leave -1 or an index past the end behind, since the next search
  // starts from this value.
  EXPECT_GE(queue->tmpPathIndex, 0);
  EXPECT_LT(queue->tmpPathIndex, 3);

  PathObject* previous = nullptr;
  // The first point is reached exactly. The second is 1 away, outside its radius of 0.5, so just
  // one entry comes free.
  queue->GetNextPathPoint({1, 0, 5}, previous, false, true);
  EXPECT_GT(Order({4, 0, 5}, P::Ordered, true), 0.0f) << "a passed point frees its entry";
  EXPECT_EQ(queue->pathes.back()->position, Vec3(4, 0, 5));
}

TEST_F(PathManagerTest, PointWhoseCornersDoNotFitThePoolIsRefused) {
  // Round the wall takes two corners, each of which needs a free entry.
  for (const bool crowded : {false, true}) {
    // The free entries are counted after D has taken its own. Of 4 entries, one earlier point and
    // D leave 2, which is enough for the corners; two earlier points and D leave 1.
    SCOPED_TRACE(crowded ? "one free entry" : "two free entries");
    Queue(4);
    Order({-10, 0, 1});
    if (crowded) Order({-10, 0, 2});
    const std::size_t before = queue->pathes.size();
    const float length = Order(kD, P::Ordered, true, true);
    EXPECT_EQ(length > 0.0f, !crowded);
    // Either B, C and D all go in or nothing does. A refusal leaves the earlier points as they
    // were, with no single corner left behind.
    EXPECT_EQ(queue->pathes.size(), before + (crowded ? 0u : 3u));
    EXPECT_EQ(Held(), static_cast<int>(before) + (crowded ? 0 : 1));
    // The earlier points were queued without markers, so the only one that can be here is D's.
    EXPECT_EQ(LiveMarkers(), crowded ? 0u : 1u);
  }
}

TEST_F(PathManagerTest, CornersBeyondTheScratchArrayAreCut) {
  // The array that takes the mesh corners is as large as the pool. With three places it holds A, B
  // and C; A is dropped as the start, and D takes the place of C.
  Queue(3);  // room for A, B, C of A, B, C, D
  Order(kD, P::Ordered, false, true);
  ASSERT_EQ(queue->pathes.size(), 2u) << "B, then D: the last stored corner counts as the end";
  EXPECT_EQ(queue->pathes[0]->position, MeshCorners(kA, kD)[1]);
}

TEST_F(PathManagerTest, LongOrderedChainsNeverGrowTheQueue) {
  // Tap after tap, each before the last is reached: the passed points pile up
  // in front of a queue that never runs empty.
  Queue(4, false);
  // The room is reserved when the queue is made, so an unchanged capacity at the end means that
  // the list never had to grow.
  const std::size_t capacity = queue->pathes.capacity();
  PathObject* previous = nullptr;
  Order(vec::Zero);
  for (int i = 0; i < 200; ++i) {
    const Vec3 here{static_cast<float>(i), 0, 0};
    const Vec3 next = here + Vec3(1, 0, 0);
    // Each point is 1 ahead of the one before, outside its radius, so the queue always has one
    // point left and is never cleared by running empty.
    ASSERT_GT(Order(next), 0.0f) << "tap " << i;
    PathObject* point = queue->GetNextPathPoint(here, previous, false, true);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->position, next);
  }
  // 201 points went through a pool of 4. If the passed ones were never removed from the front, the
  // list would have had to grow far beyond its first capacity.
  EXPECT_EQ(queue->pathes.capacity(), capacity);
  EXPECT_EQ(Held(), 1);
}

}  // namespace
}  // namespace pasture
