// The tutorial's steps: the routines that hold the stage and dim the screen
// around a step, the taps and the long press on the hints, and the preview
// of the bark while the hint is held.
#include "herding/TutorialManager.h"

#include "core/FadeScreenController.h"
#include "core/SaveDataManager.h"
#include "core/SoundManager.h"
#include "core/SystemManager.h"
#include "herding/DogManager.h"
#include "platform/physics/Colliders.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/window/Input.h"
#include "platform/render/Lighting.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/Navigation.h"
#include "platform/scene/Object.h"
#include "platform/ui/UI.h"
#include "platform/window/Screen.h"
#include "rendering/ResolutionManager.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace pasture {

PASTURE_REGISTER_COMPONENT(TutorialManager);

namespace {

FadeScreenController* Fade() { return FadeScreenController::Instance; }

// Without a fade in the scene there is nothing to wait for.
bool FadeDone() {
  const FadeScreenController* fade = Fade();
  return fade == nullptr || fade->fadeCompleted;
}

void SetPause(bool _paused) {
  if (SystemManager* clock = SystemManager::Instance) clock->pauseIngame = _paused;
}

DogController* FirstDog() {
  const DogManager* dogs = DogManager::Instance;
  if (dogs == nullptr || dogs->dogList.empty()) return nullptr;
  return dogs->dogList.front().Get();
}

std::uint32_t Bit(int _number) { return 1u << static_cast<unsigned>(_number); }

}  // namespace

void TutorialManager::Fields(FieldVisitor& v) {
  v("tutorialUI", tutorialUI);
  v("tap", tap);
  v("hintPoints", hintPoints);
  v("animator", animator);
  v("activeNumber", activeNumber);
  v("hasTap", hasTap);
  v("hasExecuted", hasExecuted);
  v("pressingTime", pressingTime);
  v("pressed", pressed);
  v("prePressed", prePressed);
}

void TutorialManager::Methods(MethodVisitor& m) {
  m("Tap", &TutorialManager::Tap);
  m("StartTutorial", &TutorialManager::StartTutorial);
  m("EndTutorial", &TutorialManager::EndTutorial);
}

void TutorialManager::Start() {
  hasTap.assign(tap.size(), false);
  hasExecuted.assign(tap.size(), false);
  Instance = this;
  for (const ObjectRef& panel : tutorialUI) {
    if (Object* p = panel.Get(); p != nullptr && p->ActiveSelf()) p->SetActive(false);
  }
}

TutorialManager::~TutorialManager() { OnDestroy(); }

void TutorialManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

bool TutorialManager::Flag(const std::vector<bool>& _flags, int _number) const {
  return _number >= 0 && static_cast<std::size_t>(_number) < _flags.size() && _flags[static_cast<std::size_t>(_number)];
}

bool TutorialManager::Finished(int _number) const {
  return _number >= 0 && _number < kStepCount && (finished_ & Bit(_number)) != 0;
}

bool TutorialManager::HasPartsFor(int _number) const {
  auto present = [](const std::vector<ObjectRef>& _list, int _index) {
    return _index >= 0 && static_cast<std::size_t>(_index) < _list.size() &&
           _list[static_cast<std::size_t>(_index)].Get() != nullptr;
  };
  // Steps 1 to 3 run as one sequence.
  const int last = _number >= 1 && _number <= 3 ? 3 : _number;
  for (int n = _number; n <= last; ++n) {
    // Without its hint a step could never be finished, and the stage would
    // stay paused for good.
    if (!present(tutorialUI, n) || !present(tap, n)) return false;
  }
  return true;
}

// --- the routines around a step -------------------------------------------------------

void TutorialManager::StartTutorial(int _number) {
  // Other numbers name no step: nothing could ever end it.
  if (_number < 0 || _number >= kStepCount) return;
  // One step at a time; a step comes once per stage, even if the shepherd
  // walks through its volume again after a fall.
  if (running_ || Finished(_number) || !HasPartsFor(_number)) return;
  running_ = true;
  started_ |= Bit(_number);
  StartRoutine(TutorialStartRoutine(_number));
}

