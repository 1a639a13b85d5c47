// Who the shepherd is, for the dogs that walk beside him. The stage's area
// manager answers it once it exists; without one the dogs have nobody to
// follow and stay where they are.
#pragma once

namespace pasture {

class ObjectController;

class ShephardSource {
 public:
  virtual ~ShephardSource() = default;
  /// The stage's shepherd, or null.
  virtual ObjectController* Shephard() const = 0;

  /// The stage's source, set when it starts and cleared when it goes.
  static inline const ShephardSource* Instance = nullptr;
};

}  // namespace pasture
