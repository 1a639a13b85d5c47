/*
 * Decides once, in Start, whether a stage panel is locked and which badge and best count it
 * carries, then animates it from two flags. Update compares showFlag and selected with their
 * values from the last frame and plays an animation and a sound only on a change. ShowBadge later
 * puts the stored results on the badge and the number display.
 */
#include "screens/StagePanelController.h"

#include "core/GameStatusManager.h"
#include "core/SaveDataManager.h"
#include "core/SoundManager.h"
#include "platform/files/Assets.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/files/Files.h"
#include "platform/scene/Object.h"

#include <cstdio>

namespace pasture {

PASTURE_REGISTER_COMPONENT(StagePanelController);

void StagePanelController::Fields(FieldVisitor& v) {
  v("stageNumber", stageNumber);
  v("anim", anim);
  v("showFlag", showFlag);
  v("preshowFlag", preshowFlag);
  v("badgeStatus", badgeStatus);
  v("locked", locked);
  v("badgeController", badgeController);
  v("selected", selected);
  v("preSelected", preSelected);
  v("bestCount", bestCount);
  v("bestCountBar", bestCountBar);
  v("button", button);
  v("sceneMissing", sceneMissing);
}

void StagePanelController::Methods(MethodVisitor& m) { m("ShowBadge", &StagePanelController::ShowBadge); }

void StagePanelController::Awake() {
  if (anim.Get() == nullptr) anim = GetObject().GetComponent<Animator>();
  if (button.Get() == nullptr) button = GetObject().GetComponentInChildren<Button>(true);
}

// File names count from 1, so index 0 looks for "scenes/Stage01.json". An index out of range is
// rejected before any name is built.
bool StagePanelController::StageSceneExists(int _stageIndex) {
  if (_stageIndex < 0 || _stageIndex >= kStageCount) return false;
  char name[32];
  std::snprintf(name, sizeof name, "scenes/Stage%02d.json", _stageIndex + 1);
  return files::Exists(assets::Path(name));
}

// Works from its arguments alone, and the first matching rule decides. A stage still locked by
// progress returns before the scene check, so sceneMissing is set only for a stage the player has
// otherwise reached.
StagePanelController::Judgement StagePanelController::Judge(int _stageIndex, const SaveData& _save,
                                                            int _scoreForPerfect, bool _sceneExists) {
  Judgement j;
  if (_stageIndex < 0 || _stageIndex >= kStageCount) {
    j.locked = true;
    return j;
  }
  const auto k = static_cast<std::size_t>(_stageIndex);
  // Each stage opens when the one before it is cleared; the first has none before it and skips
  // this test.
  if (k > 0 && !_save.clearStage[k - 1]) {
    j.locked = true;
    return j;
  }
  // A stage without its scene cannot be played, whatever the save says.
  if (!_sceneExists) {
    j.locked = true;
    j.sceneMissing = true;
    return j;
  }
  // The results call any count at or above the threshold a perfect, so the
  // panel does too.
  if (_scoreForPerfect > 0 && _save.highScoreStage[k] >= _scoreForPerfect) {
    j.badge = BadgeStatus::Perfect;
  } else if (_save.clearStage[k]) {
    j.badge = BadgeStatus::Clear;
  } else if (_save.playStage[k]) {
    j.badge = BadgeStatus::None;
  } else {
    j.badge = BadgeStatus::New;
  }
  return j;
}

void StagePanelController::Start() {
  const SaveDataManager* save = SaveDataManager::Instance;
  const GameStatusManager* status = GameStatusManager::Instance;
  // Without a save manager a default record is judged instead, so the panel still gets a definite
  // state.
  const SaveData record = save != nullptr ? save->savedata : SaveData{};
  const int k = stageNumber;
  const int perfect = (status != nullptr && k >= 0 && k < kStageCount)
                          ? status->scoreForPerfect[static_cast<std::size_t>(k)]
                          : 0;
  const Judgement j = Judge(k, record, perfect, StageSceneExists(k));
  locked = j.locked;
  badgeStatus = j.badge;
  sceneMissing = j.sceneMissing;
  // A panel locked only because its scene is missing still takes presses; one locked by progress
  // does not.
  if (Button* b = button.Get()) b->interactable = !locked || sceneMissing;

  // A best count only means something once the stage has been played.
  // It is written when the panel shows (ShowBadge): the display draws
  // nothing while the panel is hidden.
  played_ = !locked && k >= 0 && k < kStageCount && record.playStage[static_cast<std::size_t>(k)];
  bestScore_ = played_ ? record.highScoreStage[static_cast<std::size_t>(k)] : 0;
  if (Object* bar = bestCountBar.Get()) bar->SetActive(played_);
  if (Animator* a = anim.Get()) {
    // The zoom plays on its own layer when the controller has one, so it does not replace the show
    // or hide state on layer 0. Without a "Zoom" layer both share layer 0.
    const int layer = a->LayerIndex("Zoom");
    zoomLayer_ = layer >= 0 ? layer : 0;
  }
}

void StagePanelController::Update() {
  Animator* a = anim.Get();
  // The two checks are independent, so a panel shown and selected in the same frame starts both
  // animations. The sound plays even without an animation controller.
  if (showFlag != preshowFlag) {
    if (a != nullptr) {
      if (showFlag) {
        a->Play(locked ? "StagePanel_ShowLocked" : "StagePanel_Show", 0);
      } else {
        a->Play(locked ? "StagePanel_HideLocked" : "StagePanel_Hide", 0);
      }
    }
    if (SoundManager::Instance != nullptr) SoundManager::Instance->PlaySE(SEName::Window, 0.4f, 1.0f);
  }
  if (selected != preSelected) {
    if (a != nullptr) a->Play(selected ? "StagePanel_ZoomIn" : "StagePanel_ZoomOut", zoomLayer_);
    if (SoundManager::Instance != nullptr) SoundManager::Instance->PlaySE(SEName::Window, 1.0f, 1.0f);
  }
  // Updated after both checks, so each change is acted on in one frame only.
  preshowFlag = showFlag;
  preSelected = selected;
}

// Uses badgeStatus, played_ and bestScore_ as Start left them, so Start must have run first. An
// unplayed stage gets an empty display rather than a 0.
void StagePanelController::ShowBadge() {
  if (BadgeController* b = badgeController.Get()) b->Show(badgeStatus);
  if (NumberController* best = bestCount.Get()) {
    if (played_) {
      best->SetNumber(bestScore_);
    } else {
      best->Hide();
    }
  }
}

}  // namespace pasture
