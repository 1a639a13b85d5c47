// Navigation on a stage-sized mesh: the build (with obstacles), a far path query
// with its corners and the heap allocations it makes, and an obstacle's rebuild.
#include "bench/AllocationCounter.h"
#include "platform/nav/Navigation.h"

#include <benchmark/benchmark.h>
#include <recastnavigation/DetourAlloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace pasture::nav {
namespace {

// Detour allocates with malloc, behind operator new's back: count it too, so
// that "allocs" covers the library as well as our own code.
std::atomic<std::uint64_t> g_detourAllocations{0};
void* CountingDetourAlloc(size_t size, dtAllocHint) {
  g_detourAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size);
}
void DetourFree(void* p) { std::free(p); }
const bool kDetourCounted = (dtAllocSetCustom(CountingDetourAlloc, DetourFree), true);

std::uint64_t AllAllocations() {
  return bench::AllocationCount() + g_detourAllocations.load(std::memory_order_relaxed);
}

constexpr float kHalfStage = 100.0f;

float GroundHeight(float x, float z) {
  return 1.2f * std::sin(x * 0.05f) * std::cos(z * 0.07f) + 0.4f * std::sin(x * 0.21f + z * 0.13f);
}

// 200 x 200 units of rolling ground sampled every unit, a ring of fences round a
// pen with walls inside it, and rocks.
NavGeometry Stage() {
  NavGeometry g;
  constexpr int kSamples = 201;
  std::vector<float> heights;
  heights.reserve(kSamples * kSamples);
  for (int r = 0; r < kSamples; ++r) {
    for (int c = 0; c < kSamples; ++c) heights.push_back(GroundHeight(float(c) - kHalfStage, float(r) - kHalfStage));
  }
  g.AddHeightField({-kHalfStage, 0.0f, -kHalfStage}, 1.0f, kSamples, kSamples, heights);
  const auto wall = [&](float x, float z, float halfLength, float yaw) {
    g.AddBox({x, GroundHeight(x, z) + 0.5f, z}, {halfLength, 2.0f, 0.3f}, yaw);
  };
  for (int i = 0; i < 6; ++i) {
    const float a = float(i) * 1.0472f;
    wall(60.0f * std::cos(a), 60.0f * std::sin(a), 15.0f, 105.0f - float(i) * 60.0f);
  }
  wall(-10.0f, 12.0f, 20.0f, 90.0f);
  wall(10.0f, -12.0f, 20.0f, 90.0f);
  wall(-12.0f, -6.0f, 10.0f, 0.0f);
  for (int i = 0; i < 12; ++i) {
    const float x = -80.0f + 14.0f * float(i);
    const float z = 30.0f * std::sin(float(i) * 1.7f) + 25.0f;
    g.AddBox({x, GroundHeight(x, z), z}, {1.5f, 1.5f, 1.0f}, 33.0f * float(i));
  }
  return g;
}

void AddObstacles(NavMesh& mesh) {
  for (int i = 0; i < 20; ++i) {
    const float x = -90.0f + 9.0f * float(i);
    const float z = 70.0f * std::cos(float(i) * 2.3f);
    const NavObstacleId id = mesh.AddBoxObstacle({x, GroundHeight(x, z) + 0.5f, z}, {1.0f, 0.8f, 0.6f}, 20.0f * float(i));
    benchmark::DoNotOptimize(id);
  }
  mesh.Update();
}

void BM_NavBuildStage(benchmark::State& state) {
  const NavGeometry stage = Stage();
  int polygons = 0;
  int tiles = 0;
  const std::uint64_t before = AllAllocations();
  for (auto _ : state) {
    std::string error;
    std::unique_ptr<NavMesh> mesh = NavMesh::Build(stage, {}, &error);
    if (!mesh) {
      state.SkipWithError(error.c_str());
      return;
    }
    AddObstacles(*mesh);
    polygons = mesh->PolygonCount();
    tiles = mesh->TileCount();
  }
  state.counters["allocs"] = double(AllAllocations() - before) / double(state.iterations());
  state.counters["triangles"] = double(stage.TriangleCount());
  state.counters["tiles"] = tiles;
  state.counters["polygons"] = polygons;
}
BENCHMARK(BM_NavBuildStage)->Unit(benchmark::kMillisecond);

