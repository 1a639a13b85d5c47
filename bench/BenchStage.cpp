/*
 * Builds the bench ground as a Geometry and writes the ground and boxes as JSON scene objects.
 * GroundObject takes its figures from the Geometry it is given, so the text describes that same
 * ground, to three decimals.
 */
#include "BenchStage.h"

#include <cstdio>

namespace pasture::bench {

std::unique_ptr<Geometry> StageGround(float halfSize, float amplitude, int seed) {
  auto g = std::make_unique<Geometry>();
  g->shape = "heightfield";
  // The height here stays 0, as the hills come from the amplitude. With halfSize 100 the side is
  // 200, and 101 posts leave 100 gaps of 2 units.
  g->size = {2 * halfSize, 0.0f, 2 * halfSize};
  g->columns = 101;
  g->rows = 101;
  g->amplitude = amplitude;
  g->wavelength = 45.0f;
  g->seed = seed;
  return g;
}

std::string Num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(v));
  return buf;
}

std::string At(Vec3 p) {
  std::string s = "[";
  s.append(Num(p.x)).append(", ").append(Num(p.y)).append(", ").append(Num(p.z)).append("]");
  return s;
}

std::string GroundObject(const Geometry& g) {
  std::string s = R"({"name": "Ground", "components": [{"type": "Geometry", "shape": "heightfield", "size": )";
  s.append(At(g.size)).append(R"(, "columns": )").append(std::to_string(g.columns));
  s.append(R"(, "rows": )").append(std::to_string(g.rows));
  s.append(R"(, "amplitude": )").append(Num(g.amplitude)).append(R"(, "wavelength": )").append(Num(g.wavelength));
  s.append(R"(, "seed": )").append(std::to_string(g.seed)).append("}]},\n");
  return s;
}

// The name goes in unescaped, so it must hold no quotes or backslashes.
std::string Box(const std::string& name, Vec3 centre, Vec3 size, float yaw) {
  std::string s = R"({"name": ")";
  s.append(name).append(R"(", "position": )").append(At(centre)).append(R"(, "rotation": [0, )").append(Num(yaw));
  s.append(R"(, 0], "components": [{"type": "Geometry", "size": )").append(At(size));
  s.append(R"(, "walkable": false}]},)").append("\n");
  return s;
}

}  // namespace pasture::bench
