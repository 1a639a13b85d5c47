/*
 * Plays the screens between stages by looking at the game's status each frame and tapping with one
 * simulated finger. Feed is the entry point: it lets a tap under way finish, otherwise passes the
 * frame to the handler for the title, the menu or a stage. The handlers only arm taps, and StepTap
 * carries them out over later frames. Its result tells the stage's autoplay whether to keep its
 * hands off.
 */
#include "app/lab/ScreenPlayer.h"

#include "core/GameStatusManager.h"
#include "core/SaveDataManager.h"
#include "platform/scene/Engine.h"
#include "platform/window/Input.h"
#include "platform/scene/Object.h"
#include "platform/window/Screen.h"
#include "platform/ui/UI.h"
#include "screens/GoalUIController.h"
#include "screens/MainMenuController.h"
#include "screens/StagePanelController.h"
#include "screens/TitleUIController.h"
#include "screens/UIManager.h"

namespace pasture::lab {

namespace {

template <class T>
T* FindComponent() {
  for (Object* obj : Engine::Current().AllObjects()) {
    if (!obj->ActiveInHierarchy()) continue;
    if (T* c = obj->GetComponent<T>()) return c;
  }
  return nullptr;
}

bool Shown(const ObjectRef& _object) {
  const Object* o = _object.Get();
  return o != nullptr && o->ActiveInHierarchy();
}

}  // namespace

void ScreenPlayer::Tap(Vec2 _screen) {
  finger_.Start(_screen, kTapHold);
  readTimer_ = kReadTime;
}

void ScreenPlayer::TapScreenCentre() {
  const Vec2i size = screen::Size();
  Tap({static_cast<float>(size.x) * 0.5f, static_cast<float>(size.y) * 0.5f});
}

void ScreenPlayer::TapElement(const Object& _element) {
  Vec2 at;
  if (ElementOnScreen(_element, at)) Tap(at);
}

void ScreenPlayer::StepTap(float _dt) {
  if (!finger_.Active()) return;
  // The reading time runs down first, and the frame that uses it up still does not move the
  // finger. With dt 0.25 the 0.6 s go to 0.35, 0.1 and -0.15, so the finger's first step falls in
  // the fourth frame, counting the one that armed the tap.
  if (readTimer_ > 0.0f) {
    readTimer_ -= _dt;
    return;
  }
  finger_.Step(_dt);
}

bool ScreenPlayer::OnTitle() {
  const TitleUIController* title = FindComponent<TitleUIController>();
  if (title == nullptr) return false;
  // The title waits for a touch twice: to show its picture, then to leave.
  if (title->titleStatus == TitleStatus::WaitInput || title->titleStatus == TitleStatus::WaitTransition) {
    TapScreenCentre();
  }
  return true;
}

bool ScreenPlayer::OnMainMenu() {
  MainMenuController* menu = MainMenuController::Instance;
  if (menu == nullptr) return false;
  // Touches are blocked while the menu animates, fades or shows the options.
  if (Shown(menu->unplayableScreen)) return true;
  // The menu counts as the end of the loop only after OnResults has seen a stage's screens; on the
  // first visit a stage is chosen instead.
  if (playedStage_) {
    finished_ = true;
    return true;
  }
  if (chosenStage_ < 0) {
    const SaveDataManager* save = SaveDataManager::Instance;
    for (const Ref<StagePanelController>& ref : menu->stagePanel) {
      const StagePanelController* panel = ref.Get();
      if (panel == nullptr || panel->locked) continue;
      const int k = panel->stageNumber;
      const bool cleared = save != nullptr && k >= 0 && k < SaveData::kStageCount &&
                           save->savedata.clearStage[static_cast<std::size_t>(k)];
      // The first unlocked panel is taken as a fallback and replaced by the first one not cleared.
      // With 0 and 1 cleared and 2 open, 0 is chosen, then 2, and the search stops. If 2 were
      // locked and nothing else open, 0 would stay and be played again.
      if (chosenStage_ < 0 || !cleared) chosenStage_ = k;
      if (!cleared) break;
    }
    if (chosenStage_ < 0) return true;
  }
  for (const Ref<StagePanelController>& ref : menu->stagePanel) {
    const StagePanelController* panel = ref.Get();
    if (panel == nullptr || panel->stageNumber != chosenStage_) continue;
    // The first tap selects the panel, the second starts its stage.
    if (tapsOnPanel_ < 2) {
      TapElement(panel->GetObject());
      ++tapsOnPanel_;
    }
  }
  return true;
}

bool ScreenPlayer::OnResults() {
  const UIManager* screens = UIManager::Instance;
  if (screens == nullptr || screens->isTitleScene) return false;
  // Noted as soon as the stage's screens exist, not at the goal, so a return to the menu by
  // another way also finishes the loop. False from here on leaves the frame to the stage's
  // autoplay.
  playedStage_ = true;
  if (screens->ingameUIStatus != IngameUIStatus::Goaled) return false;
  const GoalUIController* results = FindComponent<GoalUIController>();
  // The count runs to its end as a player would watch it; then the menu.
  if (results == nullptr || results->status != GoalUIStatus::ShowButton) return true;
  if (const Object* button = results->buttonReturnToMenu.Get()) TapElement(*button);
  return true;
}

bool ScreenPlayer::Feed(float _dt) {
  // Comes before the status is read, so a tap is never cut short or doubled by a handler arming
  // another one while the finger is busy.
  if (finger_.Active()) {
    StepTap(_dt);
    return true;
  }
  if (finished_) return true;
  const GameStatusManager* status = GameStatusManager::Instance;
  if (status == nullptr) return false;
  switch (status->GameStatus()) {
    case GameStatus::Title: OnTitle(); break;
    case GameStatus::MainMenu:
      OnMainMenu();
      break;
    default:
      if (status->GameStatus() >= GameStatus::Stage01) {
        // Forgetting the choice inside a stage makes a later menu visit pick afresh and count its
        // two panel taps from zero.
        chosenStage_ = -1;
        tapsOnPanel_ = 0;
        if (!OnResults()) return false;
      }
      break;
  }
  StepTap(_dt);
  return true;
}

}  // namespace pasture::lab