Routine TutorialManager::TutorialStartRoutine(int _number) {
  SetPause(true);
  if (FadeScreenController* fade = Fade()) fade->FadeZeroToHalf(kFadeSpeed);
  co_await NextFrame();
  while (!FadeDone()) co_await NextFrame();
  co_await NextFrame();
  // The panel carries the dimming on from here: the fade's image would take
  // the touches meant for the hint.
  if (FadeScreenController* fade = Fade()) fade->SetActiveFade(false);
  ShowPanel(_number, true);
  activeNumber = _number;
  co_await NextFrame();
}

void TutorialManager::EndTutorial() { StartRoutine(TutorialEndRoutine()); }

Routine TutorialManager::TutorialEndRoutine() {
  ShowPanel(activeNumber, false);
  if (FadeScreenController* fade = Fade()) fade->SetActiveFade(true);
  co_await NextFrame();
  if (FadeScreenController* fade = Fade()) fade->FadeHalfToZero(kFadeSpeed);
  co_await NextFrame();
  while (!FadeDone()) co_await NextFrame();
  SetPause(false);
  running_ = false;
}

void TutorialManager::ShowPanel(int _number, bool _show) {
  if (_number < 0 || static_cast<std::size_t>(_number) >= tutorialUI.size()) return;
  if (_show) PlaceHint(_number);
  if (Object* panel = tutorialUI[static_cast<std::size_t>(_number)].Get()) panel->SetActive(_show);
}

void TutorialManager::PlaceHint(int _number) {
  if (_number < 0 || static_cast<std::size_t>(_number) >= hintPoints.size() ||
      static_cast<std::size_t>(_number) >= tap.size()) {
    return;
  }
  Object* hint = tap[static_cast<std::size_t>(_number)].Get();
  RectTransform* rect = hint != nullptr ? hint->GetComponent<RectTransform>() : nullptr;
  const SystemManager* clock = SystemManager::Instance;
  const Camera* camera = clock != nullptr ? clock->MainCamera3D() : nullptr;
  const ResolutionManager* resolution = ResolutionManager::Instance;
  if (rect == nullptr || camera == nullptr || resolution == nullptr) return;
  const Vec3 seen = camera->WorldToScreenPoint(hintPoints[static_cast<std::size_t>(_number)]);
  if (!(seen.z > 0.0f) || !std::isfinite(seen.x) || !std::isfinite(seen.y)) return;
  // The camera sees render-target pixels, the hint lives on the canvas.
  const std::optional<Vec2> onCanvas = resolution->Convert3DToUI(seen);
  if (!onCanvas) return;
  Vec2 at = *onCanvas;
  const Vec2i pixels = screen::Size();
  const Vec3 corner = resolution->ConvertScreenToUI(Vec3{static_cast<float>(pixels.x), static_cast<float>(pixels.y), 0.0f});
  // A point off the picture still gets a hint the finger can reach.
  if (corner.x > 2.0f * kHintMargin && corner.y > 2.0f * kHintMargin) {
    at.x = std::clamp(at.x, kHintMargin, corner.x - kHintMargin);
    at.y = std::clamp(at.y, kHintMargin, corner.y - kHintMargin);
  }
  rect->anchoredPosition = rect->anchoredPosition + (at - rect->CanvasPosition());
}

void TutorialManager::HideHint(int _number) {
  if (_number < 0 || static_cast<std::size_t>(_number) >= tap.size()) return;
  if (Object* hint = tap[static_cast<std::size_t>(_number)].Get()) hint->SetActive(false);
}

void TutorialManager::Finish(int _number) {
  if (_number >= 0 && _number < kStepCount) finished_ |= Bit(_number);
}

// --- each frame, also while the stage is paused ---------------------------------------

