// The point the stage's following shots stand off from and aim at: the
// middle of what the player needs in view (the shepherd, the grouped flock
// down to its tail, the active dog and the strays the walk comes near),
// held within reach of the shepherd and moved smoothly so that the camera
// glides instead of twitching with every sheep. A shot follows this object
// like any other (cameraObj, targetObj).
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace pasture {

class CameraFocusController : public Component {
  PASTURE_COMPONENT(CameraFocusController)

 public:
  PASTURE_PROFILE_FAMILY("camera")
  /// The walk's leader; without one the focus stays where it is.
  ObjectRef shephard;
  /// Strays this near the shepherd are framed too, so the player sees the
  /// next ones to fetch. [Units: wu]
  float strayRange = 18.0f;
  /// Grouped sheep and the active dog this near are framed; one further off
  /// (a dog sent across the field) is left to the player. [Units: wu]
  float flockRange = 16.0f;
  /// The walk just ahead of the shepherd is framed too, this far along the
  /// way he faces, so the player sees what comes. [Units: wu]
  float lookAhead = 5.0f;
  /// Strays are framed only while the whole framed box stays within this
  /// flat size across and along the view (the picture's ground at the
  /// follow shot's distance): the flock and the dog come first. [Units: wu]
  float frameWidth = 24.0f;
  float frameDepth = 15.0f;
  /// The focus stays within this flat distance of the shepherd, who thus
  /// never leaves the picture. [Units: wu]
  float maxLead = 6.0f;
  /// How fast the focus closes on its aim: the share left after one second
  /// is exp(-followRate). [Units: 1/s]
  float followRate = 2.0f;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;

  /// Where the focus heads this frame (flat, at the shepherd's height).
  Vec3 Aim() const;

 private:
  bool placed_ = false;
};

}  // namespace pasture
