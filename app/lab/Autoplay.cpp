#include "app/lab/Autoplay.h"

#include "herding/CameraCollisionController.h"
#include "camera/CameraManager.h"
#include "core/SystemManager.h"
#include "herding/DeathCollisionController.h"
#include "herding/DogManager.h"
#include "herding/PathManager.h"
#include "herding/SheepManager.h"
#include "platform/physics/Colliders.h"
#include "platform/scene/Engine.h"
#include "platform/window/Input.h"
#include "platform/render/Lighting.h"
#include "platform/scene/Object.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/window/Screen.h"
#include "platform/ui/UI.h"
#include "rendering/ResolutionManager.h"

#include <algorithm>
#include <cmath>

namespace pasture::lab {

namespace {

// A sheep alone and standing; one on the move is fleeing a bark already or
// walking to the parent it found.
bool Stray(const SheepController& _sheep) {
  return !_sheep.IsGrouped() && _sheep.sheepStatus == SheepStatus::Staying;
}

}  // namespace

Autoplay::Autoplay(std::uint64_t _seed, int _dogsAllowed)
    : rng_(static_cast<std::mt19937::result_type>(_seed)), pair_(_dogsAllowed) {}

std::optional<Vec2> Autoplay::ToScreen(Vec3 _world) const {
  const SystemManager* clock = SystemManager::Instance;
  const Camera* camera = clock != nullptr ? clock->MainCamera3D() : nullptr;
  if (camera == nullptr) return std::nullopt;
  const Vec3 p = camera->WorldToScreenPoint(_world);
  if (!(p.z > 0.0f)) return std::nullopt;
  // The camera sees render-target pixels; a finger gives screen pixels. The
  // resolution manager maps screen to target; its map is affine, so two
  // points give its inverse.
  Vec2 screenPixel{p.x, p.y};
  if (const ResolutionManager* resolution = ResolutionManager::Instance) {
    const Vec3 origin = resolution->ConvertScreenTo3D(Vec3{0.0f});
    const Vec3 unit = resolution->ConvertScreenTo3D(Vec3{1.0f, 1.0f, 0.0f}) - origin;
    if (!(unit.x > 0.0f) || !(unit.y > 0.0f)) return std::nullopt;
    screenPixel = {(p.x - origin.x) / unit.x, (p.y - origin.y) / unit.y};
  }
  const Vec2i size = screen::Size();
  if (screenPixel.x < kScreenMargin || screenPixel.y < kScreenMargin ||
      screenPixel.x > static_cast<float>(size.x) - kScreenMargin ||
      screenPixel.y > static_cast<float>(size.y) - kScreenMargin) {
    return std::nullopt;
  }
  // A finger on the counter, the dog buttons or the pause button presses
  // them, not the meadow below.
  if (ui::IsOverUi(screenPixel)) return std::nullopt;
  return screenPixel;
}

void Autoplay::StartPress(Vec3 _world, float _holdTime) {
  pressWorld_ = _world;
  press_.Start(Vec2{0.0f}, _holdTime);
}

void Autoplay::StepPress(float _dt) {
  if (!press_.Active()) return;
  // The camera moves while the finger is down; a player keeps the finger on
  // the spot meant, so the touch follows it.
  const std::optional<Vec2> at = ToScreen(pressWorld_);
  if (at) press_.MoveTo(*at);
  if (!press_.Down() && !at) {
    press_.Cancel();
    return;
  }
  press_.Step(_dt);
}

void Autoplay::NewStage() {
  press_.Cancel();
  thinkTimer_ = 0.0f;
  commandTimer_ = 0.0f;
  heading_ = Vec3{0.0f, 0.0f, 1.0f};
  hasLastShepherd_ = false;
  hazardsFound_ = false;
  switches_.NewStage();
  hazards_.clear();
  cameraVolumes_.clear();
  pace_ = 0.0f;
  lastSeen_ = 0.0f;
  enemyTactic_.Reset();
  pair_.Reset();
  commandDog_ = 0;
}

void Autoplay::Feed(float _dt) {
  // Around a stage the screens have the finger; a press the stage's play
  // had begun is taken away, not finished (it would still be the primary
  // pointer, which alone presses buttons).
  if (screens_.Feed(_dt)) {
    press_.Cancel();
    return;
  }
  const Scene* scene = Engine::Current().Scenes().ActiveScene();
  const int handle = scene != nullptr ? scene->Handle() : -1;
  if (handle != stageScene_) {
    NewStage();
    stageScene_ = handle;
  }
  // While the tutorial holds the dogs it takes the finger.
  if (tutorial_.Feed(_dt)) return;
  // A dog pick waits for its answer before the next command.
  if (pair_.Feed(_dt, DogManager::Instance != nullptr ? DogManager::Instance->ActiveIndex() : -1)) return;
  if (press_.Active()) {
    StepPress(_dt);
    return;
  }
  thinkTimer_ -= _dt;
  if (thinkTimer_ > 0.0f) return;
  // A little spread in the player's pace, from the run's seed.
  std::uniform_real_distribution<float> jitter(0.0f, 0.1f);
  const float elapsed = kThinkInterval - thinkTimer_;
  thinkTimer_ = kThinkInterval + jitter(rng_);
  Think(elapsed);
  StepPress(_dt);
}

void Autoplay::FindHazards() {
  hazardsFound_ = true;
  for (Object* obj : Engine::Current().AllObjects()) {
    if (obj->GetComponent<DeathCollisionController>() != nullptr) hazards_.push_back(obj->Position());
    if (obj->GetComponent<CameraCollisionController>() != nullptr) {
      const BoxCollider* box = obj->GetComponent<BoxCollider>();
      cameraVolumes_.push_back({obj->Position(), box != nullptr ? box->size * 0.5f : Vec3{0.5f}});
    }
  }
}

bool Autoplay::NearHazard(Vec3 _position, float _distance) const {
  return std::any_of(hazards_.begin(), hazards_.end(),
                     [&](Vec3 h) { return vec::FlatDistance(h, _position) < _distance; });
}

float Autoplay::PressFor(float _range) {
  // The press that gives this bark strength, a frame past the threshold.
  const DogManager* dogs = DogManager::Instance;
  const float full = dogs->timeToBarking.max;
  return std::clamp(_range / dogs->barkingRange * full, dogs->timeToBarking.min + 0.05f, full);
}

bool Autoplay::CameraCutWithin(float _seconds) const {
  // Where the shepherd walks meanwhile, along his heading at his pace.
  for (float t = 0.0f; t <= _seconds; t += kCutLookStep) {
    const Vec3 at = lastShepherd_ + heading_ * (pace_ * t);
    for (const Box& v : cameraVolumes_) {
      if (std::abs(at.x - v.centre.x) < v.half.x + kCutMargin && std::abs(at.z - v.centre.z) < v.half.z + kCutMargin) {
        return true;
      }
    }
  }
  return false;
}

bool Autoplay::HasCommand(const DogController& _dog) {
  if (!_dog.pathManager) return false;
  const PathManager& queue = *_dog.pathManager;
  for (std::size_t i = static_cast<std::size_t>(std::max(queue.currentIndex, 0)); i < queue.pathes.size(); ++i) {
    if (queue.pathes[i]->isImportant) return true;
  }
  // The bark itself, once the point is passed.
  return _dog.dogStatus == DogController::DogStatus::Barking;
}

void Autoplay::Think(float _elapsed) {
  DogManager* dogs = DogManager::Instance;
  const SheepManager* flock = SheepManager::Instance;
  if (dogs == nullptr || flock == nullptr || dogs->hasGoaled || dogs->DogCount() == 0) return;
  if (!hazardsFound_) FindHazards();
  // While a shot forbids play the stage controls are hidden, and a touch
  // during a blend is dropped: a player waits.
  if (const CameraManager* camera = CameraManager::Instance) {
    if (!camera->IsPlayable() || camera->IsWhileCameraTransition()) return;
  }
  if (const ObjectController* shepherd = flock->Shephard()) {
    // His walking direction from his steps, smoothed over a few thoughts.
    const Vec3 at = shepherd->Position();
    const Vec3 step = vec::Flat(at - lastShepherd_);
    if (hasLastShepherd_ && vec::Length(step) > kStandingStep) {
      heading_ = vec::Normalized(vec::Lerp(heading_, vec::Normalized(step), kHeadingSmoothing));
    }
    const float now = SystemManager::Instance != nullptr ? SystemManager::Instance->TotalElapsedTime() : 0.0f;
    if (hasLastShepherd_ && now > lastSeen_) pace_ += (vec::Length(step) / (now - lastSeen_) - pace_) * kHeadingSmoothing;
    lastSeen_ = now;
    lastShepherd_ = at;
    hasLastShepherd_ = true;
  }
  if (dogs->ActiveIndex() < 0) {
    // No dog answers yet: a tap on the first one picks it.
    if (const DogController* dog = dogs->dogList.front().Get()) StartPress(dog->Position() + kDogBodyLift, kTapPress);
    return;
  }
  const int active = dogs->ActiveIndex();
  const bool pair = pair_.InPlay();
  if (pair) {
    // Each dog keeps its own command across picks.
    if (active != commandDog_) {
      pair_.Stash(commandDog_, commandTimer_, commandPoint_);
      commandTimer_ = pair_.TakeTimer(active);
      commandPoint_ = pair_.TakePoint(active);
      commandDog_ = active;
    }
    pair_.Tick(active, _elapsed);
  }
  const DogController* dog = dogs->dogList[static_cast<std::size_t>(active)].Get();
  if (dog == nullptr) return;
  // An enemy after a sheep comes before anything else.
  if (const std::optional<EnemyTactic::Bark> bark = enemyTactic_.Choose(*dog, lastSeen_); bark && ToScreen(bark->point)) {
    // The free dog nearer to it goes instead, or the free one while this one runs.
    if (pair && (pair_.OtherIsNearer(active, bark->point) || (commandTimer_ > 0.0f && pair_.FreeOther(active)))) {
      pair_.PickNext(active);
      return;
    }
    StartPress(bark->point, PressFor(bark->range));
    enemyTactic_.Pressed(lastSeen_);
    commandPoint_ = bark->point;
    commandTimer_ = kCommandTimeout;
    return;
  }
  if (commandTimer_ > 0.0f) {
    commandTimer_ -= _elapsed;
    // Done when the dog has reached the point, or when it has none left: a
    // camera volume calls the dogs back beside the shepherd.
    if (vec::FlatDistance(dog->Position(), commandPoint_) < kArrivedDistance || !HasCommand(*dog)) {
      commandTimer_ = std::min(commandTimer_, kSettleTime);
    }
    if (commandTimer_ > 0.0f) {
      // While this dog runs, the other one is free for the next job.
      if (pair && pair_.FreeOther(active)) pair_.PickNext(active);
      return;
    }
    commandTimer_ = 0.0f;
  }
  if (const auto dodge = troll_.Choose([this](Vec3 _point) { return ToScreen(_point).has_value(); })) {
    StartPress(dodge->point, PressFor(dodge->range));
    commandPoint_ = dodge->point;
    commandTimer_ = kCommandTimeout;
    return;
  }
  if (const std::optional<Vec3> plate = switches_.PointToPress(*dog)) {
    StartPress(*plate, kTapPress);
    commandPoint_ = *plate;
    commandTimer_ = kCommandTimeout;
    return;
  }
  FetchStray();
}

bool Autoplay::FetchStray() {
  const SheepManager* flock = SheepManager::Instance;
  const DogManager* dogs = DogManager::Instance;
  const ObjectController* shepherd = flock->Shephard();
  if (shepherd == nullptr) return false;
  // Chains crossing a bridge or passing a cliff must not be scattered.
  const bool calm = NearHazard(shepherd->Position(), kHazardCalm);
  // The flock walks on while the dog runs and the stray flees: aim for
  // where it will be.
  const Vec3 centre = flock->centerPos + heading_ * kLeadDistance;
  const Vec3 centreNow = flock->centerPos;
  const bool pair = pair_.InPlay();
  const DogController* dog = dogs->dogList[static_cast<std::size_t>(dogs->ActiveIndex())].Get();
  const std::optional<Vec2> dogOnScreen = dog != nullptr ? ToScreen(dog->Position()) : std::nullopt;
  const SheepController* best = nullptr;
  Vec3 bestPoint{0.0f};
  float bestRange = 0.0f;
  float bestScore = 1.0e9f;
  for (const Ref<SheepController>& entry : flock->sheepList) {
    const SheepController* sheep = entry.Get();
    if (sheep == nullptr || !Stray(*sheep)) continue;
    const Vec3 at = sheep->Position();
    const Vec3 fromShepherdVector = vec::Flat(at - shepherd->Position());
    const float fromShepherd = vec::Length(fromShepherdVector);
    const float fromCentre = vec::FlatDistance(at, centre);
    if (fromShepherd > kFetchReach || vec::FlatDistance(at, centreNow) < kNoFetchDistance) continue;
    const float ahead = vec::Dot(fromShepherdVector, heading_);
    const float aside = vec::Length(fromShepherdVector - heading_ * ahead);
    // Strays close ahead of the shepherd will be passed near enough to join.
    if (ahead > 0.0f && aside < kPassedNearEnough) continue;
    if (NearHazard(at, kHazardMargin)) continue;
    // The other dog is on its way to this one already.
    if (pair && pair_.Claimed(dogs->ActiveIndex(), at)) continue;
    const Vec3 away = vec::Normalized(vec::Flat(at - centre));
    // Behind the stray, or closer behind it when that is past the screen's edge.
    Vec3 point{0.0f};
    float behind = 0.0f;
    for (const float distance : kBehindDistances) {
      const Vec3 candidate = at + away * distance;
      const std::optional<Vec2> screenPoint = ToScreen(candidate);
      if (!screenPoint || NearHazard(candidate, kHazardMargin)) continue;
      if (dogOnScreen && vec::Length(*screenPoint - *dogOnScreen) < kDogClearance) continue;
      point = candidate;
      behind = distance;
      break;
    }
    if (behind == 0.0f) continue;
    // The bark's range carries the stray from the dog to near the centre; it
    // stays short of the grouped sheep, which would scatter.
    float range = std::clamp(fromCentre + behind - kLandingDistance, kShortestBark, dogs->barkingRange);
    for (const Ref<SheepController>& other : flock->sheepList) {
      const SheepController* near = other.Get();
      if (near == nullptr || near->priority == 0 || !near->IsGrouped()) continue;
      const float d = vec::Distance(near->Position(), point);
      range = std::min(range, d / flock->barkingForGroupRate - (calm ? kCalmClearance : kGroupClearance));
    }
    if (range < kShortestBark) continue;
    // A camera cut drops a press in progress (the touch input discards
    // touches while the camera blends): such a press waits for after it.
    if (CameraCutWithin(PressFor(range) + kPressSlack)) continue;
    // Those falling behind first: they are about to be lost; then the nearest.
    const float score = fromShepherd + (ahead > 0.0f ? kAheadPenalty : 0.0f);
    if (score < bestScore) {
      bestScore = score;
      best = sheep;
      bestPoint = point;
      bestRange = range;
    }
  }
  if (best == nullptr) return false;
  // The job is the free dog's that stands nearer to it.
  if (pair && pair_.OtherIsNearer(dogs->ActiveIndex(), bestPoint)) {
    pair_.PickNext(dogs->ActiveIndex());
    return true;
  }
  StartPress(bestPoint, PressFor(bestRange));
  commandPoint_ = bestPoint;
  commandTimer_ = kCommandTimeout;
  return true;
}

}  // namespace pasture::lab