void TutorialManager::Update() {
  switch (activeNumber) {
    case 0:
    case 3:
      if (ExecuteTap(activeNumber)) {
        Finish(activeNumber);
        EndTutorial();
        activeNumber = -1;
      }
      break;
    case 1:
    case 2:
      if (ExecuteTap(activeNumber)) {
        Finish(activeNumber);
        ShowPanel(activeNumber, false);
        ShowPanel(activeNumber + 1, true);
        activeNumber = activeNumber + 1;
      }
      break;
    case kLongPressStep:
      // The release first, so that its frame still sees the whole press.
      if (AddMovingPath(kLongPressStep)) {
        Finish(kLongPressStep);
        EndTutorial();
        activeNumber = -1;
        break;
      }
      CheckPressingTime(kLongPressStep);
      SpreadMarking(kLongPressStep);
      UpdateFinger();
      break;
    case kLastStep:
      if (Flag(hasTap, kLastStep)) {
        if (SaveDataManager* save = SaveDataManager::Instance) {
          save->savedata.completeTutorial = true;
          save->Save();
        }
        Finish(kLastStep);
        EndTutorial();
        activeNumber = -1;
      }
      break;
    default:
      break;
  }
}

void TutorialManager::Tap(int _number) {
  if (_number < 0 || static_cast<std::size_t>(_number) >= hasTap.size()) return;
  hasTap[static_cast<std::size_t>(_number)] = true;
}

bool TutorialManager::ExecuteTap(int _number) {
  if (_number < 0 || static_cast<std::size_t>(_number) >= hasTap.size()) return false;
  const auto i = static_cast<std::size_t>(_number);
  if (hasTap[i]) {
    // A tap that finds no ground still finishes the step: the dog simply
    // gets no point.
    Vec3 point;
    DogController* dog = FirstDog();
    if (dog != nullptr && FindHintPoint(_number, point)) {
      // Its marker animates through the pause, so the player sees the point.
      dog->AddPath(point, DogManager::kCommandRange, 0.0f, true);
      if (SoundManager* sound = SoundManager::Instance) sound->PlaySE(SEName::SetPath, 1.0f, 1.0f);
      grounded_ |= Bit(_number);
    }
    HideHint(_number);
    hasTap[i] = false;
    hasExecuted[i] = true;
  }
  return hasExecuted[i];
}

bool TutorialManager::AddMovingPath(int _number) {
  if (!input::PointerUp() || pressingTime < kLongPressTime) return false;
  const DogManager* dogs = DogManager::Instance;
  DogController* dog = FirstDog();
  Vec3 point;
  // A release whose ray misses the ground leaves the step open: the player
  // can press again.
  if (dogs == nullptr || dog == nullptr || !FindHintPoint(_number, point)) return false;
  dog->AddPath(point, DogManager::kCommandRange, dogs->BarkingPowerFor(pressingTime), false);
  HidePreview();
  if (SoundManager* sound = SoundManager::Instance) sound->PlaySE(SEName::SetPath, 1.0f, 1.0f);
  grounded_ |= Bit(_number);
  return true;
}

void TutorialManager::CheckPressingTime(int _number) {
  Vec2 hint;
  if (HintPosition(_number, hint)) {
    const Vec2 at = PointerPositionUI();
    if (input::PointerDown() && CheckLongTapPos(at, hint, kLongTapRadius)) pressed = true;
    // Sliding off the hint ends the press: it must begin on the hint again.
    if (input::PointerHeld() && pressed && CheckLongTapPos(at, hint, kLongTapRadius)) {
      pressingTime += Engine::Current().DeltaTime();
      return;
    }
  }
  pressingTime = 0.0f;
  pressed = false;
}

void TutorialManager::SpreadMarking(int _number) {
  DogManager* dogs = DogManager::Instance;
  if (dogs == nullptr) return;
  if (pressed) {
    Vec3 point;
    if (!FindHintPoint(_number, point)) return;
    if (Object* preview = dogs->pathControllerObj.Get()) {
      preview->SetPosition(point + Vec3{0.0f, DogManager::kPreviewLift, 0.0f});
      if (!preview->ActiveSelf()) preview->SetActive(true);
    }
    // The ring shows the strength the release would queue now, and grows
    // while the stage stands still.
    if (PathController* marker = dogs->pathController.Get()) {
      marker->barkingPower = dogs->BarkingPowerFor(pressingTime);
      marker->animationInPause = true;
    }
    return;
  }
  HidePreview();
}

