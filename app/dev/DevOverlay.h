// The development overlay: the inspection camera, the debug views and their
// help line, as one frame system that both programs can add. The game's
// window adds it listening to the function keys (F1 inspection camera, F2
// back to the stage camera's pose, F3..F8 the views, F9 all of them, F12 the
// help line); pasture-lab adds it with views fixed by --debug-views.
//
// It reads the scene and never writes it: the inspection camera reaches the
// picture only through the renderer's view override, so the stage camera, its
// shots, IsPlayable and the rays cast for taps are what they are without it.
#pragma once

#include "app/dev/DebugViews.h"
#include "app/dev/InspectionCamera.h"
#include "app/dev/ProfilePanel.h"
#include "app/dev/WorldViews.h"
#include "platform/render/Render.h"
#include "platform/scene/Engine.h"

namespace pasture {
class Camera;
}

namespace pasture::dev {

class DevOverlay final : public EngineSystem, public OverlayProvider {
 public:
  PASTURE_PROFILE_FAMILY("dev views")

  /// `listenToKeys`: the function keys and mouse drive it (the window).
  DevOverlay(Engine& engine, ViewSet views, bool listenToKeys);
  ~DevOverlay() override;

  void BeforeUpdate(float dt) override;
  void SubmitOverlay(RenderSystem& renderer) override;

  ViewSet Views() const { return views_; }
  void SetViews(ViewSet views);
  bool Inspecting() const { return inspecting_; }
  /// Switches the inspection camera on (from the stage camera's pose) or off.
  void SetInspecting(bool on);
  /// Back to the stage camera's pose.
  void ResetInspection();
  InspectionCamera& Inspection() { return inspection_; }
  /// The camera the overlay draws for: the stage's 3D camera, or null.
  static Camera* StageCamera();

 private:
  void ReadKeys();
  void ApplyOverride();
  void DrawPanels(RenderSystem& renderer);

  Engine& engine_;
  ViewSet views_;
  bool listenToKeys_;
  bool help_ = false;
  bool inspecting_ = false;
  InspectionCamera inspection_;
  WorldViews world_;
  ProfilePanel profile_;
  float dt_ = 1.0f / 60.0f;
};

/// Adds the overlay to `engine` (after its render system and interface).
DevOverlay* InstallDevOverlay(Engine& engine, ViewSet views = {}, bool listenToKeys = true);

}  // namespace pasture::dev
