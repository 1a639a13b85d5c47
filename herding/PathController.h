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
  /// A bark queued behind another bark of the same dog: its ring is drawn
  /// small, so that a row of queued barks leaves the field in sight and the
  /// next one stands out. Set by the dog roster each frame.
  bool waiting = false;
  /// The ring's art is this wide at scale 1 (15 across at 1.1). [Units: wu]
  static constexpr float kRingArtWidth = 15.0f / 1.1f;
  /// Share of its true width that a waiting bark's ring is drawn at.
  static constexpr float kWaitingRingShare = 0.35f;
  /// Rings up to this wide are drawn at full strength; a wider one is drawn
  /// fainter in proportion, down to kFaintestRing, so that a full bark's
  /// ring shows its reach without veiling the flock inside it. [Units: wu]
  static constexpr float kPlainRingWidth = 6.0f;
  static constexpr float kFaintestRing = 0.45f;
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
  /// The width the ring shows for `_barkingPower`: the circle within which
  /// the bark reaches sheep of the flock (strays further), at its true size
  /// on the ground. [Units: wu]
  static float RingWidth(float _barkingPower);

 private:
  void FaceCamera(Object& _triangle) const;
  void UpdatePrepare(Object* _triangle, float _dt);
  void UpdateSet(Object* _triangle, float _dt);
  void UpdateRotate(Object* _triangle, float _dt);
  void ScaleRing();
};

}  // namespace pasture
