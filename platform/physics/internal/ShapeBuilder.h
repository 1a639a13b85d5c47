// Checks a Shape against the body that wants it and turns it into a Bullet
// collision shape, keeping alive whatever that shape points into.
#pragma once

#include "platform/physics/Physics.h"

#include <memory>
#include <string>

class btCollisionShape;
class btTriangleIndexVertexArray;

namespace pasture::physics {

struct ShapeStorage {
  // Declared in the order they depend on each other, so they die in reverse.
  std::shared_ptr<const TriangleMesh> mesh;
  std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
  std::unique_ptr<btCollisionShape> shape;

  ShapeStorage();
  ShapeStorage(ShapeStorage&&) noexcept;
  ShapeStorage& operator=(ShapeStorage&&) noexcept;
  ~ShapeStorage();
};

/// Empty when `shape` suits a body of `kind`; otherwise why not.
std::string CheckShape(const Shape& shape, BodyKind kind);

/// `shape` must have passed CheckShape.
ShapeStorage BuildShape(const Shape& shape);

}  // namespace pasture::physics
