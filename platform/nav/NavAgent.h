// Navigation as components: agents that plan paths on their scene's mesh and
// box obstacles that cut it while they are switched on.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/nav/Navigation.h"

#include <vector>

namespace pasture {

/// The navigation mesh of the object's scene, or null.
nav::NavMesh* NavMeshFor(const Object& object);

/// An actor's place on the navigation mesh. The agent keeps its own position,
/// from which it plans; with `updatePosition` it also keeps its object on the
/// mesh each frame, without it the object goes where its owner moves it.
class NavMeshAgent : public Component {
  PASTURE_COMPONENT(NavMeshAgent)
 public:
  PASTURE_PROFILE_FAMILY("navigation")
  bool updatePosition = true;
  /// How far from the mesh a placement may snap. [Units: wu]
  float placementRadius = 2.0f;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void LateUpdate() override;

  /// Whether the agent stands on the mesh (false without a mesh).
  bool IsOnNavMesh() const;
  /// Places the agent at the mesh point nearest `position` (within
  /// placementRadius); with updatePosition the object goes too. False, and
  /// the agent off the mesh, when no mesh point is that near.
  bool Warp(Vec3 position);
  /// The agent's own position.
  Vec3 AgentPosition() const { return position_; }

  /// Plans from the agent's position to `target`. No allocation.
  nav::NavPathStatus CalculatePath(Vec3 target, nav::NavPath& path) const;
  /// Corners of a planned path into the caller's buffer. No allocation.
  int Corners(const nav::NavPath& path, Vec3* out, int maxCorners) const;

 private:
  Vec3 position_{0.0f};
  bool onMesh_ = false;
};

/// A box that cuts the navigation mesh while enabled; moving it moves the cut.
class NavMeshObstacle : public Component {
  PASTURE_COMPONENT(NavMeshObstacle)
 public:
  PASTURE_PROFILE_FAMILY("navigation")
  Vec3 center{0.0f};
  Vec3 size{1.0f, 1.0f, 1.0f};

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { OnDisable(); }

  bool IsCutting() const { return id_.valid(); }

 private:
  friend class NavigationSystem;
  void Cut();
  void Uncut();
  nav::NavObstacleId id_;
  nav::NavMesh* mesh_ = nullptr;
  std::uint64_t version_ = 0;
};

/// Applies obstacle changes to every scene's mesh once per frame, after
/// LateUpdate, so that paths planned in the next frame see them.
class NavigationSystem final : public EngineSystem {
 public:
  PASTURE_PROFILE_FAMILY("navigation")
  void AfterLateUpdate(float dt) override;
  void OnSceneUnloading(Scene& scene) override;
  void Add(NavMeshObstacle* o);
  void Remove(NavMeshObstacle* o);

 private:
  std::vector<NavMeshObstacle*> obstacles_;
};

}  // namespace pasture