struct Ends {
  Vec3 from;
  Vec3 to;
};

// Pairs of points at least 150 units apart (flat) with a complete path between.
std::vector<Ends> FarPairs(const NavMesh& mesh, size_t count) {
  std::vector<Ends> pairs;
  NavPath path;
  uint32_t seed = 12345;
  const auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return (float(seed >> 8) / float(1 << 24) * 2.0f - 1.0f) * (kHalfStage - 5.0f);
  };
  while (pairs.size() < count) {
    const float x0 = next(), z0 = next(), x1 = next(), z1 = next();
    const Ends e{{x0, GroundHeight(x0, z0), z0}, {x1, GroundHeight(x1, z1), z1}};
    if (vec::FlatDistance(e.from, e.to) >= 150.0f &&
        mesh.CalculatePath(e.from, e.to, path) == NavPathStatus::Complete) {
      pairs.push_back(e);
    }
  }
  return pairs;
}

// Each iteration plans one far pair and takes its corners, cycling through the pairs.
void BM_NavPathFarCorners(benchmark::State& state) {
  static const std::unique_ptr<NavMesh> mesh = [] {
    std::unique_ptr<NavMesh> m = NavMesh::Build(Stage(), {});
    if (m) AddObstacles(*m);
    return m;
  }();
  if (!mesh) {
    state.SkipWithError("stage did not build");
    return;
  }
  static const std::vector<Ends> pairs = FarPairs(*mesh, 64);
  NavPath path;
  Vec3 corners[64];
  size_t which = 0;
  int cornerTotal = 0;
  // Warm-up: every pair once, so that the counted loop sees no first-touch work.
  for (const Ends& e : pairs) mesh->CalculatePath(e.from, e.to, path);
  const std::uint64_t before = AllAllocations();
  for (auto _ : state) {
    const Ends& e = pairs[which];
    which = (which + 1) % pairs.size();
    if (mesh->CalculatePath(e.from, e.to, path) != NavPathStatus::Complete) {
      state.SkipWithError("far path is not complete");
      return;
    }
    cornerTotal += mesh->Corners(path, corners, 64);
    benchmark::DoNotOptimize(corners);
  }
  const std::uint64_t allocations = AllAllocations() - before;
  state.counters["allocs"] = double(allocations) / double(state.iterations());

  // The loop's time is the mean over pairs, which a few long detours pull up;
  // the median pair (best of a few runs each) is the typical query.
  std::vector<double> pairMicros;
  for (const Ends& e : pairs) {
    double best = 1e30;
    for (int run = 0; run < 5; ++run) {
      const auto t0 = std::chrono::steady_clock::now();
      mesh->CalculatePath(e.from, e.to, path);
      benchmark::DoNotOptimize(mesh->Corners(path, corners, 64));
      best = std::min(best, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    pairMicros.push_back(best);
  }
  std::nth_element(pairMicros.begin(), pairMicros.begin() + long(pairMicros.size() / 2), pairMicros.end());
  state.counters["pair_median_us"] = pairMicros[pairMicros.size() / 2];
  state.counters["corners"] = double(cornerTotal) / double(state.iterations());
  state.counters["polygons"] = mesh->PolygonCount();
}
BENCHMARK(BM_NavPathFarCorners)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly(true);

// One obstacle on the corner of four tiles, the most it rebuilds at this size,
// added and applied, then removed and applied: two frames' worth of work.
void BM_NavObstacleAddRemove(benchmark::State& state) {
  static const std::unique_ptr<NavMesh> mesh = NavMesh::Build(Stage(), {});
  if (!mesh) {
    state.SkipWithError("stage did not build");
    return;
  }
  const float tile = float(mesh->settings().tileSize) * mesh->settings().cellSize;
  const float x = -kHalfStage + 4.0f * tile;  // the grid starts at the stage's corner
  const float z = -kHalfStage + 3.0f * tile;
  for (auto _ : state) {
    const NavObstacleId id = mesh->AddBoxObstacle({x, GroundHeight(x, z) + 0.5f, z}, {1.0f, 0.8f, 0.6f});
    mesh->Update();
    mesh->RemoveObstacle(id);
    mesh->Update();
  }
}
BENCHMARK(BM_NavObstacleAddRemove)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pasture::nav
