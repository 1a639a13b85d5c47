// Rigid bodies, trigger volumes and ray casts for one set of running scenes.
//
// The engine owns one PhysicsWorld. Each frame it copies kinematic poses in
// (SetTransform), calls Simulate, and copies dynamic poses back out
// (GetTransform). Bullet does the work; nothing of it shows through this header.
//
// Units: metres, seconds, kilograms, newtons, radians for angular velocity.
// World space is the game's: left-handed, x right, y up, z forward, gravity -y.
//
// Bad input (a non-finite number, an out-of-range layer, a shape that does not
// fit the body kind) is reported through pasture::log and refused: Create gives
// an invalid handle and setters return false. A stale or default handle is never
// an error: every call accepts it, does nothing and reads as invalid.
#pragma once

#include "common/Quat.h"
#include "common/Vec.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pasture::physics {

inline constexpr int kLayerCount = 32;
inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

/// Bit of `layer` (0..31) in a layer mask.
constexpr std::uint32_t LayerBit(int layer) { return 1u << static_cast<unsigned>(layer); }

/// Names one body. A default handle is invalid; a handle whose body has been
/// destroyed stays invalid even after the slot is reused (the generation moves on).
struct BodyHandle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  ///< 0 never names a body.

  /// True if this could name a body; ask PhysicsWorld::IsValid whether it still does.
  bool valid() const { return generation != 0; }
  friend bool operator==(const BodyHandle&, const BodyHandle&) = default;
};

/// Triangles for a static body. Shared, so many bodies can use one terrain
/// without copies; it must not change once a body uses it.
struct TriangleMesh {
  std::vector<Vec3> vertices;          ///< Body space, metres.
  std::vector<std::uint32_t> indices;  ///< Three per triangle, each < vertices.size().
};

enum class ShapeType { Box, Sphere, Capsule, TriangleMesh };

/// The collision shape of a body. Only the fields of `type` are read.
struct Shape {
  ShapeType type = ShapeType::Box;
  Vec3 halfExtents{0.5f, 0.5f, 0.5f};  ///< Box: metres, each > 0.
  float radius = 0.5f;                 ///< Sphere, Capsule: metres, > 0.
  float height = 2.0f;                 ///< Capsule: tip to tip along body y, metres, >= 2 * radius.
  std::shared_ptr<const TriangleMesh> mesh;  ///< TriangleMesh: at least one triangle; static bodies only.
  /// Offset of the shape from the body position, in body space (metres). For a
  /// dynamic body it is also the centre of mass.
  Vec3 centre{0.0f, 0.0f, 0.0f};

  static Shape Box(Vec3 halfExtents, Vec3 centre = vec::Zero);
  static Shape Sphere(float radius, Vec3 centre = vec::Zero);
  static Shape Capsule(float radius, float height, Vec3 centre = vec::Zero);
  static Shape Mesh(std::shared_ptr<const TriangleMesh> mesh, Vec3 centre = vec::Zero);
};

/// Static: never moves unless SetTransform moves it. Kinematic: moved only by
/// SetTransform, pushes dynamic bodies, ignores forces. Dynamic: simulated.
enum class BodyKind { Static, Kinematic, Dynamic };

/// Per-axis locks, world axes.
struct AxisLocks {
  bool x = false;
  bool y = false;
  bool z = false;
};

struct BodyDesc {
  Shape shape;
  BodyKind kind = BodyKind::Static;
  /// A trigger collides with nothing; it reports overlaps through Simulate's
  /// callback and is invisible to ray casts.
  bool isTrigger = false;
  Vec3 position{0.0f, 0.0f, 0.0f};  ///< World, metres.
  Quat rotation = quat::Identity();  ///< Normalised on the way in.
  int layer = 0;                     ///< 0..31; ray casts filter on it.
  std::uint64_t user = 0;            ///< Opaque to physics; handed back in events and hits.
  /// Dynamic, or kinematic that may later switch to dynamic: kilograms, > 0.
  float mass = 1.0f;
  bool useGravity = true;  ///< Dynamic only.
  AxisLocks freezePosition;  ///< Dynamic only: a locked axis gets no motion from forces or contacts.
  AxisLocks freezeRotation;  ///< Dynamic only: no turning about a locked world axis.
  /// Dynamic only: fraction of velocity lost per second, 0..1 (Bullet's damping model).
  float linearDamping = 0.0f;
  float angularDamping = 0.05f;
  /// A disabled body takes no part in stepping, triggers or ray casts.
  bool enabled = true;
};

enum class TriggerPhase { Enter, Stay, Leave };

/// One overlap report, seen from the trigger's side. When two triggers overlap
/// each one gets its own event with itself as `trigger`.
struct TriggerEvent {
  TriggerPhase phase = TriggerPhase::Enter;
  BodyHandle trigger;
  BodyHandle other;
  std::uint64_t triggerUser = 0;
  std::uint64_t otherUser = 0;
  int otherLayer = 0;
};

using TriggerCallback = std::function<void(const TriggerEvent&)>;

struct RayHit {
  Vec3 point{0.0f, 0.0f, 0.0f};   ///< World, metres.
  Vec3 normal{0.0f, 1.0f, 0.0f};  ///< Unit, world, facing the ray's origin side.
  float distance = 0.0f;          ///< From the origin along the ray, metres.
  BodyHandle body;
  std::uint64_t user = 0;
};

