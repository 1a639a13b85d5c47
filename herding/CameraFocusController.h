// The point the stage's following shots stand off from and aim at. It is
// placed so that, seen through the follow shot, the picture holds what the
// player needs, in order: the shepherd (kept well inside), the active dog
// (wherever it runs, as far as the shepherd allows), the other dogs, the way
// ahead, the grouped flock down to its tail and the strays the walk comes
// near. Each is taken in only while it still fits with those before it, and
// the focus moves smoothly so that the camera glides instead of twitching
// with every sheep. A shot follows this object like any other (cameraObj, targetObj).
#pragma once

#include "common/Vec.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <array>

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
  /// Grouped sheep this near are framed; the flock's far end beyond is not
  /// waited for. [Units: wu]
  float flockRange = 16.0f;
  /// The walk just ahead of the shepherd is framed too, this far along the
  /// way he faces, so the player sees what comes. [Units: wu]
  float lookAhead = 5.0f;
  /// The follow shot the focus is seen through: the camera stands this high
  /// above, this far behind and aside of the focus, aims this far ahead of
  /// it, with this vertical field of view. [Units: wu, degrees]
  float shotHeight = 15.0f;
  float shotBack = 11.0f;
  float shotSide = 0.0f;
  float shotLead = 1.0f;
  float shotFov = 45.0f;
  /// The shepherd is kept within this share of the picture's half-width
  /// and half-height round its middle, so he never nears an edge.
  float leaderShare = 0.55f;
  /// Everything else framed is kept within this share, clear of the edges
  /// and of the buttons in the corners.
  float frameShare = 0.82f;
  /// How fast the focus closes on its aim: the share left after one second
  /// is exp(-followRate). [Units: 1/s]
  float followRate = 2.0f;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;

  /// Where the focus heads this frame (flat, at the shepherd's height).
  Vec3 Aim() const;
  /// `_point` shows within `_share` of the picture's half-size round its
  /// middle when the focus stands at `_focus` (the follow shot's view).
  bool Shows(Vec3 _focus, Vec3 _point, float _share) const;

 private:
  /// The set of focus places that keep everything taken in so far in the
  /// picture: a convex polygon on the flat.
  struct Region {
    static constexpr int kCapacity = 24;
    std::array<Vec2, kCapacity> corners{};
    int count = 0;
  };
  struct View {
    Vec3 offset, right, up, forward;
    float tanX = 0.0f, tanY = 0.0f;
  };
  View ShotView() const;
  /// Cuts `_region` down to the focus places from which `_point` shows
  /// within `_share`; false (and `_region` kept) when none is left.
  bool TakeIn(Region& _region, const View& _view, Vec3 _point, float _share, float _height) const;

  bool placed_ = false;
};

}  // namespace pasture
