#include "screens/TitleManager.h"

#include "camera/CameraManager.h"
#include "common/Quat.h"
#include "core/SaveDataManager.h"
#include "core/SoundManager.h"
#include "herding/DogManager.h"
#include "herding/SheepManager.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/files/Log.h"
#include "platform/scene/Object.h"

namespace pasture {

PASTURE_REGISTER_COMPONENT(TitleManager);

// The walking scene's last picture: the flock in a loose file facing -z on
// the slope where the title's walk ends, the entry first in the list ahead.
const std::array<Vec3, TitleManager::kFinalPositionCount> TitleManager::kFinalPositions = {{
    {4.95681f, 1.254088f, -8.984885f},
    {4.208335f, 0.8464127f, -4.798176f},
    {4.025246f, 0.9578902f, -7.838773f},
    {5.16243f, 0.8443478f, -4.498689f},
    {4.132691f, 0.8474907f, -6.240858f},
    {5.09936f, 0.9304938f, -5.998068f},
    {4.959f, 1.0202453f, -7.485912f},
    {5.23963f, 0.7667853f, -3.021455f},
}};

void TitleManager::Fields(FieldVisitor& v) {
  v("framecount", framecount);
  v("elapsedTime", elapsedTime);
  v("elapseThreashold", elapseThreashold);
  v("skyBox", skyBox);
  v("rotateSky", rotateSky);
  v("rotateSpeed", rotateSpeed);
  v("measuredLevel", measuredLevel);
  v("cameraControllObject", cameraControllObject);
  v("deleteObject", deleteObject);
  v("measuring", measuring);
  v("endToWalk", endToWalk);
  v("positions", positions);
}

void TitleManager::Methods(MethodVisitor& m) {
  m("StartMeasuring", &TitleManager::StartMeasuring);
  m("StopMeasuring", &TitleManager::StopMeasuring);
  m("SetGraphicLevel", &TitleManager::SetGraphicLevel);
  m("ForceToGoTitleEnd", &TitleManager::ForceToGoTitleEnd);
}

int TitleManager::GraphicLevelFor(float _framesPerSecond) {
  // Strict bounds: a device that just holds 45 frames a second gets the
  // second level, not the richest. A rate that is not a number (no frames
  // over no time) falls through every test to the plainest.
  if (_framesPerSecond > 45.0f) return 0;
  if (_framesPerSecond > 25.0f) return 1;
  if (_framesPerSecond > 12.0f) return 2;
  if (_framesPerSecond > 7.0f) return 3;
  return 4;
}

void TitleManager::StartMeasuring() { measuring = true; }

bool TitleManager::HasEnoughMeasuringTime() const { return elapsedTime > elapseThreashold; }

void TitleManager::StopMeasuring() {
  measuring = false;
  if (!measuredLevel) SetGraphicLevel();
}

void TitleManager::SetGraphicLevel() {
  SaveDataManager* save = SaveDataManager::Instance;
  if (save == nullptr) return;
  // Without measured time there is no rate to judge the device by; storing
  // one would fix a level for good on no evidence.
  if (elapsedTime <= 0.0f) return;
  const float rate = static_cast<float>(framecount) / elapsedTime;
  const int level = GraphicLevelFor(rate);
  save->savedata.graphicLevel = level;
  save->savedata.measuredLevel = true;
  save->Save();
  log::Infof("Framerate %.2f  :  %d", static_cast<double>(rate), level);
}

void TitleManager::ForceToGoTitleEnd() {
  for (const ObjectRef& entry : deleteObject) {
    if (Object* o = entry.Get()) o->SetActive(false);
  }
  positions.assign(kFinalPositions.begin(), kFinalPositions.end());

  if (SheepManager* flock = SheepManager::Instance) {
    const Quat facing = quat::LookRotation(Vec3{0.0f, 0.0f, -1.0f}, vec::Up);
    for (std::size_t i = 0; i < flock->sheepList.size(); ++i) {
      SheepController* sheep = flock->sheepList[i].Get();
      if (sheep == nullptr) continue;
      // A scene with more actors than final places keeps the extra ones
      // where they are, stopped like the rest.
      if (i < positions.size()) {
        sheep->SetPosition(positions[i]);
        sheep->SetRotation(facing);
      }
      sheep->StopAndDeletePath();
    }
  }

  if (SoundManager* sound = SoundManager::Instance) sound->EndTitleBGM();

  if (CameraControllObject* shot = cameraControllObject.Get()) {
    if (CameraManager* camera = CameraManager::Instance) {
      camera->ClearCameraQueue();
      camera->SetNewCamera(shot);
      camera->ForcedTransitionToNext();
    }
  }

  if (DogManager* dogs = DogManager::Instance) {
    const Quat facing = quat::LookRotation(vec::Normalized(kFinalDogFacing), vec::Up);
    for (const Ref<DogController>& entry : dogs->dogList) {
      DogController* dog = entry.Get();
      if (dog == nullptr) continue;
      dog->SetPosition(kFinalDogPosition);
      dog->SetRotation(facing);
      dog->FollowShephard();
    }
  }
}

void TitleManager::ResolveSky() {
  // Looked up again only when the name changes: a missing asset is
  // reported once, not every frame.
  if (skyResolved_ && skyName_ == skyBox) return;
  skyResolved_ = true;
  skyName_ = skyBox;
  sky_ = skyBox.empty() ? nullptr : Material::Load(skyBox);
}

void TitleManager::OnLoaded() { ResolveSky(); }

void TitleManager::Awake() { Instance = this; }

void TitleManager::Start() {
  Instance = this;
  if (const SaveDataManager* save = SaveDataManager::Instance) measuredLevel = save->savedata.measuredLevel;
  ResolveSky();
}

void TitleManager::Update() {
  const float dt = Engine::Current().DeltaTime();
  rotateSky -= rotateSpeed * dt;
  if (rotateSky > 360.0f) rotateSky -= 360.0f;
  if (rotateSky < 0.0f) rotateSky += 360.0f;
  ResolveSky();
  if (sky_) sky_->SetFloat(kSkyRotationProperty, rotateSky);

  if (measuring) {
    framecount += 1;
    elapsedTime += dt;
  }
}

TitleManager::~TitleManager() { OnDestroy(); }

void TitleManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void TitleManager::Report(Json& summary) const {
  Json& t = summary["title"];
  t["measuring"] = measuring;
  t["measuredLevel"] = measuredLevel;
  t["framecount"] = framecount;
  t["elapsedTime"] = elapsedTime;
  t["endToWalk"] = endToWalk;
  t["rotateSky"] = rotateSky;
}

}  // namespace pasture
