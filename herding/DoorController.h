// A door that slides between the closed position it has in the scene
// (blocking) and an open one, worked by a volume that every moving actor
// counts in: dogs, the shepherd, sheep and enemies. Past most of its slide it
// switches its collision box and its cut in the navigation mesh, and everyone
// plans again.
#pragma once

#include "common/Vec.h"
#include "herding/DoorStatus.h"
#include "herding/DoorType.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <cstdint>

namespace pasture {

class DoorController : public Component {
  PASTURE_COMPONENT(DoorController)

 public:
  DoorType type = DoorType::Open;
  /// The visible door that slides.
  ObjectRef doorGraphicObject;
  /// Carries both the collision box and the navigation obstacle of the closed door.
  ObjectRef doorCollision;
  /// The slide from the closed to the open position. [Units: wu]
  Vec3 movingVector{0.0f, 1.0f, 0.0f};
  /// A full slide. [Units: s]
  float animationLength = 0.5f;
  /// Slide done. [Units: s]
  float animationTime = 0.0f;
  DoorStatus status = DoorStatus::Prepared;
  /// The graphic's world position on the first frame (closed).
  Vec3 originalDoorPos{0.0f, 0.0f, 0.0f};
  /// Blocking state of the previous update.
  bool preCollisionEnabled = false;
  /// Actor bodies inside the volume.
  int existCount = 0;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter(const TriggerContact& _contact) override;
  void OnTriggerExit(const TriggerContact& _contact) override;

  /// The door stops actors now.
  bool Blocked() const;
  bool IsAutomatic() const { return type == DoorType::AutoOpen || type == DoorType::AutoClose; }
  /// The kinds whose rest position is open.
  bool ClosesWhenSwitched() const { return type == DoorType::Close || type == DoorType::AutoClose; }
  /// Bodies the volume counts: every moving actor.
  static bool Presses(int _layer);

 private:
  void SetBlocked(bool _blocked);
  /// As for the bridge: plans are made again the frame after the mesh took
  /// in the changed cut; 0 for none pending.
  std::uint64_t replanFrame = 0;
};

}  // namespace pasture