void TutorialManager::HidePreview() {
  DogManager* dogs = DogManager::Instance;
  if (dogs != nullptr) {
    Object* preview = dogs->pathControllerObj.Get();
    if (PathController* marker = dogs->pathController.Get()) {
      marker->animationInPause = false;
      marker->ApplyEffectScale(0.0f);
    }
    if (preview != nullptr) {
      preview->SetPosition(vec::Zero);
      if (preview->ActiveSelf()) preview->SetActive(false);
    }
  }
  pressingTime = 0.0f;
}

void TutorialManager::UpdateFinger() {
  // A state already playing plays on, so the held ring keeps growing.
  if (pressed == prePressed) {
    if (Animator* finger = animator.Get()) finger->Play(pressed ? kFingerHeldState : kFingerIdleState);
  }
  prePressed = pressed;
}

bool TutorialManager::CheckLongTapPos(Vec2 _position, Vec2 _center, float _radius) {
  return _radius >= vec::Length(_position - _center);
}

// --- where the hints are --------------------------------------------------------------

bool TutorialManager::HintPosition(int _number, Vec2& _position) const {
  if (_number < 0 || static_cast<std::size_t>(_number) >= tap.size()) return false;
  const Object* hint = tap[static_cast<std::size_t>(_number)].Get();
  const RectTransform* rect = hint != nullptr ? hint->GetComponent<RectTransform>() : nullptr;
  if (rect == nullptr) return false;
  // Where the hint shows, whatever its anchors.
  _position = rect->CanvasPosition();
  return true;
}

Vec2 TutorialManager::PointerPositionUI() {
  const Vec2 screen = input::PointerPosition();
  const ResolutionManager* resolution = ResolutionManager::Instance;
  if (resolution == nullptr) return screen;
  const Vec3 ui = resolution->ConvertScreenToUI(Vec3{screen.x, screen.y, 0.0f});
  return {ui.x, ui.y};
}

bool TutorialManager::FindHintPoint(int _number, Vec3& _point) const {
  Vec2 hint;
  const SystemManager* clock = SystemManager::Instance;
  const Camera* camera = clock != nullptr ? clock->MainCamera3D() : nullptr;
  if (camera == nullptr || !HintPosition(_number, hint)) return false;
  Vec3 pixel{hint.x, hint.y, 0.0f};
  if (const ResolutionManager* resolution = ResolutionManager::Instance) pixel = resolution->ConvertUITo3D(pixel);
  const Ray ray = camera->ScreenPointToRay(pixel);
  const std::optional<RaycastHit> hit =
      Raycast(ray.origin, ray.direction, DogManager::kRayLength, 1u << DogManager::kGroundLayer);
  if (!hit) return false;
  const nav::NavMesh* mesh = NavMeshFor(GetObject());
  return mesh != nullptr && mesh->SamplePosition(hit->point, DogManager::kNavSearchRadius, &_point);
}

// --- the run's summary ----------------------------------------------------------------

void TutorialManager::Report(Json& summary) const {
  if (Instance != this) return;
  Json started = Json::array();
  Json finished = Json::array();
  Json grounded = Json::array();
  for (int n = 0; n < kStepCount; ++n) {
    if ((started_ & Bit(n)) != 0) started.push_back(n);
    if ((finished_ & Bit(n)) != 0) finished.push_back(n);
    if ((grounded_ & Bit(n)) != 0) grounded.push_back(n);
  }
  Json out = Json::object();
  out["started"] = started;
  out["finished"] = finished;
  out["grounded"] = grounded;
  out["activeNumber"] = activeNumber;
  const SaveDataManager* save = SaveDataManager::Instance;
  out["completeTutorial"] = save != nullptr ? Json(save->savedata.completeTutorial) : Json(nullptr);
  summary["tutorial"] = out;
}

}  // namespace pasture
