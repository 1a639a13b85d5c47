// A bridge that swings between a raised pose (impassable) and the lowered
// pose it has in the scene (passable), worked by a switch volume that the
// dogs and the shepherd step on. Past most of its swing it switches the deck
// that actors walk on and the cut in the navigation mesh, and everyone plans
// again.
#pragma once

#include "common/Quat.h"
#include "common/Vec.h"
#include "herding/BridgeStatus.h"
#include "herding/BridgeType.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <cstdint>

namespace pasture {

class BridgeController : public Component {
  PASTURE_COMPONENT(BridgeController)

 public:
  BridgeType type = BridgeType::Enable;
  /// The visible bridge that swings.
  ObjectRef bridgeGraphicObject;
  /// Carries the box collider actors walk on (the ground layer).
  ObjectRef bridgeCollision;
  /// Carries the navigation obstacle that cuts the deck out of the walkable area.
  ObjectRef navDeleteCollision;
  /// The swing, as Euler angles in the bridge's own axes. [Units: degrees]
  Vec3 movingAngle{0.0f, 0.0f, 0.0f};
  /// A full swing. [Units: s]
  float animationLength = 0.5f;
  /// Swing done, 0 to animationLength. [Units: s]
  float animationTime = 0.0f;
  BridgeStatus status = BridgeStatus::Prepared;
  /// The graphic's world rotation on the first frame (its lowered pose).
  Quat originalQuatDoor = quat::Identity();
  /// Walkability of the previous update.
  bool preCollisionEnabled = false;
  /// Dogs and shepherd bodies on the switch.
  int existCount = 0;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter(const TriggerContact& _contact) override;
  void OnTriggerExit(const TriggerContact& _contact) override;

  /// Actors can cross now.
  bool Walkable() const;
  bool IsAutomatic() const { return type == BridgeType::AutoEnable || type == BridgeType::AutoDisable; }
  /// The kinds whose rest pose is raised.
  bool LowersWhenSwitched() const { return type == BridgeType::Enable || type == BridgeType::AutoEnable; }
  /// Bodies that work the switch: dogs and the shepherd.
  static bool Presses(int _layer);

 private:
  void SetWalkable(bool _walkable);
  /// The navigation mesh takes in a changed cut at the end of the frame, so
  /// actors plan again in the frame after it; 0 for no plan pending.
  std::uint64_t replanFrame = 0;
};

}  // namespace pasture
