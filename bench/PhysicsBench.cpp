// Physics at the game's sizes: a terrain of tens of thousands of triangles,
// about 50 static trigger zones, and 75 to 1,000 kinematic actors moved every
// frame. Reports time per frame and heap allocations per frame.
#include "AllocationCounter.h"

#include "platform/physics/Physics.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace pasture::physics {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kTerrainCells = 128;  // 128 x 128 quads: 32,768 triangles
constexpr float kTerrainSize = 200.0f;

// Stays between -2 and 2. The mesh's vertices and the actors' paths both take their height from
// here, so a change to it keeps the actors on the ground.
float TerrainHeight(float x, float z) { return 2.0f * std::sin(x * 0.05f) * std::cos(z * 0.07f); }

std::shared_ptr<TriangleMesh> MakeTerrain() {
  auto mesh = std::make_shared<TriangleMesh>();
  const float cell = kTerrainSize / kTerrainCells;
  // Inclusive bounds: 128 quads a side need 129 vertices, 16,641 in all, centred on the origin
  // from -100 to 100.
  for (int z = 0; z <= kTerrainCells; ++z) {
    for (int x = 0; x <= kTerrainCells; ++x) {
      const float px = x * cell - kTerrainSize / 2;
      const float pz = z * cell - kTerrainSize / 2;
      mesh->vertices.push_back({px, TerrainHeight(px, pz), pz});
    }
  }
  const std::uint32_t row = kTerrainCells + 1;
  for (std::uint32_t z = 0; z < kTerrainCells; ++z) {
    for (std::uint32_t x = 0; x < kTerrainCells; ++x) {
      const std::uint32_t i = z * row + x;
      // The two triangles share the diagonal from i + 1 to i + row and wind the same way, normals
      // up. The first quad gives 0, 129, 1 and 1, 129, 130.
      mesh->indices.insert(mesh->indices.end(), {i, i + row, i + 1, i + 1, i + row, i + row + 1});
    }
  }
  return mesh;
}

struct Scene {
  PhysicsWorld world;
  std::vector<BodyHandle> actors;
  float time = 0.0f;
  std::uint64_t events = 0;

  explicit Scene(int actorCount) {
    BodyDesc ground;
    ground.shape = Shape::Mesh(MakeTerrain());
    (void)world.Create(ground);
    for (int i = 0; i < 50; ++i) {
      BodyDesc zone;
      zone.shape = Shape::Box({4.0f, 3.0f, 4.0f});
      zone.isTrigger = true;
      // Ten columns by five rows; the integer division picks the row. Zone 23 is column 3, row 2:
      // x = -27, z = 0.
      zone.position = {static_cast<float>(i % 10) * 18.0f - 81.0f, 1.0f, static_cast<float>(i / 10) * 36.0f - 72.0f};
      (void)world.Create(zone);
    }
    for (int i = 0; i < actorCount; ++i) {
      BodyDesc actor;
      actor.shape = i % 2 == 0 ? Shape::Sphere(0.4f) : Shape::Capsule(0.3f, 1.2f, {0.0f, 0.6f, 0.0f});
      actor.kind = BodyKind::Kinematic;
      // Keeps the actors out of the ground ray, whose mask holds layer 0 alone.
      actor.layer = 1;
      actor.user = static_cast<std::uint64_t>(i);
      actors.push_back(world.Create(actor));
    }
    for (int i = 0; i < 120; ++i) Frame();  // past every first-time allocation
  }

  // Each actor walks its own circle across the zones, following the ground.
  void Frame() {
    time += kFrame;
    for (std::size_t i = 0; i < actors.size(); ++i) {
      const float f = static_cast<float>(i);
      const float angle = time * (0.2f + 0.001f * f) + f;
      // From 10 to just under 90, inside the terrain's half size of 100. Actor 20 gets 146 mod 80
      // = 66, so 76.
      const float radius = 10.0f + std::fmod(f * 7.3f, 80.0f);
      const float x = radius * std::cos(angle);
      const float z = radius * std::sin(angle);
      (void)world.SetTransform(actors[i], {x, TerrainHeight(x, z) + 0.4f, z}, quat::Yaw(angle));
    }
    // Runs once all actors are moved, so the step works on this frame's positions.
    world.Simulate(kFrame, [this](const TriggerEvent&) { ++events; });
  }
};

void BM_PhysicsFrame(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  // Read after the scene is built, so its construction and warm-up stay out of the count.
  const std::uint64_t allocationsBefore = bench::AllocationCount();
  for (auto _ : state) scene.Frame();
  state.counters["allocs/frame"] = benchmark::Counter(
      static_cast<double>(bench::AllocationCount() - allocationsBefore) / static_cast<double>(state.iterations()));
  state.counters["events/frame"] =
      benchmark::Counter(static_cast<double>(scene.events), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PhysicsFrame)->Arg(75)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_PhysicsGroundRay(benchmark::State& state) {
  Scene scene(75);
  float x = -90.0f;
  for (auto _ : state) {
    // Sweeps a diagonal, z at half of x, to spread the rays over the mesh. From y = 50, a length
    // of 100 reaches below the lowest ground at -2.
    x = x > 90.0f ? -90.0f : x + 0.37f;
    benchmark::DoNotOptimize(scene.world.Raycast({x, 50.0f, x * 0.5f}, -vec::Up, 100.0f, LayerBit(0)));
  }
}
BENCHMARK(BM_PhysicsGroundRay);

}  // namespace
}  // namespace pasture::physics
