// The free camera of the inspection view: it circles a pivot point at a
// distance, turned by a yaw about the vertical and a pitch down from the
// horizon, and is moved by the mouse: orbit (turn about the pivot), pan (move
// the pivot so that the ground under the pointer follows it) and zoom (nearer
// or farther, the pivot staying put). It is plain arithmetic: it never touches
// the stage's own camera, which the renderer is only told to stand in for.
#pragma once

#include "common/Mat4.h"
#include "common/Quat.h"
#include "common/Vec.h"

namespace pasture::dev {

class InspectionCamera {
 public:
  /// Turn per pixel of mouse movement while orbiting. [Units: degrees/px]
  static constexpr float kOrbitDegreesPerPixel = 0.3f;
  /// Pitch limits: straight down is 90; a little short of it keeps the
  /// yaw meaningful, and the view never rolls over the top.
  static constexpr float kMinPitch = -80.0f;
  static constexpr float kMaxPitch = 89.0f;
  /// Distance factor per wheel notch towards the pivot.
  static constexpr float kZoomPerNotch = 0.85f;
  static constexpr float kMinDistance = 1.0f;
  static constexpr float kMaxDistance = 600.0f;
  /// Pivot distance taken when a camera's view meets no ground. [Units: wu]
  static constexpr float kDefaultDistance = 20.0f;

  /// Takes a camera's pose: the pivot `pivotDistance` along its view (where
  /// it meets the ground, or kDefaultDistance), yaw and pitch from its
  /// forward axis (a roll is dropped). Position() is then the camera's.
  void ResetTo(Vec3 position, const Quat& rotation, float pivotDistance);

  /// Mouse movement in pixels (x right, y up): right turns the view to the
  /// right about the pivot, up raises the camera towards looking straight down.
  void Orbit(Vec2 pixels);
  /// Mouse movement in pixels (x right, y up) in a view `viewHeight` pixels
  /// high with vertical field of view `fovDegrees`: the point under the
  /// pointer at the pivot's depth follows the pointer.
  void Pan(Vec2 pixels, float viewHeight, float fovDegrees);
  /// Wheel notches: positive (away from the user) goes nearer.
  void Zoom(float notches);

  Vec3 Pivot() const { return pivot_; }
  float Distance() const { return distance_; }
  float Yaw() const { return yaw_; }
  float Pitch() const { return pitch_; }

  Quat Rotation() const;
  Vec3 Position() const;
  /// The world-to-camera matrix a camera standing at Position() turned by
  /// Rotation() has (camera space looking down -z, as the renderer wants).
  Mat4 WorldToCamera() const;

 private:
  Vec3 pivot_{0.0f};
  float distance_ = kDefaultDistance;
  float yaw_ = 0.0f;
  float pitch_ = 45.0f;
};

}  // namespace pasture::dev