struct WorldSettings {
  float fixedStep = 0.02f;   ///< Seconds per simulation step, (0, 0.1].
  int maxStepsPerCall = 8;   ///< 1..64; time beyond this per Simulate call is dropped.
  Vec3 gravity{0.0f, -9.81f, 0.0f};  ///< m/s², finite.
};

class PhysicsWorld {
 public:
  /// Settings out of range are logged and replaced by the defaults.
  explicit PhysicsWorld(const WorldSettings& settings = {});
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  const WorldSettings& Settings() const;

  // --- Bodies -------------------------------------------------------------

  /// Validates `desc` (logging why on failure) and adds the body. The mesh of a
  /// triangle-mesh shape is shared, not copied.
  [[nodiscard]] BodyHandle Create(const BodyDesc& desc);
  /// Removes the body; its trigger overlaps end without a Leave report.
  void Destroy(BodyHandle body);
  bool IsValid(BodyHandle body) const;
  /// Live bodies, enabled or not.
  std::size_t BodyCount() const;

  /// Disabling ends the body's trigger overlaps without a Leave report; enabling
  /// puts it back where it is now, and overlaps start again with Enter.
  bool SetEnabled(BodyHandle body, bool enabled);
  bool IsEnabled(BodyHandle body) const;

  /// The kind the body simulates as now (SetKinematic changes it). Static for a stale handle.
  BodyKind Kind(BodyHandle body) const;
  std::uint64_t User(BodyHandle body) const;  ///< 0 for a stale handle.
  int Layer(BodyHandle body) const;           ///< 0 for a stale handle.

  // --- Pose ---------------------------------------------------------------

  /// Moves any body at once (position in metres, world). Kinematic bodies get
  /// the velocity of the move at the next step, so they push what they hit;
  /// dynamic bodies keep their velocity.
  bool SetTransform(BodyHandle body, Vec3 position, Quat rotation);
  /// Either pointer may be null. False (outputs untouched) for a stale handle.
  [[nodiscard]] bool GetTransform(BodyHandle body, Vec3* position, Quat* rotation) const;

  // --- Dynamic bodies -------------------------------------------------------
  // Velocity and force calls on a body that is not dynamic right now (static,
  // kinematic, or switched to kinematic) return false and do nothing.

  Vec3 Velocity(BodyHandle body) const;         ///< m/s; zero for a stale handle.
  Vec3 AngularVelocity(BodyHandle body) const;  ///< rad/s about world axes.
  /// Locked position axes keep a zero component.
  bool SetVelocity(BodyHandle body, Vec3 velocity);
  bool SetAngularVelocity(BodyHandle body, Vec3 radiansPerSecond);

  /// Switches a dynamic or kinematic body (not a static one) between the two.
  /// Kinematic: forces and gravity are ignored and the pose stays as given.
  /// Dynamic again: simulation resumes from the current pose at rest.
  bool SetKinematic(BodyHandle body, bool kinematic);
  /// Any body but a static one; a kinematic body keeps the setting for when it turns dynamic.
  bool SetUseGravity(BodyHandle body, bool useGravity);

  /// Newtons at the centre of mass during the next fixed step only (an
  /// impulse of force x fixedStep). Calls before one step add up.
  bool AddForce(BodyHandle body, Vec3 force);
  /// Newtons at the centre of mass on every step until changed; zero stops it.
  bool SetConstantForce(BodyHandle body, Vec3 force);
  /// Push away from `centre` during the next fixed step. The push starts from
  /// `centre` lowered by `upwardsModifier` metres (so it lifts) towards the
  /// body's centre of mass (straight up if they meet); its size is
  /// force x (1 - d / radius), d being the distance from `centre` itself to the
  /// body position, and nothing at d >= radius. radius <= 0 means no fall-off.
  /// Returns true when the body was in reach and got a push.
  bool AddExplosionForce(BodyHandle body, float force, Vec3 centre, float radius,
                         float upwardsModifier = 0.0f);

  // --- Stepping -------------------------------------------------------------

  /// Adds `dt` seconds to the clock and runs as many fixed steps as fit, at
  /// most maxStepsPerCall (the rest of a long hitch is dropped). After each
  /// step it reports trigger overlaps to `onTrigger` (may be empty): Enter on
  /// the first step of overlap, Stay on each later one, Leave on the first step
  /// without. A pair needs a trigger in it and not both bodies static; overlap
  /// means the shapes really touch, not just their bounds. The callback may
  /// create, destroy or change bodies; events for a body it destroys or disables
  /// are then dropped. Returns the number of steps run.
  int Simulate(float dt, const TriggerCallback& onTrigger);

  /// Steps run since the world was made.
  std::uint64_t StepCount() const;

  // --- Queries --------------------------------------------------------------

  /// Nearest hit within `maxDistance` metres along `direction` (any length
  /// above zero) on an enabled, non-trigger body whose layer is in `layerMask`.
  /// A ray that starts inside a box, sphere or capsule does not hit it; a
  /// triangle mesh is hit from either side.
  std::optional<RayHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                std::uint32_t layerMask = kAllLayers) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pasture::physics
