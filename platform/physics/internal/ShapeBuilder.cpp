// Shape factories, shape checks and the Bullet shapes behind them.
#include "platform/physics/internal/ShapeBuilder.h"

#include "platform/physics/internal/BulletMath.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace pasture::physics {
namespace {

// Turns a Shape into the Bullet collision object behind a body, after saying in words why an
// unsuitable one is refused. A shape goes from a factory through CheckShape to BuildShape, which
// uses the sizes and the mesh pointer without testing them and so relies on CheckShape having
// returned an empty string. Triangle meshes are not copied: Bullet gets pointers into their
// arrays, and the ShapeStorage that BuildShape returns owns the mesh along with the shape.
static_assert(sizeof(Vec3) == 3 * sizeof(float), "Bullet reads mesh vertices as packed floats");

// Bullet's default convex margin; boxes thinner than twice this get a smaller
// one, or their inner box would turn inside out.
constexpr float kDefaultMargin = 0.04f;

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string CheckMesh(const TriangleMesh* mesh, BodyKind kind) {
  if (kind != BodyKind::Static) return "a triangle mesh can only be static";
  if (mesh == nullptr) return "triangle mesh shape without a mesh";
  if (mesh->indices.empty() || mesh->indices.size() % 3 != 0) {
    return "triangle mesh needs a non-zero multiple of 3 indices, has " +
           std::to_string(mesh->indices.size());
  }
  // BuildShape casts both counts to int for Bullet, so larger ones have to stop here; this also
  // keeps the 32-bit vertex count below from being cut short.
  if (mesh->vertices.size() > static_cast<std::size_t>(INT_MAX) ||
      mesh->indices.size() / 3 > static_cast<std::size_t>(INT_MAX)) {
    return "triangle mesh too large";
  }
  for (const Vec3& v : mesh->vertices) {
    if (!Finite(v)) return "triangle mesh has a non-finite vertex";
  }
  const std::uint32_t count = static_cast<std::uint32_t>(mesh->vertices.size());
  for (std::uint32_t index : mesh->indices) {
    // With no vertices the count is 0, so even index 0 is refused and an empty vertex list needs
    // no test of its own.
    if (index >= count) {
      return "triangle mesh index " + std::to_string(index) + " out of " + std::to_string(count) +
             " vertices";
    }
  }
  return {};
}

}  // namespace

Shape Shape::Box(Vec3 halfExtents, Vec3 centre) {
  Shape s;
  s.type = ShapeType::Box;
  s.halfExtents = halfExtents;
  s.centre = centre;
  return s;
}

Shape Shape::Sphere(float radius, Vec3 centre) {
  Shape s;
  s.type = ShapeType::Sphere;
  s.radius = radius;
  s.centre = centre;
  return s;
}

Shape Shape::Capsule(float radius, float height, Vec3 centre) {
  Shape s;
  s.type = ShapeType::Capsule;
  s.radius = radius;
  s.height = height;
  s.centre = centre;
  return s;
}

Shape Shape::Mesh(std::shared_ptr<const TriangleMesh> mesh, Vec3 centre) {
  Shape s;
  s.type = ShapeType::TriangleMesh;
  s.mesh = std::move(mesh);
  s.centre = centre;
  return s;
}

// Defined here, where the Bullet classes are complete: the header only declares them, and a
// unique_ptr cannot delete an incomplete type.
ShapeStorage::ShapeStorage() = default;
ShapeStorage::ShapeStorage(ShapeStorage&&) noexcept = default;
ShapeStorage& ShapeStorage::operator=(ShapeStorage&&) noexcept = default;
ShapeStorage::~ShapeStorage() = default;

std::string CheckShape(const Shape& shape, BodyKind kind) {
  if (!Finite(shape.centre)) return "shape centre is not finite";
  switch (shape.type) {
    case ShapeType::Box: {
      const Vec3 h = shape.halfExtents;
      if (!Finite(h) || !(h.x > 0.0f && h.y > 0.0f && h.z > 0.0f)) {
        return "box half extents must be finite and > 0";
      }
      return {};
    }
    case ShapeType::Sphere:
      if (!std::isfinite(shape.radius) || !(shape.radius > 0.0f)) return "sphere radius must be > 0";
      return {};
    case ShapeType::Capsule:
      if (!std::isfinite(shape.radius) || !(shape.radius > 0.0f)) return "capsule radius must be > 0";
      // Height counts the round caps, so twice the radius is the shortest capsule, one with no
      // cylinder between its caps.
      if (!std::isfinite(shape.height) || !(shape.height >= 2.0f * shape.radius)) {
        return "capsule height must be at least twice its radius";
      }
      return {};
    case ShapeType::TriangleMesh:
      return CheckMesh(shape.mesh.get(), kind);
  }
  return "unknown shape type";
}

// The shape's centre is not applied here; the caller has to offset the result by it.
ShapeStorage BuildShape(const Shape& shape) {
  ShapeStorage out;
  switch (shape.type) {
    case ShapeType::Box: {
      auto box = std::make_unique<btBoxShape>(ToBt(shape.halfExtents));
      // A half extent of 0.05 is below 0.08, so the margin becomes 0.025 and half the thickness is
      // left for the inner box.
      const float thinnest = std::min({shape.halfExtents.x, shape.halfExtents.y, shape.halfExtents.z});
      if (thinnest < 2.0f * kDefaultMargin) box->setMargin(thinnest * 0.5f);
      out.shape = std::move(box);
      break;
    }
    case ShapeType::Sphere:
      out.shape = std::make_unique<btSphereShape>(shape.radius);
      break;
    case ShapeType::Capsule:
      // Bullet wants the distance between the cap centres: height 1.8 with radius 0.3 gives 1.2.
      out.shape = std::make_unique<btCapsuleShape>(shape.radius, shape.height - 2.0f * shape.radius);
      break;
    case ShapeType::TriangleMesh: {
      // Taken before the pointers below, which point into this mesh's arrays and hold as long as
      // it lives.
      out.mesh = shape.mesh;
      btIndexedMesh part;
      part.m_numTriangles = static_cast<int>(out.mesh->indices.size() / 3);
      part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(out.mesh->indices.data());
      part.m_triangleIndexStride = 3 * sizeof(std::uint32_t);
      part.m_numVertices = static_cast<int>(out.mesh->vertices.size());
      part.m_vertexBase = reinterpret_cast<const unsigned char*>(out.mesh->vertices.data());
      part.m_vertexStride = sizeof(Vec3);
      part.m_vertexType = PHY_FLOAT;
      out.meshInterface = std::make_unique<btTriangleIndexVertexArray>();
      out.meshInterface->addIndexedMesh(part, PHY_INTEGER);
      out.shape = std::make_unique<btBvhTriangleMeshShape>(out.meshInterface.get(), true, true);
      break;
    }
  }
  return out;
}

}  // namespace pasture::physics
