// The physics world as the engine uses it: trigger reports step by step, ray
// casts by layer, falling, forces, constraints and handles that outlive bodies.
#include "platform/physics/Physics.h"

#include "platform/files/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace pasture::physics {
namespace {

// Passing exactly this much time to Simulate runs one step when nothing is carried over. Most
// expectations below are worked out in steps of this length, 50 to the second.
constexpr float kStep = 0.02f;

// Sizes are half extents, so {1, 1, 1} is a box 2 m wide. It is static unless told otherwise,
// which decides which pairs report.
BodyDesc Trigger(Vec3 halfExtents, Vec3 position = vec::Zero, BodyKind kind = BodyKind::Static) {
  BodyDesc d;
  d.shape = Shape::Box(halfExtents);
  d.kind = kind;
  d.isTrigger = true;
  d.position = position;
  return d;
}

BodyDesc Ball(BodyKind kind, Vec3 position, float radius = 0.5f) {
  BodyDesc d;
  d.shape = Shape::Sphere(radius);
  d.kind = kind;
  d.position = position;
  return d;
}

// With no gravity and no angular damping, motion comes from what a test applies. Linear damping
// keeps its default, and the exact velocities expected further down rest on that being zero.
BodyDesc Floating(Vec3 position, float mass = 1.0f) {
  BodyDesc d = Ball(BodyKind::Dynamic, position);
  d.mass = mass;
  d.useGravity = false;
  d.angularDamping = 0.0f;
  return d;
}

Vec3 PositionOf(const PhysicsWorld& world, BodyHandle body) {
  Vec3 p{0.0f};
  // The rotation is not wanted, and GetTransform takes null for it. On a dead handle the test is
  // marked as failed and the zero vector is returned, so the caller still goes on.
  EXPECT_TRUE(world.GetTransform(body, &p, nullptr));
  return p;
}

char PhaseLetter(TriggerPhase phase) {
  // There is no default label, so a compiler can warn when a phase is added. The '?' is reached
  // only by a value outside the enumeration.
  switch (phase) {
    case TriggerPhase::Enter: return 'E';
    case TriggerPhase::Stay: return 'S';
    case TriggerPhase::Leave: return 'L';
  }
  return '?';
}

// Runs one fixed step and returns the phases it reported, one letter each.
struct StepRecorder {
  // Held by reference, so the world must outlive the recorder. events holds the reports of the
  // latest step alone, for tests that look past the letters.
  PhysicsWorld& world;
  std::vector<TriggerEvent> events;

