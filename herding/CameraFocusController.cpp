#include "herding/CameraFocusController.h"

#include "core/SystemManager.h"
#include "herding/DogManager.h"
#include "herding/SheepController.h"
#include "herding/SheepManager.h"
#include "platform/render/Lighting.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"

#include <algorithm>
#include <cmath>

namespace pasture {

PASTURE_REGISTER_COMPONENT(CameraFocusController);

namespace {

constexpr float kDegrees = 3.14159265f / 180.0f;
constexpr float kDefaultAspect = 16.0f / 9.0f;
/// Figures are framed by their middle, not their feet. [Units: wu]
constexpr float kFigureMiddle = 0.5f;
/// The region the focus may stand in at all, round the shepherd. [Units: wu]
constexpr float kReach = 80.0f;

float Cross(Vec2 _a, Vec2 _b) { return _a.x * _b.y - _a.y * _b.x; }

// Twice the signed area of a region's corners: positive when they turn
// anticlockwise.
template <typename Region>
float TwiceArea(const Region& _region) {
  float area = 0.0f;
  for (int i = 0; i < _region.count; ++i) {
    area += Cross(_region.corners[static_cast<std::size_t>(i)],
                  _region.corners[static_cast<std::size_t>((i + 1) % _region.count)]);
  }
  return area;
}

}  // namespace

void CameraFocusController::Fields(FieldVisitor& v) {
  v("shephard", shephard);
  v("strayRange", strayRange);
  v("flockRange", flockRange);
  v("lookAhead", lookAhead);
  v("shotHeight", shotHeight);
  v("shotBack", shotBack);
  v("shotSide", shotSide);
  v("shotLead", shotLead);
  v("shotFov", shotFov);
  v("leaderShare", leaderShare);
  v("frameShare", frameShare);
  v("followRate", followRate);
}

CameraFocusController::View CameraFocusController::ShotView() const {
  View view;
  view.offset = Vec3{shotSide, shotHeight, -shotBack};
  Vec3 forward = Vec3{0.0f, 0.0f, shotLead} - view.offset;
  if (!(vec::Length(forward) > 0.0f)) forward = Vec3{0.0f, -1.0f, 0.001f};
  view.forward = vec::Normalized(forward);
  Vec3 right = vec::Cross(Vec3{0.0f, 1.0f, 0.0f}, view.forward);
  // A shot looking straight down still has a right.
  if (!(vec::Length(right) > 1e-5f)) right = Vec3{1.0f, 0.0f, 0.0f};
  view.right = vec::Normalized(right);
  view.up = vec::Cross(view.forward, view.right);
  float aspect = kDefaultAspect;
  if (const SystemManager* system = SystemManager::Instance) {
    if (const Camera* camera = system->MainCamera3D()) {
      const float a = camera->Aspect();
      if (std::isfinite(a) && a > 0.1f) aspect = a;
    }
  }
  const float fov = std::clamp(std::isfinite(shotFov) ? shotFov : 45.0f, 5.0f, 170.0f);
  view.tanY = std::tan(fov * 0.5f * kDegrees);
  view.tanX = view.tanY * aspect;
  return view;
}

bool CameraFocusController::Shows(Vec3 _focus, Vec3 _point, float _share) const {
  const View view = ShotView();
  const Vec3 d = _point - (_focus + view.offset);
  const float depth = vec::Dot(d, view.forward);
  if (!(depth > 0.0f)) return false;
  return std::abs(vec::Dot(d, view.right)) <= _share * view.tanX * depth &&
         std::abs(vec::Dot(d, view.up)) <= _share * view.tanY * depth;
}

// The point shows from the focus F (at the shepherd's height) when, for each
// side of the picture, n . (point - F - offset) <= 0 with n that side's
// inward limit; each is a straight cut of the flat region of F.
bool CameraFocusController::TakeIn(Region& _region, const View& _view, Vec3 _point, float _share,
                                   float _height) const {
  const float kx = _share * _view.tanX;
  const float ky = _share * _view.tanY;
  const Vec3 sides[4] = {_view.right - _view.forward * kx, _view.right * -1.0f - _view.forward * kx,
                         _view.up - _view.forward * ky, _view.up * -1.0f - _view.forward * ky};
  Region cut = _region;
  for (const Vec3& n : sides) {
    const Vec2 a{n.x, n.z};
    const float c = vec::Dot(n, _point - _view.offset) - n.y * _height;
    Region next;
    for (int i = 0; i < cut.count; ++i) {
      const Vec2 p = cut.corners[static_cast<std::size_t>(i)];
      const Vec2 q = cut.corners[static_cast<std::size_t>((i + 1) % cut.count)];
      const float sp = a.x * p.x + a.y * p.y - c;
      const float sq = a.x * q.x + a.y * q.y - c;
      if (sp >= 0.0f && next.count < Region::kCapacity) next.corners[static_cast<std::size_t>(next.count++)] = p;
      if ((sp >= 0.0f) != (sq >= 0.0f) && next.count < Region::kCapacity) {
        const float t = sp / (sp - sq);
        next.corners[static_cast<std::size_t>(next.count++)] = p + (q - p) * t;
      }
    }
    if (next.count < 3) return false;
    cut = next;
  }
  if (!(std::abs(TwiceArea(cut)) > 1e-4f)) return false;
  _region = cut;
  return true;
}

Vec3 CameraFocusController::Aim() const {
  const Object* leader = shephard.Get();
  if (leader == nullptr) return GetObject().Position();
  const Vec3 home = leader->Position();
  const View view = ShotView();
  const float lift = kFigureMiddle;
  auto near = [&](Vec3 _p, float _range) { return std::hypot(_p.x - home.x, _p.z - home.z) <= _range; };

  Region region;
  region.count = 4;
  region.corners = {};
  region.corners[0] = {home.x - kReach, home.z - kReach};
  region.corners[1] = {home.x + kReach, home.z - kReach};
  region.corners[2] = {home.x + kReach, home.z + kReach};
  region.corners[3] = {home.x - kReach, home.z + kReach};
  // The flat box round what is taken in: its middle is where the focus
  // would like to stand.
  float minX = home.x, maxX = home.x, minZ = home.z, maxZ = home.z;
  auto take = [&](Vec3 _p, float _share) {
    if (!TakeIn(region, view, _p + Vec3{0.0f, lift, 0.0f}, _share, home.y)) return false;
    minX = std::min(minX, _p.x);
    maxX = std::max(maxX, _p.x);
    minZ = std::min(minZ, _p.z);
    maxZ = std::max(maxZ, _p.z);
    return true;
  };
  const float leaderFit = std::clamp(leaderShare, 0.05f, 1.0f);
  const float fit = std::clamp(frameShare, leaderFit, 1.0f);
  if (!take(home, leaderFit)) return GetObject().Position();

  // The dog taking the commands first, then the others: with all of them in
  // the picture a pick of another dog does not swing the camera away.
  if (const DogManager* dogs = DogManager::Instance) {
    const int active = dogs->ActiveIndex();
    if (active >= 0 && active < dogs->DogCount()) {
      if (const DogController* dog = dogs->dogList[static_cast<std::size_t>(active)].Get()) take(dog->Position(), fit);
    }
    for (int i = 0; i < dogs->DogCount(); ++i) {
      const DogController* dog = dogs->dogList[static_cast<std::size_t>(i)].Get();
      if (i != active && dog != nullptr) take(dog->Position(), fit);
    }
  }
  const Vec3 facing = leader->Forward();
  const float flat = std::hypot(facing.x, facing.z);
  if (flat > 0.0f) take(home + Vec3{facing.x, 0.0f, facing.z} * (lookAhead / flat), fit);

  const SheepManager* flock = SheepManager::Instance;
  auto counts = [](const SheepController& _sheep) {
    const SheepStatus s = _sheep.sheepStatus;
    return _sheep.priority != 0 && s != SheepStatus::Dead && s != SheepStatus::Goaled && s != SheepStatus::BlowedUp;
  };
  if (flock != nullptr) {
    for (const Ref<SheepController>& entry : flock->sheepList) {
      const SheepController* sheep = entry.Get();
      if (sheep != nullptr && counts(*sheep) && sheep->IsGrouped() && near(sheep->Position(), flockRange)) {
        take(sheep->Position(), fit);
      }
    }
    for (const Ref<SheepController>& entry : flock->sheepList) {
      const SheepController* sheep = entry.Get();
      if (sheep != nullptr && counts(*sheep) && !sheep->IsGrouped() && near(sheep->Position(), strayRange)) {
        take(sheep->Position(), fit);
      }
    }
  }

  // The box's middle when it may stand there; otherwise as near it as the
  // region allows on the way from the region's middle, which keeps a margin
  // on both sides rather than pressing one figure to the edge.
  const Vec2 wanted{(minX + maxX) * 0.5f, (minZ + maxZ) * 0.5f};
  Vec2 middle{0.0f, 0.0f};
  for (int i = 0; i < region.count; ++i) middle = middle + region.corners[static_cast<std::size_t>(i)];
  middle = middle * (1.0f / static_cast<float>(region.count));
  float reach = 1.0f;
  const Vec2 step = wanted - middle;
  const float turn = TwiceArea(region) >= 0.0f ? 1.0f : -1.0f;
  for (int i = 0; i < region.count; ++i) {
    const Vec2 p = region.corners[static_cast<std::size_t>(i)];
    const Vec2 edge = region.corners[static_cast<std::size_t>((i + 1) % region.count)] - p;
    // Inside is where turn * Cross(edge, x - p) >= 0; the middle is inside.
    const float atMiddle = turn * Cross(edge, middle - p);
    const float along = turn * Cross(edge, step);
    if (along < 0.0f) reach = std::min(reach, std::max(atMiddle, 0.0f) / -along);
  }
  const Vec2 aim = middle + step * reach;
  return Vec3{aim.x, home.y, aim.y};
}

void CameraFocusController::Start() {
  GetObject().SetPosition(Aim());
  placed_ = true;
}

void CameraFocusController::Update() {
  const SystemManager* clock = SystemManager::Instance;
  if (clock != nullptr && clock->pauseIngame) return;
  const Vec3 aim = Aim();
  if (!placed_) {
    GetObject().SetPosition(aim);
    placed_ = true;
    return;
  }
  const float dt = Engine::Current().DeltaTime();
  const float keep = std::exp(-std::max(followRate, 0.0f) * dt);
  const Vec3 at = GetObject().Position();
  GetObject().SetPosition(aim + (at - aim) * keep);
}

}  // namespace pasture
