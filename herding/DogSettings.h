// The dog settings that other herding classes read without depending on the
// dogs. The dogs' manager provides them and sets Instance; in scenes without
// dogs the defaults below apply.
#pragma once

namespace pasture {

class DogSettings {
 public:
  /// Bark strength of a full press, and the size a bark ring is drawn against,
  /// when no dog settings are present.
  static constexpr float kDefaultBarkingRange = 15.0f;

  virtual ~DogSettings() = default;
  virtual float BarkingRange() const = 0;

  /// The stage's dog settings, or null.
  static inline const DogSettings* Instance = nullptr;

  static float CurrentBarkingRange() {
    return Instance != nullptr ? Instance->BarkingRange() : kDefaultBarkingRange;
  }
};

}  // namespace pasture
