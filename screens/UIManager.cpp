// The in-stage screen flow. Each frame: playability first (the controls go
// out and the blocking panel comes on while a shot forbids play), then the
// state machine, whose entry actions run once in a state's first frame, then
// the touch effect, which shows in every state.
#include "screens/UIManager.h"

#include "camera/CameraManager.h"
#include "core/EffectManager.h"
#include "core/FadeScreenController.h"
#include "core/GameStatusManager.h"
#include "core/SoundManager.h"
#include "core/SystemManager.h"
#include "herding/DogManager.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/window/Input.h"
#include "platform/scene/Object.h"
#include "platform/ui/UI.h"
#include "rendering/ResolutionManager.h"
#include "screens/DogIconController.h"
#include "screens/IngameUIController.h"
#include "screens/PauseUIController.h"

namespace pasture {

PASTURE_REGISTER_COMPONENT(UIManager);

namespace {
void SetActive(const ObjectRef& _object, bool _on) {
  if (Object* o = _object.Get()) o->SetActive(_on);
}
void PlayDecide() {
  if (SoundManager* sound = SoundManager::Instance) sound->PlaySE(SEName::Decide, 1.0f, 1.0f);
}
// The interface layer the touch effect is drawn on sits this far in front.
constexpr float kTouchEffectDepth = -0.4f;
}  // namespace

void UIManager::Fields(FieldVisitor& v) {
  v("image3D", image3D);
  v("ingameUI", ingameUI);
  v("pauseUI", pauseUI);
  v("goalUI", goalUI);
  v("titleUI", titleUI);
  v("unplayablePanel", unplayablePanel);
  v("ingameUIStatus", ingameUIStatus);
  v("isPlayable", isPlayable);
  v("preIsPlayable", preIsPlayable);
  v("updateOnce", updateOnce);
  v("waitTimeAfterGoal", waitTimeAfterGoal);
  v("timeCountAfterGoal", timeCountAfterGoal);
  v("readyToTransition", readyToTransition);
  v("returnFromPause", returnFromPause);
  v("openPauseMenu", openPauseMenu);
  v("showGoalUI", showGoalUI);
  v("isTitleScene", isTitleScene);
}

void UIManager::Methods(MethodVisitor& m) {
  m("ShowPauseUI", &UIManager::ShowPauseUI);
  m("ClosePauseUI", &UIManager::ClosePauseUI);
  m("Restart", &UIManager::Restart);
  m("ReturnToMenu", &UIManager::ReturnToMenu);
}

void UIManager::Start() {
  Instance = this;
  GoalScreenFlow::Instance = this;
  if (const ResolutionManager* resolution = ResolutionManager::Instance) {
    const Vec2 size{static_cast<float>(resolution->backBufferUI_Width),
                    static_cast<float>(resolution->backBufferUI_Height)};
    if (Canvas* canvas = GetObject().GetComponent<Canvas>()) canvas->referenceResolution = size;
    if (Object* image = image3D.Get()) {
      if (RectTransform* rect = image->GetComponent<RectTransform>()) rect->sizeDelta = size;
    }
  }
  SetActive(pauseUI, false);
  SetActive(unplayablePanel, true);
  if (const GameStatusManager* status = GameStatusManager::Instance) {
    if (status->GameStatus() == GameStatus::Title) isTitleScene = true;
  }
  SetActive(titleUI, isTitleScene);
  preIsPlayable = isPlayable;
}

void UIManager::ChangeStatus(IngameUIStatus _status) {
  ingameUIStatus = _status;
  updateOnce = true;
}

void UIManager::ShowPauseUI() {
  if (ingameUIStatus != IngameUIStatus::Ingame || isTitleScene) return;
  // The stage is held already (a tutorial step shows its hint): a pause
  // screen would open under the hint, and its return would let the stage run
  // on behind the step.
  if (const SystemManager* clock = SystemManager::Instance; clock != nullptr && clock->pauseIngame) return;
  ChangeStatus(IngameUIStatus::Paused);
  if (SystemManager* clock = SystemManager::Instance) clock->pauseIngame = true;
  PlayDecide();
}

void UIManager::ClosePauseUI() {
  ChangeStatus(IngameUIStatus::Ingame);
  SetActive(pauseUI, false);
  returnFromPause = true;
  openPauseMenu = false;
}

void UIManager::Restart() {
  PlayDecide();
  ChangeStatus(IngameUIStatus::Restart);
}

void UIManager::ReturnToMenu() {
  PlayDecide();
  ChangeStatus(IngameUIStatus::ReturnToMenu);
}

PauseUIController* UIManager::Pause() const {
  Object* o = pauseUI.Get();
  return o != nullptr ? o->GetComponent<PauseUIController>() : nullptr;
}

bool UIManager::FadeDone() {
  const FadeScreenController* fade = FadeScreenController::Instance;
  return fade == nullptr || fade->fadeCompleted;
}

void UIManager::Update() {
  UpdatePlayability();
  UpdateBackKey();
  UpdateNextDogKey();
  UpdateStatus();
  PlayTouchEffect();
}

void UIManager::UpdatePlayability() {
  const CameraManager* camera = CameraManager::Instance;
  isPlayable = camera == nullptr || camera->IsPlayable();
  if (isPlayable == preIsPlayable) return;
  if (IngameUIController* counter = ingameUI.Get(); counter != nullptr && counter->IsActiveAndEnabled()) {
    if (isPlayable) {
      counter->In();
    } else {
      counter->Out();
    }
  }
  SetActive(unplayablePanel, !isPlayable);
  preIsPlayable = isPlayable;
}

// The desktop's Escape stands in for a phone's back button: it opens the
// pause screen while playing and closes it again as its back button does.
void UIManager::UpdateBackKey() {
  if (isTitleScene || !input::KeyDown(input::Key::Escape)) return;
  if (ingameUIStatus == IngameUIStatus::Ingame && !returnFromPause) {
    ShowPauseUI();
  } else if (ingameUIStatus == IngameUIStatus::Paused && openPauseMenu) {
    if (PauseUIController* pause = Pause(); pause != nullptr && pause->IsOpen()) pause->Close();
  }
}

// Tab (a pad's shoulder button) picks the next dog by pressing its button,
// as a finger would, so the button's animation and sound come with it.
void UIManager::UpdateNextDogKey() {
  if (isTitleScene || ingameUIStatus != IngameUIStatus::Ingame || !input::KeyDown(input::Key::Tab)) return;
  const DogManager* dogs = DogManager::Instance;
  const IngameUIController* counter = ingameUI.Get();
  if (dogs == nullptr || counter == nullptr || dogs->DogCount() == 0) return;
  // With one dog this picks it when none is yet (a stage started on its own).
  const int next = (dogs->ActiveIndex() + 1) % dogs->DogCount();
  if (next == dogs->ActiveIndex()) return;
  for (const Ref<DogIconController>& ref : {counter->firstDogButton, counter->secondDogButton}) {
    const DogIconController* icon = ref.Get();
    if (icon == nullptr || icon->index != next) continue;
    Button* button = icon->GetObject().GetComponent<Button>();
    if (button != nullptr && ui::IsPressable(*button)) button->Click();
  }
}

void UIManager::UpdateStatus() {
  FadeScreenController* fade = FadeScreenController::Instance;
  switch (ingameUIStatus) {
    case IngameUIStatus::Ingame:
      if (updateOnce) {
        updateOnce = false;
        if (fade != nullptr) {
          if (returnFromPause) {
            fade->FadeHalfToZero(1.0f);
          } else {
            fade->FadeIn(1.0f);
          }
        }
      }
      if (returnFromPause && FadeDone()) {
        if (SystemManager* clock = SystemManager::Instance) clock->pauseIngame = false;
        returnFromPause = false;
        // The next frame compares afresh, so the controls come back in if
        // play is allowed now.
        preIsPlayable = false;
      }
      break;
    case IngameUIStatus::Paused:
      if (updateOnce) {
        updateOnce = false;
        if (IngameUIController* counter = ingameUI.Get()) counter->Out();
        SetActive(unplayablePanel, true);
        if (fade != nullptr) fade->FadeZeroToHalf(1.0f);
      }
      if (FadeDone() && !openPauseMenu) {
        SetActive(pauseUI, true);
        if (PauseUIController* pause = Pause()) pause->Open();
        openPauseMenu = true;
      }
      break;
    case IngameUIStatus::Goaled:
      // Real time: a stage played fast still waits the full time.
      if (timeCountAfterGoal <= waitTimeAfterGoal) timeCountAfterGoal += Engine::Current().DeltaTime();
      if (timeCountAfterGoal <= waitTimeAfterGoal) break;
      if (updateOnce) {
        updateOnce = false;
        if (fade != nullptr) fade->FadeZeroToHalf(1.0f);
      }
      if (FadeDone() && !showGoalUI) {
        SetActive(goalUI, true);
        showGoalUI = true;
      }
      break;
    case IngameUIStatus::Restart:
    case IngameUIStatus::ReturnToMenu:
      if (!readyToTransition) break;
      if (updateOnce) {
        updateOnce = false;
        if (fade != nullptr) fade->FadeHalfToOne(1.0f);
      }
      if (FadeDone() && !leaving_) {
        // The stage stays frozen until the scene is replaced.
        if (GameStatusManager* status = GameStatusManager::Instance) {
          if (ingameUIStatus == IngameUIStatus::Restart) {
            status->Reload();
          } else {
            status->Transition(GameStatus::MainMenu);
          }
        }
        if (fade != nullptr) fade->fadeCompleted = false;
        leaving_ = true;
      }
      break;
  }
}

void UIManager::PlayTouchEffect() {
  if (!input::PointerDown()) return;
  EffectManager* effects = EffectManager::Instance;
  if (effects == nullptr) return;
  const Vec2 pointer = input::PointerPosition();
  Vec3 position{pointer.x, pointer.y, 0.0f};
  Vec2 half{0.0f, 0.0f};
  if (const ResolutionManager* resolution = ResolutionManager::Instance) {
    position = resolution->ConvertScreenToUI(position);
    half = {static_cast<float>(resolution->backBufferUI_Width) * 0.5f,
            static_cast<float>(resolution->backBufferUI_Height) * 0.5f};
  } else if (const Canvas* canvas = GetObject().GetComponent<Canvas>()) {
    // A scene without a render-resolution manager: the own canvas maps it.
    const Vec2 local = canvas->ScreenToCanvas(pointer);
    position = {local.x, local.y, 0.0f};
    half = canvas->Size() * 0.5f;
  }
  position += Vec3{0.0f, 0.0f, kTouchEffectDepth};
  position -= Vec3{half.x, half.y, 0.0f};
  effects->Play(EffectType::TapScreeen, position, 1.0f, 1.0f);
}

UIManager::~UIManager() {
  if (Instance == this) Instance = nullptr;
  if (GoalScreenFlow::Instance == this) GoalScreenFlow::Instance = nullptr;
}

void UIManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  if (GoalScreenFlow::Instance == this) GoalScreenFlow::Instance = nullptr;
}

}  // namespace pasture
