// The dog roster's frame: selecting a dog by touching it, queuing points
// with a bark strength from the press time, and the preview under the finger.
#include "herding/DogManager.h"

#include "herding/PathManager.h"
#include "herding/PathObject.h"

#include "core/GameStatusManager.h"
#include "core/SaveDataManager.h"
#include "core/SoundManager.h"
#include "core/SystemManager.h"
#include "core/TouchManager.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/render/Lighting.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/Navigation.h"
#include "platform/scene/Object.h"
#include "rendering/ResolutionManager.h"

#include <algorithm>

namespace pasture {

// Turns touches into commands for the dogs in dogList. A touch on a dog makes it the active one;
// releasing a touch over walkable ground queues a point for the active dog, with a bark strength
// that grows with pressingTime. While the finger is down, a preview marker shows the point and
// strength a release would give. The steps in Update share pressingTime and depend on their order.
// Pausing or reaching the goal stops them all, and an unfinished tutorial stops the touch
// handling.
PASTURE_REGISTER_COMPONENT(DogManager);

void DogManager::Fields(FieldVisitor& v) {
  v("timeToBarking", timeToBarking);
  v("activeTimeLength", activeTimeLength);
  v("waitTimeLength", waitTimeLength);
  v("followingDist", followingDist);
  v("walkingSpeed", walkingSpeed);
  v("runningSpeed", runningSpeed);
  v("waitingTimeAfterOrdered", waitingTimeAfterOrdered);
  v("barkingRange", barkingRange);
  v("dogList", dogList);
  v("activeIndex", activeIndex);
  v("pressingTime", pressingTime);
  v("hasGoaled", hasGoaled);
  v("pathControllerObj", pathControllerObj);
  v("pathController", pathController);
  v("dogPositions", dogPositions);
  v("callUIAnimation", callUIAnimation);
}

// Makes SelectDog callable by name; like a touch it activates a dog, but it leaves callUIAnimation
// alone.
void DogManager::Methods(MethodVisitor& m) { m("SelectDog", &DogManager::SelectDog); }

void DogManager::Start() {
  Instance = this;
  for (std::size_t i = 0; i < dogList.size(); ++i) {
    // The index must equal the place in dogList, because activeIndex and SwapFollowingSide use it
    // to find the dog. Empty entries keep their place.
    if (DogController* dog = dogList[i].Get()) dog->index = static_cast<int>(i);
  }
  // On the title, or in a scene started on its own, the dogs take no commands.
  const GameStatusManager* status = GameStatusManager::Instance;
  if (status != nullptr && status->gameStatus != GameStatus::Title) activeIndex = 0;
  dogPositions.assign(dogList.size(), vec::Zero);
  if (Object* preview = pathControllerObj.Get()) {
    preview->SetActive(false);
    // The argument true matters: the preview was switched off just above, and its marker must
    // still be found.
    pathController = preview->GetComponentInChildren<PathController>(true);
  }
  if (PathController* marker = pathController.Get()) marker->status = PathStatus::Prepare;
  // Neighbours start on opposite sides: if the first keeps left, the second goes right and the
  // third left. A dog after an empty entry keeps its own setting.
  for (std::size_t i = 1; i < dogList.size(); ++i) {
    DogController* dog = dogList[i].Get();
    const DogController* previous = dogList[i - 1].Get();
    if (dog != nullptr && previous != nullptr) dog->onRightSide = !previous->onRightSide;
  }
}

void DogManager::Update() {
  const SystemManager* clock = SystemManager::Instance;
  if ((clock != nullptr && clock->pauseIngame) || hasGoaled) return;
  callUIAnimation = false;
  // Runs before the tutorial check, so markers are also kept up to date for points the tutorial
  // queues.
  MarkWaitingBarks();
  // Until the tutorial is complete it drives the dogs itself.
  const SaveDataManager* save = SaveDataManager::Instance;
  if (save != nullptr && !save->savedata.completeTutorial) return;
  ChangeActiveDog();
  // Must run before CheckPressingTime, which sets the time back to 0 once the finger is up; the
  // other way round a release would queue no bark.
  AddMovingPath();
  CheckPressingTime();
  SpreadMarking();
}

void DogManager::ChangeActiveDog() {
  const TouchManager* touch = TouchManager::Instance;
  if (touch == nullptr || !touch->TouchDown()) return;
  RaycastHit hit;
  if (!CastTouch(kDogLayer, hit)) return;
  for (const Ref<DogController>& entry : dogList) {
    DogController* dog = entry.Get();
    if (dog == nullptr || dog->ObjectPtr() != hit.object) continue;
    activeIndex = dog->index;
    dog->Selected();
    // Lasts until the next active frame, when Update clears it.
    callUIAnimation = true;
  }
}

void DogManager::AddMovingPath() {
  const TouchManager* touch = TouchManager::Instance;
  DogController* dog = ActiveDog();
  if (touch == nullptr || dog == nullptr || !touch->TouchUp()) return;
  Vec3 point;
  if (!FindGroundPoint(point)) return;
  // The touch that picked a dog counts as well: if ground lies under the finger at release, the
  // dog gets a point there, often while still reacting.
  dog->AddPath(point, kCommandRange, BarkingPowerFor(pressingTime), false);
  if (SoundManager* sound = SoundManager::Instance) sound->PlaySE(SEName::SetPath, 1.0f, 1.0f);
}

void DogManager::CheckPressingTime() {
  const TouchManager* touch = TouchManager::Instance;
  if (touch != nullptr && touch->TouchOn()) {
    pressingTime += Engine::Current().DeltaTime();
  } else {
    pressingTime = 0.0f;
  }
}

void DogManager::SpreadMarking() {
  if (activeIndex < 0) return;
  const TouchManager* touch = TouchManager::Instance;
  if (touch != nullptr && touch->TouchOn()) {
    Object* preview = pathControllerObj.Get();
    PathController* marker = pathController.Get();
    Vec3 point;
    // If the finger slides off the ground the preview stays at its last valid place, and the press
    // goes on counting.
    if (!FindGroundPoint(point)) return;
    if (preview != nullptr) {
      preview->SetPosition(point + Vec3{0.0f, kPreviewLift, 0.0f});
      if (!preview->ActiveSelf()) preview->SetActive(true);
    }
    // The ring shows the strength the release would queue now.
    if (marker != nullptr) marker->barkingPower = BarkingPowerFor(pressingTime);
    return;
  }
  HidePreview();
}

// Of the bark points still ahead of a dog, the first is next in line and the later ones wait. With
// strengths 0, 2, 0, 3 the marker with 2 is not waiting and the one with 3 is; markers without a
// bark are left as they are.
void DogManager::MarkWaitingBarks() {
  for (const Ref<DogController>& entry : dogList) {
    DogController* dog = entry.Get();
    if (dog == nullptr || dog->pathManager == nullptr) continue;
    const PathManager& queue = *dog->pathManager;
    bool barkAhead = false;
    // currentIndex can be negative, which would turn into a huge unsigned number, so it is raised
    // to 0 first.
    for (std::size_t i = static_cast<std::size_t>(std::max(queue.currentIndex, 0)); i < queue.pathes.size(); ++i) {
      const PathObject* point = queue.pathes[i];
      if (point == nullptr) continue;
      PathController* marker = point->pathControllerObject.Get();
      if (marker == nullptr || !(marker->barkingPower > 0.0f)) continue;
      marker->waiting = barkAhead;
      barkAhead = true;
    }
  }
}

void DogManager::HidePreview() {
  Object* preview = pathControllerObj.Get();
  PathController* marker = pathController.Get();
  if (preview != nullptr) preview->SetPosition(vec::Zero);
  if (marker != nullptr) marker->ApplyEffectScale(0.0f);
  if (preview != nullptr && preview->ActiveSelf()) preview->SetActive(false);
  pressingTime = 0.0f;
}

void DogManager::Goal() {
  // Also silences the step sounds, as PlayStepSound reads this flag.
  hasGoaled = true;
  // The commands stop here, so nothing would hide it later.
  HidePreview();
}

float DogManager::CountedPress(float _pressingTime) const {
  const float p = _pressingTime < timeToBarking.min ? 0.0f : _pressingTime;
  return std::min(p, timeToBarking.max);
}

float DogManager::BarkingPowerFor(float _pressingTime) const {
  if (!(timeToBarking.max > 0.0f)) return 0.0f;
  // With a maximum of 1 and a barkingRange of 10, a press of 0.5 gives strength 5. The result
  // never exceeds barkingRange.
  return CountedPress(_pressingTime) / timeToBarking.max * barkingRange;
}

const std::vector<Vec3>& DogManager::GetDogPositions() {
  dogPositions.resize(dogList.size());
  for (std::size_t i = 0; i < dogList.size(); ++i) {
    // An empty entry keeps its last known position. The returned reference is to this same list,
    // so the next call overwrites it.
    if (const DogController* dog = dogList[i].Get()) dogPositions[i] = dog->Position();
  }
  return dogPositions;
}

void DogManager::SelectDog(int _index) {
  if (_index < 0 || _index >= DogCount()) return;
  activeIndex = _index;
  if (DogController* dog = dogList[static_cast<std::size_t>(_index)].Get()) dog->Selected();
}

void DogManager::SwapFollowingSide(int _index) {
  if (_index < 0 || _index >= DogCount()) return;
  const DogController* commanded = dogList[static_cast<std::size_t>(_index)].Get();
  if (commanded == nullptr) return;
  for (std::size_t i = 0; i < dogList.size(); ++i) {
    DogController* dog = dogList[i].Get();
    // With three dogs, the two that were not commanded end up on the same side.
    if (dog != nullptr && static_cast<int>(i) != _index) dog->onRightSide = !commanded->onRightSide;
  }
}

DogController* DogManager::ActiveDog() const {
  if (activeIndex < 0 || activeIndex >= DogCount()) return nullptr;
  return dogList[static_cast<std::size_t>(activeIndex)].Get();
}

// Returns false without touching _hit when there is no camera, no touch manager or nothing on the
// layer.
bool DogManager::CastTouch(int _layer, RaycastHit& _hit) const {
  const TouchManager* touch = TouchManager::Instance;
  const SystemManager* clock = SystemManager::Instance;
  const Camera* camera = clock != nullptr ? clock->MainCamera3D() : nullptr;
  if (touch == nullptr || camera == nullptr) return false;
  // The stage camera draws at the render size, not the screen's.
  Vec3 pixel = touch->TouchPosition3D();
  if (const ResolutionManager* resolution = ResolutionManager::Instance) pixel = resolution->ConvertScreenTo3D(pixel);
  const Ray ray = camera->ScreenPointToRay(pixel);
  // The ray takes a bit mask, so the layer number is shifted into one: layer 3 becomes 8.
  const std::optional<RaycastHit> hit = Raycast(ray.origin, ray.direction, kRayLength, 1u << _layer);
  if (!hit) return false;
  _hit = *hit;
  return true;
}

bool DogManager::FindGroundPoint(Vec3& _point) const {
  RaycastHit hit;
  if (!CastTouch(kGroundLayer, hit)) return false;
  const nav::NavMesh* mesh = NavMeshFor(GetObject());
  // The hit is moved to the nearest point of the navigation mesh. Ground farther than
  // kNavSearchRadius from it takes no command, and _point must not be used after false.
  return mesh != nullptr && mesh->SamplePosition(hit.point, kNavSearchRadius, &_point);
}

// Clears Instance even if OnDestroy was not called before; a second call does no harm.
DogManager::~DogManager() { OnDestroy(); }

void DogManager::OnDestroy() {
  // If another manager has since taken over Instance, it stays in place.
  if (Instance == this) Instance = nullptr;
}

}  // namespace pasture
