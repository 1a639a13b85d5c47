// Whether the camera is blending between two shots. The stage's camera
// sequencer answers it once it exists; without one no blend ever runs, so
// touch input never drops a touch for it.
#pragma once

namespace pasture {

class CameraTransitionSource {
 public:
  virtual ~CameraTransitionSource() = default;
  /// True while the camera blends from one shot to the next.
  virtual bool IsWhileCameraTransition() const = 0;

  /// The scene's sequencer, set when it starts and cleared when it goes.
  static inline const CameraTransitionSource* Instance = nullptr;

  /// The live sequencer's answer; false without one.
  static bool Current() { return Instance != nullptr && Instance->IsWhileCameraTransition(); }
};

}  // namespace pasture
