// The frame clock of a scene: frame step, frame counts, elapsed time, measured
// frame rate, the stage's pause flag, and the graphics level applied to the
// sun's shadows when the scene starts.
#pragma once

#include "platform/scene/Component.h"
#include "platform/render/Lighting.h"
#include "platform/scene/Ref.h"

#include <cstdint>

namespace pasture {

class SystemManager : public Component {
  PASTURE_COMPONENT(SystemManager)

 public:
  /// One 1/60-s frame, in seconds; the unit of the frame step.
  static constexpr float kFrame60 = 0.016666668f;
  /// Frames in one frame-rate measurement window.
  static constexpr std::uint32_t kFrameRateWindow = 30;

  /// Game speed factor; copied into currentSpeed at start and every frame.
  float defaultSpeed = 1.0f;
  /// Draws the 3D stage (screen rays, marker facing, water).
  Ref<Camera> mainCamera3D;
  /// Draws the user interface.
  Ref<Camera> uiCamera;

  /// The live clock; null outside a scene that has one.
  static inline SystemManager* Instance = nullptr;

  /// Parent of the path markers that the path queues make.
  ObjectRef pathFolder;
  /// Frames advanced since the scene started.
  std::uint32_t framecount = 0;
  /// Frames in 1/60-s units, times the game speed. [Units: frames]
  float correctedFramecount = 0.0f;
  /// Frame duration / (1/60 s) x game speed.
  float rateFor60Frame = 0.0f;
  /// Last measured frames per second; 0 until the first window is complete.
  float frameRate = 0.0f;
  std::uint32_t countForFrameRate = 0;
  /// Seconds since the scene started. [Units: s]
  float totalElapsedTime = 0.0f;
  float elapsedForFrameRate = 0.0f;
  /// Game speed used this frame.
  float currentSpeed = 1.0f;
  /// True while the stage is frozen (pause screen, tutorial steps). The clock
  /// itself runs on.
  bool pauseIngame = false;
  /// The stage's sun.
  Ref<Light> directionalLight;
  /// 0 (richest) to 4 (cheapest); the scene's value, replaced at start by the
  /// saved one when there is a save.
  int graphicLevel = 0;

  float RateFor60Frame() const { return rateFor60Frame; }
  std::uint32_t Framecount() const { return framecount; }
  float CorrectedFramecount() const { return correctedFramecount; }
  float TotalElapsedTime() const { return totalElapsedTime; }
  float FrameRate() const { return frameRate; }
  Camera* MainCamera3D() const { return mainCamera3D.Get(); }
  Camera* UICamera() const { return uiCamera.Get(); }

  SystemManager() = default;
  /// Engine shutdown frees components without OnDestroy; the class-wide
  /// reference must not outlive its clock either way.
  ~SystemManager() override;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  /// Sets the sun's shadows for a graphics level; levels outside 0..4 leave
  /// the light as the scene set it.
  static void ApplyGraphicLevel(int _graphicLevel, Light& _light);
};

}  // namespace pasture