  std::string Step() {
    events.clear();
    // Expecting exactly one step guards the strings: with time left over from elsewhere, one call
    // could mix the reports of two steps. The result has one letter per event, so two reports in a
    // step give "EE" and none gives an empty string.
    EXPECT_EQ(world.Simulate(kStep, [this](const TriggerEvent& e) { events.push_back(e); }), 1);
    std::string phases;
    for (const TriggerEvent& e : events) phases += PhaseLetter(e.phase);
    return phases;
  }
};

// --- Triggers ---------------------------------------------------------------

TEST(PhysicsTriggers, KinematicSphereCrossingABoxEntersStaysAndLeaves) {
  PhysicsWorld world;
  BodyDesc zone = Trigger({1.0f, 1.0f, 1.0f});
  zone.user = 7;
  const BodyHandle trigger = world.Create(zone);
  BodyDesc sheepDesc = Ball(BodyKind::Kinematic, {-2.2f, 0.0f, 0.0f});
  sheepDesc.user = 42;
  sheepDesc.layer = 3;
  const BodyHandle sheep = world.Create(sheepDesc);

  // The shapes overlap while |x| < 1.5: from the third position to the tenth.
  StepRecorder rec{world, {}};
  std::string perStep;
  for (int k = 0; k < 12; ++k) {
    // x runs from -2.2 in steps of 0.4: -1.8 is outside, -1.4 (k = 2) inside, 1.4 (k = 9) the last
    // inside and 1.8 (k = 10) outside. That makes one E, seven S and one L. The move comes before
    // the step, which then reports on the new place.
    ASSERT_TRUE(world.SetTransform(sheep, {-2.2f + 0.4f * static_cast<float>(k), 0.0f, 0.0f}, quat::Identity()));
    const std::string phases = rec.Step();
    // A quiet step is written as a dash, so that a letter's position in the string is its step
    // number.
    perStep += phases.empty() ? "-" : phases;
    for (const TriggerEvent& e : rec.events) {
      EXPECT_EQ(e.trigger, trigger);
      EXPECT_EQ(e.other, sheep);
      EXPECT_EQ(e.triggerUser, 7u);
      EXPECT_EQ(e.otherUser, 42u);
      EXPECT_EQ(e.otherLayer, 3);
    }
  }
  EXPECT_EQ(perStep, "--ESSSSSSSL-");
}

TEST(PhysicsTriggers, OnlyRealOverlapCounts) {
  struct Case {
    Vec3 at;
    bool overlaps;
  };
  // A 0.5 m sphere against a 2 m box: bounds overlap in every case.
  const Case cases[] = {
      {{1.4f, 1.4f, 0.0f}, false},   // past the corner, 0.07 m clear of it
      {{1.3f, 1.3f, 0.0f}, true},
      {{1.51f, 0.0f, 0.0f}, false},  // 1 cm clear of the face: near enough for a contact point
      {{1.47f, 0.0f, 0.0f}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at.x);
    // Distances are from the sphere's centre to the box. At (1.4, 1.4) the corner is sqrt(0.4² +
    // 0.4²) = 0.566 m away, more than the radius of 0.5; at (1.3, 1.3) it is 0.424 m, so they
    // overlap. A new world per case keeps earlier pairs out.
    PhysicsWorld world;
    (void)world.Create(Trigger({1.0f, 1.0f, 1.0f}));
    (void)world.Create(Ball(BodyKind::Kinematic, c.at));
    StepRecorder rec{world, {}};
    // Bodies created inside each other report Enter on the first step; no movement across the
    // border is needed.
    EXPECT_EQ(rec.Step(), c.overlaps ? "E" : "");
  }
}

TEST(PhysicsTriggers, WhichPairsReport) {
  struct Case {
    const char* name;
    BodyDesc a;
    BodyDesc b;
    std::string phasesPerStep;
  };
  // The kind is left at its default, which the case names rely on being static.
  const BodyDesc staticBox = [] {
    BodyDesc d;
    d.shape = Shape::Box({0.5f, 0.5f, 0.5f});
    return d;
  }();
  const Vec3 h{1.0f, 1.0f, 1.0f};
  // The table comes down to two rules. A pair reports if at least one side is a trigger and at
  // least one side is not static; and it reports once per trigger in it, so two triggers give "EE"
  // as long as one of them can move.
  const std::vector<Case> cases = {
      {"static trigger, static box", Trigger(h), staticBox, ""},
      {"static trigger, static trigger", Trigger(h), Trigger(h), ""},
      {"kinematic sphere, kinematic sphere", Ball(BodyKind::Kinematic, vec::Zero),
       Ball(BodyKind::Kinematic, vec::Zero), ""},
      {"static trigger, kinematic sphere", Trigger(h), Ball(BodyKind::Kinematic, vec::Zero), "E"},
      {"static trigger, floating dynamic sphere", Trigger(h), Floating(vec::Zero), "E"},
      {"kinematic trigger, static box", Trigger(h, vec::Zero, BodyKind::Kinematic), staticBox, "E"},
      {"kinematic trigger, static trigger", Trigger(h, vec::Zero, BodyKind::Kinematic), Trigger(h), "EE"},
      {"kinematic trigger, kinematic trigger", Trigger(h, vec::Zero, BodyKind::Kinematic),
       Trigger(h, vec::Zero, BodyKind::Kinematic), "EE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld world;
    const BodyHandle a = world.Create(c.a);
    const BodyHandle b = world.Create(c.b);
    StepRecorder rec{world, {}};
    EXPECT_EQ(rec.Step(), c.phasesPerStep);
    if (c.phasesPerStep.size() == 2) {
      // Each trigger hears about the other, as itself the trigger.
      EXPECT_EQ(rec.events[0].trigger, rec.events[1].other);
      EXPECT_EQ(rec.events[1].trigger, rec.events[0].other);
      // The order of the two events is left open, so either one may come first. The checks above
      // only ask that they mirror each other.
      EXPECT_TRUE((rec.events[0].trigger == a && rec.events[1].trigger == b) ||
                  (rec.events[0].trigger == b && rec.events[1].trigger == a));
    }
  }
}

TEST(PhysicsTriggers, DisablingOrDestroyingEndsAPairWithoutLeave) {
  enum class End { DisableTrigger, DisableOther, DestroyOther };
  // Each way of ending gets its own world. The pair is first brought to Stay, so that the world
  // really holds a running pair to end.
  for (const End end : {End::DisableTrigger, End::DisableOther, End::DestroyOther}) {
    SCOPED_TRACE(static_cast<int>(end));
    PhysicsWorld world;
    const BodyHandle trigger = world.Create(Trigger({1.0f, 1.0f, 1.0f}));
    const BodyHandle other = world.Create(Ball(BodyKind::Kinematic, vec::Zero));
    StepRecorder rec{world, {}};
    EXPECT_EQ(rec.Step(), "E");
    EXPECT_EQ(rec.Step(), "S");
    switch (end) {
      case End::DisableTrigger: ASSERT_TRUE(world.SetEnabled(trigger, false)); break;
      case End::DisableOther: ASSERT_TRUE(world.SetEnabled(other, false)); break;
      case End::DestroyOther: world.Destroy(other); break;
    }
    // Two quiet steps are asked for, so a Leave that arrives one step late is caught as well.
    EXPECT_EQ(rec.Step(), "");
    EXPECT_EQ(rec.Step(), "");
    if (end == End::DestroyOther) continue;
    // Switching back on starts a new pair with Enter, although neither body has moved. A destroyed
    // body has no such way back, hence the continue above.
    ASSERT_TRUE(world.SetEnabled(end == End::DisableTrigger ? trigger : other, true));
    EXPECT_EQ(rec.Step(), "E");
    EXPECT_EQ(rec.Step(), "S");
    // Off and on again between two steps still ends the pair.
    ASSERT_TRUE(world.SetEnabled(other, false));
    // No step runs while the body is off, so the pair has to be ended by the call itself. Looking
    // at the enabled flag at the next step would find nothing changed and report Stay.
    ASSERT_TRUE(world.SetEnabled(other, true));
    EXPECT_EQ(rec.Step(), "E");
  }
}

TEST(PhysicsTriggers, RestingBodyStaysInsideUntilPushedOut) {
  PhysicsWorld world;
  // The ground's top is at y = 0.5 and the zone reaches from y = 0 to 4. The ball drops from 1.2
  // to rest at about 1.0, inside the zone throughout. Ground and zone are both static and do not
  // report, so the letters all belong to the ball.
  BodyDesc ground;
  ground.shape = Shape::Box({20.0f, 0.5f, 20.0f});
  (void)world.Create(ground);
  (void)world.Create(Trigger({2.0f, 2.0f, 2.0f}, {0.0f, 2.0f, 0.0f}));
  const BodyHandle ball = world.Create(Ball(BodyKind::Dynamic, {0.0f, 1.2f, 0.0f}));

  // Long enough for the ball to fall asleep on the ground inside the zone.
  StepRecorder rec{world, {}};
  std::string phases;
  for (int i = 0; i < 300; ++i) phases += rec.Step();
  // Six seconds of steps with one report each: a sleeping body must go on reporting Stay, even
  // though the solver no longer moves it.
  EXPECT_EQ(phases, "E" + std::string(299, 'S'));
  // Setting a velocity has to wake the ball. At 20 m/s it covers 0.4 m a step and is clear of the
  // zone once x passes 2 + 0.5 = 2.5, on about the seventh step, so 20 steps are ample.
  ASSERT_TRUE(world.SetVelocity(ball, {20.0f, 0.0f, 0.0f}));
  phases.clear();
  for (int i = 0; i < 20; ++i) phases += rec.Step();
  EXPECT_EQ(phases.back(), 'L');
  // The first letter that is not S must also be the last one, which proves a single Leave with
  // nothing after it.
  EXPECT_EQ(phases.find_first_not_of('S'), phases.size() - 1);
}

TEST(PhysicsTriggers, CallbackMayDestroyAndCreateBodies) {
  PhysicsWorld world;
  const BodyHandle trigger = world.Create(Trigger({2.0f, 2.0f, 2.0f}));
  const BodyHandle first = world.Create(Ball(BodyKind::Kinematic, {-0.5f, 0.0f, 0.0f}));
  const BodyHandle second = world.Create(Ball(BodyKind::Kinematic, {0.5f, 0.0f, 0.0f}));

  // Whichever sheep is reported first removes the other and spawns a new one
  // in the zone; the removed one's event must not arrive afterwards.
  std::vector<TriggerEvent> seen;
  BodyHandle spawned;
  const auto cull = [&](const TriggerEvent& e) {
    seen.push_back(e);
    // spawned turns valid in the first call, so the cull happens once. Without this guard later
    // reports would destroy and create again.
    if (!spawned.valid()) {
      world.Destroy(e.other == first ? second : first);
      spawned = world.Create(Ball(BodyKind::Kinematic, vec::Zero));
    }
  };
  EXPECT_EQ(world.Simulate(kStep, cull), 1);
  // Two spheres were inside, yet one event arrives. The report for the destroyed one is dropped,
  // and the body created in the callback is not reported until the next step.
  ASSERT_EQ(seen.size(), 1u);
  const BodyHandle survivor = seen[0].other;
  // The trigger, the surviving sphere and the spawned one.
  EXPECT_EQ(world.BodyCount(), 3u);

  seen.clear();
  EXPECT_EQ(world.Simulate(kStep, [&](const TriggerEvent& e) { seen.push_back(e); }), 1);
  // The survivor's pair carries on with Stay while the new sphere begins with Enter. The loop
  // accepts them in either order.
  ASSERT_EQ(seen.size(), 2u);
  for (const TriggerEvent& e : seen) {
    EXPECT_EQ(e.trigger, trigger);
    EXPECT_EQ(e.phase, e.other == survivor ? TriggerPhase::Stay : TriggerPhase::Enter);
    EXPECT_TRUE(e.other == survivor || e.other == spawned);
  }
}

// --- Ray casts ---------------------------------------------------------------

TEST(PhysicsRaycast, NearestHitOnRequestedLayers) {
  PhysicsWorld world;
  const auto slab = [](float y, int layer, std::uint64_t user) {
    BodyDesc d;
    d.shape = Shape::Box({2.0f, 0.5f, 2.0f});
    d.position = {0.0f, y, 0.0f};
    d.layer = layer;
    d.user = user;
    return d;
  };
  (void)world.Create(slab(0.0f, 1, 100));
  (void)world.Create(slab(3.0f, 2, 200));
  // The trigger at y = 6 and the disabled slab at y = 8 lie in the ray's path above both solid
  // slabs and on layer 2, so the ray must pass through them for the expected hits to come out.
  BodyDesc zone = slab(6.0f, 2, 300);
  zone.isTrigger = true;
  (void)world.Create(zone);
  BodyDesc off = slab(8.0f, 2, 400);
  off.enabled = false;
  (void)world.Create(off);

  struct Case {
    std::uint32_t mask;
    std::uint64_t user;  // 0: no hit
    float hitY;
  };
  // The nearest solid hit is the slab at y = 3, whose top is at 3.5. Asking for layer 1 alone lets
  // the ray through it to the lower top at 0.5. No slab is on layer 5.
  for (const Case& c : {Case{kAllLayers, 200, 3.5f}, Case{LayerBit(1), 100, 0.5f},
                        Case{LayerBit(2), 200, 3.5f}, Case{LayerBit(5), 0, 0.0f}}) {
    SCOPED_TRACE(c.mask);
    // The direction has length 2 on purpose: the distance must still come out in metres, 20 - 3.5
    // = 16.5, and not in multiples of the vector.
    const auto hit = world.Raycast({0.5f, 20.0f, 0.5f}, {0.0f, -2.0f, 0.0f}, 50.0f, c.mask);
    ASSERT_EQ(hit.has_value(), c.user != 0);
    if (!hit) continue;
    EXPECT_EQ(hit->user, c.user);
    EXPECT_EQ(world.User(hit->body), c.user);
    EXPECT_NEAR(hit->point.y, c.hitY, 1e-3f);
    EXPECT_NEAR(hit->distance, 20.0f - c.hitY, 1e-3f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);
  }
  // 15 m down from y = 20 ends at y = 5, short of the top at 3.5. The trigger it crosses on the
  // way does not count.
  EXPECT_FALSE(world.Raycast({0.5f, 20.0f, 0.5f}, {0.0f, -1.0f, 0.0f}, 15.0f).has_value());
}

TEST(PhysicsRaycast, HitsSlopedTriangleMeshAtItsHeight) {
  // A 20 x 20 m grid rising half a metre per metre along x.
  auto mesh = std::make_shared<TriangleMesh>();
  // Cells per side; there is one more vertex than cells along each side, so 21 x 21 = 441 vertices
  // and 800 triangles.
  constexpr int kCells = 20;
  for (int z = 0; z <= kCells; ++z) {
    for (int x = 0; x <= kCells; ++x) {
      const float px = static_cast<float>(x) - 10.0f;
      mesh->vertices.push_back({px, 0.5f * px, static_cast<float>(z) - 10.0f});
    }
  }
  for (std::uint32_t z = 0; z < kCells; ++z) {
    for (std::uint32_t x = 0; x < kCells; ++x) {
      const std::uint32_t i = z * (kCells + 1) + x;
      // A row holds kCells + 1 = 21 vertices, so the first cell gives the triangles (0, 21, 1) and
      // (1, 21, 22). Both are wound so that their normals point up; turning the order round would
      // make them face down.
      mesh->indices.insert(mesh->indices.end(), {i, i + kCells + 1, i + 1, i + 1, i + kCells + 1, i + kCells + 2});
    }
  }
  PhysicsWorld world;
  BodyDesc ground;
  ground.shape = Shape::Mesh(mesh);
  // Raises the mesh by a metre, so the hit height must include the body's position: at x = 3.3 it
  // is 1 + 1.65 = 2.65.
  ground.position = {0.0f, 1.0f, 0.0f};
  const BodyHandle terrain = world.Create(ground);
  ASSERT_TRUE(world.IsValid(terrain));

  const Vec3 expectedNormal = glm::normalize(Vec3{-0.5f, 1.0f, 0.0f});
  // The points fall on a grid vertex, in the first triangle of a cell (3.3, -2.7) and in the
  // second triangle of another (-7.25, 8.5), so both halves of the index pattern are tried.
  for (const Vec3 at : {Vec3{0.0f, 0.0f, 0.0f}, Vec3{3.3f, 0.0f, -2.7f}, Vec3{-7.25f, 0.0f, 8.5f}}) {
    const auto hit = world.Raycast({at.x, 30.0f, at.z}, -vec::Up, 100.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->body, terrain);
    EXPECT_NEAR(hit->point.y, 1.0f + 0.5f * at.x, 1e-3f);
    EXPECT_NEAR(hit->point.x, at.x, 1e-4f);
    EXPECT_NEAR(vec::Dot(hit->normal, expectedNormal), 1.0f, 1e-4f);
  }
}

TEST(PhysicsRaycast, ShapeCentreTurnsWithTheBody) {
  PhysicsWorld world;
  BodyDesc d;
  // The second argument moves the shape within the body, 2 m along z before the body's rotation is
  // applied.
  d.shape = Shape::Box({0.5f, 0.5f, 0.5f}, {0.0f, 0.0f, 2.0f});
  d.rotation = quat::Yaw(90.0f);  // takes the offset from +z to +x
  const BodyHandle box = world.Create(d);
  const Vec3 down = -vec::Up;
  EXPECT_TRUE(world.Raycast({2.0f, 5.0f, 0.0f}, down, 10.0f).has_value());
  EXPECT_FALSE(world.Raycast({0.0f, 5.0f, 2.0f}, down, 10.0f).has_value());

  Vec3 p;
  Quat q;
  ASSERT_TRUE(world.GetTransform(box, &p, &q));
  // The transform is that of the body, so the shape's offset must not leak into it: the position
  // is still zero although the box sits at x = 2.
  EXPECT_NEAR(vec::Length(p), 0.0f, 1e-5f);
  EXPECT_LT(quat::Angle(q, d.rotation), 1e-3f);
}

// --- Dynamics ----------------------------------------------------------------

TEST(PhysicsDynamics, FallsUnderGravityAndLandsOnAStaticBox) {
  PhysicsWorld world;
  BodyDesc ground;
  ground.shape = Shape::Box({10.0f, 0.5f, 10.0f});  // top at y = 0.5
  (void)world.Create(ground);
  const BodyHandle ball = world.Create(Ball(BodyKind::Dynamic, {0.0f, 5.0f, 0.0f}));
  const BodyHandle floater = world.Create(Floating({3.0f, 5.0f, 0.0f}));

  for (int i = 0; i < 10; ++i) world.Simulate(kStep, {});
  // Semi-implicit Euler: after n steps the drop is g dt² n (n + 1) / 2.
  EXPECT_NEAR(PositionOf(world, ball).y, 5.0f - 9.81f * kStep * kStep * 55.0f, 1e-3f);
  EXPECT_NEAR(world.Velocity(ball).y, -9.81f * 0.2f, 1e-3f);

  // Three more seconds, where the 4 m fall needs about 0.9 s, leave time to settle. The centre
  // rests at the ground's top plus the radius, 0.5 + 0.5 = 1.0, give or take a small contact
  // depth.
  for (int i = 0; i < 150; ++i) world.Simulate(kStep, {});
  EXPECT_NEAR(PositionOf(world, ball).y, 1.0f, 0.03f);
  EXPECT_LT(vec::Length(world.Velocity(ball)), 0.05f);
  EXPECT_NEAR(PositionOf(world, floater).y, 5.0f, 1e-5f);
}

TEST(PhysicsDynamics, FrozenAxesStayPut) {
  PhysicsWorld world;
  BodyDesc d = Floating({1.0f, 2.0f, 3.0f});
  d.freezePosition.x = true;
  d.freezeRotation.y = true;
  const BodyHandle body = world.Create(d);
  // Both the force and the velocity have an x part working against the frozen axis. The z part is
  // free and shows that the body does move.
  ASSERT_TRUE(world.SetConstantForce(body, {50.0f, 0.0f, 10.0f}));
  ASSERT_TRUE(world.SetAngularVelocity(body, {1.0f, 4.0f, 1.0f}));
  ASSERT_TRUE(world.SetVelocity(body, {3.0f, 0.0f, 0.0f}));
  for (int i = 0; i < 50; ++i) world.Simulate(kStep, {});

  const Vec3 p = PositionOf(world, body);
  EXPECT_FLOAT_EQ(p.x, 1.0f);
  // One second at 10 m/s² gives 5 m. Summed step by step it is 10 x 0.0004 x 1275 = 5.1 m, hence
  // the wide tolerance.
  EXPECT_NEAR(p.z, 3.0f + 0.5f * 10.0f * 1.0f, 0.15f);
  // A spin of 4 was asked for about the frozen axis and must read exactly zero, while the spin
  // about x is kept.
  EXPECT_EQ(world.AngularVelocity(body).y, 0.0f);
  EXPECT_NEAR(world.AngularVelocity(body).x, 1.0f, 1e-3f);
}

TEST(PhysicsDynamics, ForcesLastOneStepOrUntilChanged) {
  PhysicsWorld world;
  const BodyHandle once = world.Create(Floating(vec::Zero, 2.0f));
  const BodyHandle steady = world.Create(Floating({5.0f, 0.0f, 0.0f}, 2.0f));
  ASSERT_TRUE(world.AddForce(once, {10.0f, 0.0f, 0.0f}));
  // Two pushes before the same step add up to 20 N. On mass 2 for 0.02 s that makes 0.2 m/s.
  ASSERT_TRUE(world.AddForce(once, {10.0f, 0.0f, 0.0f}));
  ASSERT_TRUE(world.SetConstantForce(steady, {0.0f, 0.0f, 10.0f}));
  // The lasting force acts along z and the single push along x, so the two can be told apart on
  // one body.
  ASSERT_TRUE(world.AddForce(steady, {10.0f, 0.0f, 0.0f}));

  // Too short for a step: the force waits for the step.
  EXPECT_EQ(world.Simulate(0.5f * kStep, {}), 0);
  EXPECT_EQ(world.Velocity(once).x, 0.0f);
  EXPECT_EQ(world.Simulate(0.5f * kStep, {}), 1);
  EXPECT_NEAR(world.Velocity(once).x, 20.0f * kStep / 2.0f, 1e-5f);
  EXPECT_NEAR(world.Velocity(steady).z, 10.0f * kStep / 2.0f, 1e-5f);

  // Four more steps leave the pushed velocities where they were, while the constant force has now
  // acted for five steps: 5 x 0.1 = 0.5 m/s along z.
  EXPECT_EQ(world.Simulate(4.0f * kStep, {}), 4);
  EXPECT_NEAR(world.Velocity(once).x, 20.0f * kStep / 2.0f, 1e-5f);
  EXPECT_NEAR(world.Velocity(steady).x, 10.0f * kStep / 2.0f, 1e-5f);
  EXPECT_NEAR(world.Velocity(steady).z, 5.0f * 10.0f * kStep / 2.0f, 1e-5f);

  // Setting zero is how a constant force is ended. The speed already gained stays, as nothing
  // slows the body.
  ASSERT_TRUE(world.SetConstantForce(steady, vec::Zero));
  world.Simulate(kStep, {});
  EXPECT_NEAR(world.Velocity(steady).z, 5.0f * 10.0f * kStep / 2.0f, 1e-5f);
}

TEST(PhysicsDynamics, ExplosionPushesAwayWithFallOff) {
  struct Case {
    const char* name;
    Vec3 at;
    float radius;
    float upwards;
    Vec3 velocity;  // expected after one step, mass 1, force 100
  };
  // The speed an undiminished push gives in one step: 100 N on 1 kg for 0.02 s is 2 m/s.
  const float full = 100.0f * kStep;
  // An upwards value of 1 moves the point the push comes from 1 m down, so the direction becomes
  // (2, 1, 0). The fall-off still uses the true distance, 1 - 2/4 = 0.5.
  const Vec3 lifted = glm::normalize(Vec3{2.0f, 1.0f, 0.0f});
  // The push weakens as 1 - distance / radius: 1 m of 5 leaves 0.8, 3 m leaves 0.4 and the radius
  // itself nothing. A radius of 0 means no fall-off at any distance. At the very centre there is
  // no direction to push in, so the body goes straight up at full strength.
  const std::vector<Case> cases = {
      {"near", {1.0f, 0.0f, 0.0f}, 5.0f, 0.0f, {0.8f * full, 0.0f, 0.0f}},
      {"farther", {0.0f, 0.0f, -3.0f}, 5.0f, 0.0f, {0.0f, 0.0f, -0.4f * full}},
      {"at the radius", {5.0f, 0.0f, 0.0f}, 5.0f, 0.0f, vec::Zero},
      {"beyond", {0.0f, 6.0f, 0.0f}, 5.0f, 0.0f, vec::Zero},
      {"no fall-off", {0.0f, 0.0f, 40.0f}, 0.0f, 0.0f, {0.0f, 0.0f, full}},
      {"lifted", {2.0f, 0.0f, 0.0f}, 4.0f, 1.0f, lifted * (0.5f * full)},
      {"at the centre", vec::Zero, 4.0f, 0.0f, {0.0f, full, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld world;
    const BodyHandle body = world.Create(Floating(c.at));
    const bool pushed = world.AddExplosionForce(body, 100.0f, vec::Zero, c.radius, c.upwards);
    // The call returns whether a push was given, so a body exactly at the radius counts as not
    // pushed.
    EXPECT_EQ(pushed, c.velocity != vec::Zero);
    world.Simulate(kStep, {});
    const Vec3 v = world.Velocity(body);
    EXPECT_NEAR(v.x, c.velocity.x, 1e-4f);
    EXPECT_NEAR(v.y, c.velocity.y, 1e-4f);
    EXPECT_NEAR(v.z, c.velocity.z, 1e-4f);
  }
}

TEST(PhysicsDynamics, KinematicSwitchHoldsThePoseThenResumesAtRest) {
  PhysicsWorld world;
  const BodyHandle body = world.Create(Ball(BodyKind::Dynamic, {0.0f, 10.0f, 0.0f}));
  world.Simulate(0.2f, {});
  ASSERT_LT(world.Velocity(body).y, -1.0f);

  ASSERT_TRUE(world.SetKinematic(body, true));
  EXPECT_EQ(world.Kind(body), BodyKind::Kinematic);
  // Forces and velocities are refused while kinematic, not stored for later. The checks after the
  // switch back would show any that had been kept.
  EXPECT_FALSE(world.AddForce(body, {0.0f, 100.0f, 0.0f}));
  EXPECT_FALSE(world.SetVelocity(body, {0.0f, 100.0f, 0.0f}));
  const Vec3 held{4.0f, 7.0f, 0.0f};
  ASSERT_TRUE(world.SetTransform(body, held, quat::Identity()));
  world.Simulate(0.2f, {});
  EXPECT_EQ(PositionOf(world, body), held);

  ASSERT_TRUE(world.SetKinematic(body, false));
  EXPECT_EQ(world.Kind(body), BodyKind::Dynamic);
  // The fall speed from before the switch is gone, about -1.96 m/s after ten steps. One step later
  // the body has just one step of gravity, 9.81 x 0.02 = 0.196 m/s.
  EXPECT_EQ(world.Velocity(body), vec::Zero);
  world.Simulate(kStep, {});
  EXPECT_NEAR(world.Velocity(body).y, -9.81f * kStep, 1e-4f);
  EXPECT_NEAR(PositionOf(world, body).x, held.x, 1e-5f);

  // A static body is not switched.
  const BodyHandle rock = world.Create(Ball(BodyKind::Static, vec::Zero));
  EXPECT_FALSE(world.SetKinematic(rock, true));
}

TEST(PhysicsDynamics, ABodyMadeKinematicFallsAndIsPushedOnceSwitchedToDynamic) {
  PhysicsWorld world;
  // Unlike the body in the test before, this one has never been dynamic, so mass and gravity have
  // to take hold at the switch and not be restored from an earlier state.
  const BodyHandle body = world.Create(Ball(BodyKind::Kinematic, {0.0f, 10.0f, 0.0f}));
  world.Simulate(0.2f, {});
  ASSERT_TRUE(world.SetKinematic(body, false));
  ASSERT_TRUE(world.AddForce(body, {50.0f, 0.0f, 0.0f}));
  world.Simulate(0.2f, {});
  EXPECT_LT(world.Velocity(body).y, -1.0f) << "it falls";
  EXPECT_GT(PositionOf(world, body).x, 0.0f) << "and the push moves it";
}

// --- Stepping and handles ----------------------------------------------------

TEST(PhysicsStepping, FixedStepsFromAnAccumulatorWithACap) {
  PhysicsWorld world;
  // Time adds up across calls: 0.01 is too little, 0.02 makes a step, 0.05 makes two and leaves
  // 0.01, which the next 0.01 completes.
  EXPECT_EQ(world.Simulate(0.01f, {}), 0);
  EXPECT_EQ(world.Simulate(0.01f, {}), 1);
  EXPECT_EQ(world.Simulate(0.05f, {}), 2);  // 0.01 carried
  EXPECT_EQ(world.Simulate(0.01f, {}), 1);
  // A hitch runs the capped number of steps and drops the rest.
  EXPECT_EQ(world.Simulate(1.0f, {}), 8);
  EXPECT_EQ(world.Simulate(0.0f, {}), 0);
  EXPECT_EQ(world.StepCount(), 12u);
}

TEST(PhysicsHandles, StaleHandleIsHarmless) {
  PhysicsWorld world;
  const BodyHandle old = world.Create(Floating(vec::Zero));
  world.Destroy(old);
  BodyDesc d = Floating({1.0f, 2.0f, 3.0f});
  d.user = 9;
  const BodyHandle reused = world.Create(d);
  // The rest of the test depends on the slot being reused: both handles carry the same index, so
  // the old one must be told apart by something else in it, or its calls would land on the new
  // body.
  ASSERT_EQ(reused.index, old.index);
  EXPECT_NE(reused, old);

  // The default handle is put through the same calls as the outdated one, and both must be refused
  // alike.
  for (const BodyHandle stale : {old, BodyHandle{}}) {
    EXPECT_FALSE(world.IsValid(stale));
    EXPECT_FALSE(world.SetTransform(stale, vec::Zero, quat::Identity()));
    EXPECT_FALSE(world.AddForce(stale, {1000.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(world.SetVelocity(stale, {1.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(world.SetEnabled(stale, false));
    EXPECT_FALSE(world.SetKinematic(stale, true));
    Vec3 p{-1.0f};
    EXPECT_FALSE(world.GetTransform(stale, &p, nullptr));
    // A failed read leaves the caller's value as it was, which is why p starts with something
    // other than zero.
    EXPECT_EQ(p, Vec3{-1.0f});
    EXPECT_EQ(world.User(stale), 0u);
    world.Destroy(stale);
  }
  // A step runs before the checks, so a force or velocity that had reached the new body would show
  // up as a changed position.
  world.Simulate(kStep, {});
  EXPECT_TRUE(world.IsValid(reused));
  EXPECT_TRUE(world.IsEnabled(reused));
  EXPECT_EQ(world.User(reused), 9u);
  EXPECT_EQ(PositionOf(world, reused), (Vec3{1.0f, 2.0f, 3.0f}));
  EXPECT_EQ(world.BodyCount(), 1u);
}

TEST(PhysicsHandles, BadDescriptionsAreRefusedAndLogged) {
  auto ground = std::make_shared<TriangleMesh>();
  ground->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  ground->indices = {0, 1, 2};
  auto broken = std::make_shared<TriangleMesh>(*ground);
  // One past the end: with three vertices the valid indices are 0 to 2. The mesh is a copy, so
  // ground itself stays whole for the last check.
  broken->indices = {0, 1, 3};

  struct Case {
    const char* name;
    BodyDesc desc;
  };
  std::vector<Case> cases;
  // Starts from a description that would be accepted and lets the edit spoil one thing. The two
  // broken meshes are also made static, or they would be refused for being dynamic before the mesh
  // was looked at.
  const auto add = [&](const char* name, auto&& edit) {
    BodyDesc d = Ball(BodyKind::Dynamic, vec::Zero);
    edit(d);
    cases.push_back({name, d});
  };
  add("dynamic mesh", [&](BodyDesc& d) { d.shape = Shape::Mesh(ground); });
  add("mesh index out of range", [&](BodyDesc& d) { d.kind = BodyKind::Static; d.shape = Shape::Mesh(broken); });
  add("mesh missing", [](BodyDesc& d) { d.kind = BodyKind::Static; d.shape = Shape::Mesh(nullptr); });
  // Layers are bits of a 32-bit mask, so 31 is the highest.
  add("layer 32", [](BodyDesc& d) { d.layer = 32; });
  add("no mass", [](BodyDesc& d) { d.mass = 0.0f; });
  // The radius is 0.5 and the height 0.8, less than the 1.0 that the two round ends need between
  // them.
  add("short capsule", [](BodyDesc& d) { d.shape = Shape::Capsule(0.5f, 0.8f); });
  add("flat box", [](BodyDesc& d) { d.shape = Shape::Box({1.0f, 0.0f, 1.0f}); });
  add("position NaN", [](BodyDesc& d) { d.position.y = std::nanf(""); });
  add("damping above 1", [](BodyDesc& d) { d.linearDamping = 2.0f; });

  PhysicsWorld world;
  log::SetEchoEnabled(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture per case, so the count of one belongs to this description alone. The loop uses
    // EXPECT throughout; an ASSERT would return early and leave the echo switched off for later
    // tests.
    log::Capture capture;
    EXPECT_FALSE(world.Create(c.desc).valid());
    EXPECT_EQ(capture.Errors().size(), 1u);
  }
  log::SetEchoEnabled(true);
  EXPECT_EQ(world.BodyCount(), 0u);

  // The same mesh on a body of the default kind is accepted, so the first case was refused for
  // being dynamic and not for its mesh.
  BodyDesc fine;
  fine.shape = Shape::Mesh(ground);
  EXPECT_TRUE(world.Create(fine).valid());
}

}  // namespace
}  // namespace pasture::physics
