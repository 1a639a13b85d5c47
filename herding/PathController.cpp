// The marker's animation: pause handling of its ring, the triangle's hop,
// squash and spin, and the ring's width.
#include "herding/PathController.h"

#include "common/Quat.h"
#include "core/SystemManager.h"
#include "herding/DogManager.h"
#include "herding/SheepManager.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/render/Lighting.h"
#include "platform/scene/Object.h"

#include <algorithm>
#include <cmath>

namespace pasture {

PASTURE_REGISTER_COMPONENT(PathController);

namespace {
constexpr float kTwoPi = 6.2831853f;
}  // namespace

void PathController::Fields(FieldVisitor& v) {
  v("range", range);
  v("barkingPower", barkingPower);
  v("speed", speed);
  v("rotationLimit", rotationLimit);
  v("animationInPause", animationInPause);
  v("barkingRadius", barkingRadius);
  v("pathTriangle", pathTriangle);
  v("rotationAngle", rotationAngle);
  v("rotationSpeed", rotationSpeed);
  v("status", status);
  v("animationTime", animationTime);
  v("setAnimationLimit", setAnimationLimit);
  v("animationPosition", animationPosition);
  v("animationScale", animationScale);
  v("prePauseIngame", prePauseIngame);
}

// The radius is raised on waking as well as at the first frame: the shepherd
// copies a route marker's values in the same frame its area is switched on,
// before the marker has had a first frame.
void PathController::Awake() { range = std::max(range, kMinRange); }

void PathController::Start() { range = std::max(range, kMinRange); }

void PathController::Update() {
  const float dt = Engine::Current().DeltaTime();
  const bool paused = SystemManager::Instance != nullptr && SystemManager::Instance->pauseIngame;
  ParticleSystem* ring = barkingRadius.Get();

  if (paused && !animationInPause) {
    if (!prePauseIngame && ring != nullptr && ring->IsPlaying()) ring->Pause();
    prePauseIngame = true;
    return;
  }
  if (prePauseIngame && !animationInPause && ring != nullptr && ring->IsPaused()) ring->Play();
  prePauseIngame = paused;

  Object* triangle = pathTriangle.Get();
  switch (status) {
    case PathStatus::Prepare:
      UpdatePrepare(triangle, dt);
      break;
    case PathStatus::Set:
      UpdateSet(triangle, dt);
      break;
    case PathStatus::Rotate:
      UpdateRotate(triangle, dt);
      break;
  }
  ScaleRing();
}

void PathController::ApplyEffectScale(float _barkingPower) {
  barkingPower = _barkingPower;
  ScaleRing();
}

// Upright, along the stage camera's view; without a camera the triangle keeps
// the way it faces.
void PathController::FaceCamera(Object& _triangle) const {
  if (SystemManager::Instance == nullptr) return;
  const Camera* camera = SystemManager::Instance->MainCamera3D();
  if (camera == nullptr) return;
  const Vec3 forward = vec::Flat(camera->GetObject().Forward());
  if (vec::Length(forward) <= 0.0f) return;
  _triangle.SetRotation(quat::LookRotation(forward));
}

void PathController::UpdatePrepare(Object* _triangle, float _dt) {
  if (_triangle == nullptr) return;
  FaceCamera(*_triangle);
  const float a = std::abs(std::sin(animationTime * kTwoPi));
  animationScale = {1.0f, 0.8f + 0.4f * a, 1.0f};
  animationPosition = {0.0f, 0.4f * a - 0.2f, 0.0f};
  _triangle->SetLocalScale(animationScale);
  _triangle->SetLocalPosition(animationPosition);
  animationTime += _dt;
}

// Without a triangle the squash still takes its time, and the spin then
// starts from the yaw the marker already holds.
void PathController::UpdateSet(Object* _triangle, float _dt) {
  const float t = std::min(animationTime, setAnimationLimit);
  animationTime = t;
  if (_triangle != nullptr) {
    FaceCamera(*_triangle);
    animationPosition = vec::Zero;
    _triangle->SetLocalPosition(animationPosition);
    const float s = setAnimationLimit > 0.0f ? std::sin(t / setAnimationLimit * kTwoPi) : 0.0f;
    animationScale = {std::max(1.0f + 0.4f * s, 1.0f), 1.0f - 0.3f * s, 1.0f};
    _triangle->SetLocalScale(animationScale);
  }
  if (animationTime >= setAnimationLimit) {
    status = PathStatus::Rotate;
    animationTime = 0.0f;
    if (_triangle != nullptr) rotationAngle = quat::YawOf(_triangle->Rotation());
  }
  animationTime += _dt;
}

void PathController::UpdateRotate(Object* _triangle, float _dt) {
  if (_triangle == nullptr) return;
  _triangle->SetRotation(quat::Yaw(rotationAngle));
  rotationAngle += _dt * rotationSpeed;
}

float PathController::RingWidth(float _barkingPower) {
  // The flock hears a bark only within a share of its strength; that circle
  // is what a player aims at the flock with, so the ring shows it on the
  // ground at its true size, whatever the stage's full strength is.
  const SheepManager* flock = SheepManager::Instance;
  const float groupShare = flock != nullptr ? flock->barkingForGroupRate : SheepManager::kDefaultBarkingForGroupRate;
  return std::max(_barkingPower, 0.0f) * std::max(groupShare, 0.0f) * 2.0f;
}

void PathController::ScaleRing() {
  ParticleSystem* ring = barkingRadius.Get();
  if (ring == nullptr) return;
  const float width = RingWidth(barkingPower) * (waiting ? kWaitingRingShare : 1.0f);
  const float k = width / kRingArtWidth;
  ring->GetObject().SetLocalScale({k, 1.0f, k});
  ring->alphaScale = width > kPlainRingWidth ? std::max(kPlainRingWidth / width, kFaintestRing) : 1.0f;
}

}  // namespace pasture
