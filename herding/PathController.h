// A point marker in the stage. Placed by the stage designer it is a route
// point of the shepherd (its values are copied into the shepherd's queue);
// copied from a template it is the visible sign of a queued point or the
// preview under the finger: a triangle that bounces, squashes and spins, and a
// ring whose width shows the bark radius.
#pragma once

#include "common/Vec.h"
#include "herding/PathStatus.h"
#include "platform/scene/Component.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/scene/Ref.h"

namespace pasture {

class PathController : public Component {
  PASTURE_COMPONENT(PathController)

 public:
  PASTURE_PROFILE_FAMILY("actors")
  /// Smallest arrival radius a marker keeps. [Units: wu]
  static constexpr float kMinRange = 0.05f;

  /// Arrival radius of the point. [Units: wu] [Limit: >= kMinRange once awake]
  float range = 0.0f;
  /// Bark strength released at this point; 0 for none. Sets the ring's width.
  float barkingPower = 0.0f;
  /// Route points: the shepherd's speed after passing; below 0 keeps it. [Units: wu/s]
  float speed = -1.0f;
  /// Route points: the shepherd's turn limit after passing. [Units: degrees/s]
  float rotationLimit = 180.0f;
  /// Keep animating while the stage is paused (tutorial markers).
  bool animationInPause = false;
  /// The ring that shows the bark radius; may be absent.
  Ref<ParticleSystem> barkingRadius;
  /// The triangle above the point; may be absent.
  ObjectRef pathTriangle;
  /// Current yaw of the spinning triangle. [Units: degrees]
  float rotationAngle = 0.0f;
  /// [Units: degrees/s]
  float rotationSpeed = 180.0f;
  PathStatus status = PathStatus::Set;
  /// Seconds into the current animation.
  float animationTime = 0.0f;
  /// Duration of the squash. [Units: s]
  float setAnimationLimit = 0.4f;
  /// Last local offset given to the triangle.
  Vec3 animationPosition{1.0f, 1.0f, 1.0f};
  /// Last local scale given to the triangle.
  Vec3 animationScale{1.0f, 1.0f, 1.0f};
  bool prePauseIngame = false;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void Update() override;

  /// Sets the bark strength and resizes the ring at once.
  void ApplyEffectScale(float _barkingPower);
  void ResetAnimationTime() { animationTime = 0.0f; }

 private:
  void FaceCamera(Object& _triangle) const;
  void UpdatePrepare(Object* _triangle, float _dt);
  void UpdateSet(Object* _triangle, float _dt);
  void UpdateRotate(Object* _triangle, float _dt);
  void ScaleRing();
};

}  // namespace pasture
