// Shows at a glance whether a bridge's or a door's switch is pressed: the
// plate sinks into its ring and turns from amber to green while bodies that
// work the switch stand on it, and stays green once a one-way gimmick has
// done its work.
#pragma once

#include "common/Rgba.h"
#include "common/Vec.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace pasture {

class Renderer;

class SwitchPlate : public Component {
  PASTURE_COMPONENT(SwitchPlate)

 public:
  /// The object with the BridgeController or DoorController this plate shows.
  ObjectRef gimmick;
  /// The part that sinks and changes colour.
  ObjectRef top;
  /// How far the plate sinks when pressed. [Units: wu]
  float sinkDepth = 0.08f;
  /// Time to sink or rise most of the way. [Units: s]
  float sinkTime = 0.08f;
  Rgba readyColor{1.0f, 0.72f, 0.16f, 1.0f};
  Rgba pressedColor{0.36f, 0.82f, 0.32f, 1.0f};

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;

  /// Someone who works the switch stands on it.
  bool Pressed() const;
  /// The gimmick has done its work for good.
  bool Done() const;

 private:
  Vec3 restPosition{0.0f};
  float sunk = 0.0f;
  int shownState = -1;
};

}  // namespace pasture
