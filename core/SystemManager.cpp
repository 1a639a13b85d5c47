// The frame clock's start-up and per-frame counting.
#include "core/SystemManager.h"

#include "core/SaveDataManager.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "core/LevelDetail.h"
#include "platform/render/GraphicsLevel.h"
#include "platform/render/Render.h"

namespace pasture {

PASTURE_REGISTER_COMPONENT(SystemManager);

void SystemManager::Fields(FieldVisitor& v) {
  v("defaultSpeed", defaultSpeed);
  v("mainCamera3D", mainCamera3D);
  v("uiCamera", uiCamera);
  v("pathFolder", pathFolder);
  v("framecount", framecount);
  v("correctedFramecount", correctedFramecount);
  v("rateFor60Frame", rateFor60Frame);
  v("frameRate", frameRate);
  v("countForFrameRate", countForFrameRate);
  v("totalElapsedTime", totalElapsedTime);
  v("elapsedForFrameRate", elapsedForFrameRate);
  v("currentSpeed", currentSpeed);
  v("pauseIngame", pauseIngame);
  v("directionalLight", directionalLight);
  v("graphicLevel", graphicLevel);
}

// Done on waking rather than on the first frame: a scene wakes every object
// before any first frame runs, so each actor's own start already finds the
// clock and the final graphics level, whatever order the starts run in.
void SystemManager::Awake() {
  Instance = this;
  rateFor60Frame = kFrame60;
  currentSpeed = defaultSpeed;
  // Without a save-data manager (a scene started on its own) the scene's level stays.
  if (const SaveDataManager* save = SaveDataManager::Instance) graphicLevel = save->savedata.graphicLevel;
  // A tool that renders a scene as a given level would (pasture-lab shot
  // --level) wins over both.
  if (const auto forced = graphics::LevelOverride()) graphicLevel = *forced;
  if (Light* light = directionalLight.Get()) ApplyGraphicLevel(graphicLevel, *light);
  render::SetFarDetailBelow(level_detail::For(graphicLevel).farModelBelow);
}

void SystemManager::ApplyGraphicLevel(int _graphicLevel, Light& _light) {
  switch (_graphicLevel) {
    case 0:
      _light.shadowResolution = ShadowResolution::High;
      break;
    case 1:
      _light.shadowResolution = ShadowResolution::Medium;
      break;
    case 2:
      _light.shadowResolution = ShadowResolution::Low;
      break;
    case 3:
    case 4:
      _light.shadows = ShadowMode::None;
      break;
    default:
      break;
  }
}

void SystemManager::Update() {
  const float dt = Engine::Current().DeltaTime();
  currentSpeed = defaultSpeed;
  if (countForFrameRate >= kFrameRateWindow) {
    // A window of zero-length frames (a stepped tool run) has no rate to show.
    if (elapsedForFrameRate > 0.0f) frameRate = static_cast<float>(countForFrameRate) / elapsedForFrameRate;
    elapsedForFrameRate = 0.0f;
    countForFrameRate = 0;
  }
  rateFor60Frame = dt / kFrame60 * currentSpeed;
  correctedFramecount += dt / kFrame60 * currentSpeed;
  elapsedForFrameRate += dt;
  totalElapsedTime += dt;
  countForFrameRate += 1;
  framecount += 1;
}

SystemManager::~SystemManager() {
  if (Instance == this) Instance = nullptr;
}

void SystemManager::OnDestroy() {
  if (Instance == this) {
    Instance = nullptr;
    // A scene without a clock draws every model as modelled.
    render::SetFarDetailBelow(0.0f);
  }
}

}  // namespace pasture
