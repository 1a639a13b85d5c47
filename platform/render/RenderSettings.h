// The scene-wide look: hemisphere ambient light, the sky and the sun's reach.
#pragma once

#include "common/Rgba.h"
#include "platform/scene/Component.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/scene/Ref.h"

#include <string>

namespace pasture {

/// The scene's look: ambient light and sky. One per scene; the first active
/// one counts.
class RenderSettings : public Component {
  PASTURE_COMPONENT(RenderSettings)
 public:
  PASTURE_PROFILE_NO_FRAME_WORK
  /// Hemisphere ambient light: from above and from below.
  Rgba ambientSkyColor{0.44f, 0.49f, 0.58f, 1.0f};
  Rgba ambientGroundColor{0.32f, 0.29f, 0.23f, 1.0f};
  float ambientIntensity = 1.0f;
  /// The sky material asset, drawn by cameras that clear to the sky.
  std::string skyMaterial = "Sky";
  Rgba skyTopColor{0.32f, 0.58f, 0.92f, 1.0f};
  Rgba skyHorizonColor{0.80f, 0.90f, 0.98f, 1.0f};
  Rgba skyGroundColor{0.72f, 0.80f, 0.84f, 1.0f};
  /// Turn of the sky about the vertical axis, degrees ("_Rotation").
  float skyRotation = 0.0f;
  /// The sun; none: the first active Light.
  Ref<Light> sun;
  /// Shadows are drawn up to this distance from the camera (world units).
  float shadowDistance = 45.0f;

  void Fields(FieldVisitor& v) override;
  /// Hands the sky fields to the sky material.
  void OnEnable() override;

  /// The shared sky asset (game code turns it through "_Rotation").
  MaterialPtr SkyMaterial();

 private:
  MaterialPtr sky_;
  std::string skyName_;
};

}  // namespace pasture
