// A fog volume: while the player's body (tagged "Player") is inside, the
// scene's fog takes this volume's nine settings, from the same frame's
// picture on. Bodies with other tags are ignored. When the player has left
// every fog volume, the scene's own fog returns.
#pragma once

#include "common/Rgba.h"
#include "platform/scene/Component.h"
#include "rendering/FogType.h"

namespace pasture {

struct FogSettings;

class FogCollisionController : public Component {
  PASTURE_COMPONENT(FogCollisionController)

 public:
  bool apply_Fog = false;
  FogType fogType = FogType::Distance;
  /// [Units: m]
  float Fog_DistanceStart = 10.0f;
  float Fog_DistanceEnd = 100.0f;
  /// [Units: m]
  float Fog_HeightStart = -10.0f;
  float Fog_HeightEnd = -100.0f;
  float Fog_NoiseMultiplyDistance = 0.3f;
  float Fog_NoiseMultiplyHeight = 0.3f;
  Rgba Fog_Color{0.5f, 0.5f, 0.5f, 1.0f};

  /// The tag of the body that fog volumes react to.
  static constexpr const char* kPlayerTag = "Player";

  FogSettings Settings() const;

  void Fields(FieldVisitor& v) override;
  void OnTriggerEnter(const TriggerContact& _contact) override;
  void OnTriggerExit(const TriggerContact& _contact) override;
  void OnDisable() override;

 private:
  /// Player bodies inside now, so that a volume switched off or destroyed
  /// with the player inside still gives the fog back.
  int playersInside = 0;
};

}  // namespace pasture
