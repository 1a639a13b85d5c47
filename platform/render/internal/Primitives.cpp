// Basic shapes every scene may use by name: white, so that a renderer's
// material colour ("#RRGGBB") gives them their colour.
#include "platform/render/Mesh.h"

namespace pasture {
namespace {

const Rgba kWhite{1.0f, 1.0f, 1.0f, 1.0f};

MeshData Cube() {
  MeshData d;
  meshgen::AddBox(d, Vec3(0.0f), Vec3(1.0f), kWhite);
  return d;
}

MeshData Sphere() {
  MeshData d;
  meshgen::AddSphere(d, Vec3(0.0f), Vec3(0.5f), 1, kWhite);
  return d;
}

MeshData Cylinder() {
  MeshData d;
  meshgen::AddCylinder(d, Vec3(0.0f, -0.5f, 0.0f), 1.0f, 0.5f, 0.5f, 10, kWhite);
  return d;
}

MeshData Cone() {
  MeshData d;
  meshgen::AddCylinder(d, Vec3(0.0f, -0.5f, 0.0f), 1.0f, 0.5f, 0.0f, 8, kWhite);
  return d;
}

MeshData Quad() {
  // One unit square in the xz plane, facing up.
  MeshData d;
  meshgen::AddTriangle(d, {-0.5f, 0.0f, -0.5f}, {-0.5f, 0.0f, 0.5f}, {0.5f, 0.0f, 0.5f}, kWhite);
  meshgen::AddTriangle(d, {-0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, 0.5f}, {0.5f, 0.0f, -0.5f}, kWhite);
  d.uvs = {{0, 0}, {0, 1}, {1, 1}, {0, 0}, {1, 1}, {1, 0}};
  return d;
}

}  // namespace

PASTURE_REGISTER_MESH("Primitive/Cube", Cube);
PASTURE_REGISTER_MESH("Primitive/Sphere", Sphere);
PASTURE_REGISTER_MESH("Primitive/Cylinder", Cylinder);
PASTURE_REGISTER_MESH("Primitive/Cone", Cone);
PASTURE_REGISTER_MESH("Primitive/Quad", Quad);

}  // namespace pasture
