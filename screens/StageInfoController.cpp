/*
 * Fills the information box for a selected stage from the save record, the game status and the
 * text tables. stageIndex holds the state: -1 means hidden, and the first Show from there plays
 * the opening animation, whose event calls UpdateValue. While the box is open, another Show or a
 * language change calls UpdateValue directly. Hide clears the figures and returns to -1.
 */
#include "screens/StageInfoController.h"

#include "core/GameStatusManager.h"
#include "core/LocalizeManager.h"
#include "core/SaveDataManager.h"
#include "core/TextIds.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Object.h"

namespace pasture {

PASTURE_REGISTER_COMPONENT(StageInfoController);

void StageInfoController::Fields(FieldVisitor& v) {
  v("anim", anim);
  v("bestScore", bestScore);
  v("forClear", forClear);
  v("forPerfect", forPerfect);
  v("stageName", stageName);
  v("stageNumber", stageNumber);
  v("stageNumberAnimation", stageNumberAnimation);
  v("stageIndex", stageIndex);
  v("preLanguage", preLanguage);
}

void StageInfoController::Methods(MethodVisitor& m) {
  m("Show", &StageInfoController::Show);
  m("Hide", &StageInfoController::Hide);
  m("UpdateValue", &StageInfoController::UpdateValue);
}

// Entry 0 is the empty picture, so the names are shifted by one against the stage index: stage
// index 0 uses entry 1, "StageNumber_1".
void StageInfoController::BuildStateNames() {
  stageNumberAnimation[0] = "StageNumber_None";
  for (int i = 1; i <= kStageCount; ++i) {
    stageNumberAnimation[static_cast<std::size_t>(i)] = "StageNumber_" + std::to_string(i);
  }
}

void StageInfoController::OnLoaded() { BuildStateNames(); }

void StageInfoController::Awake() {
  if (anim.Get() == nullptr) anim = GetObject().GetComponent<Animator>();
}

void StageInfoController::Start() {
  if (const LocalizeManager* text = LocalizeManager::Instance; text != nullptr) {
    if (TextLabel* label = stageName.Get()) {
      const TextData& entry = text->GetStringData(text_id::StageName(0), -1);
      // Gives the label the font and size of a stage name but no text, so it stays blank until a
      // stage is shown.
      label->SetText(std::string(), entry.fontIndex, entry.fontSize, text->GetFontAsset(entry.fontIndex));
    }
  }
  // Does nothing when OnLoaded has already built the names.
  if (stageNumberAnimation[0].empty()) BuildStateNames();
  preLanguage = LocalizeManager::CurrentLanguage();
}

void StageInfoController::Update() {
  const int language = LocalizeManager::CurrentLanguage();
  if (language == preLanguage) return;
  // Returns without effect while the box is hidden, since stageIndex is then -1. preLanguage is
  // still brought up to date, and the next Show reads the text afresh.
  UpdateValue();
  preLanguage = language;
}

// stageIndex is set before the animation starts, because the event inside "StageInfo_Show" calls
// UpdateValue with no argument and reads it from there. Without an animation controller that event
// never comes, so the values are written at once.
void StageInfoController::Show(int _number) {
  const int old = stageIndex;
  stageIndex = _number;
  if (old == -1) {
    if (Animator* a = anim.Get()) {
      a->Play("StageInfo_Show", 0, 0.0f);
    } else {
      UpdateValue();
    }
  } else {
    UpdateValue();
  }
}

void StageInfoController::UpdateValue() {
  // Covers the hidden state and protects the array accesses below, which all use this index.
  if (stageIndex < 0 || stageIndex >= kStageCount) return;
  const auto k = static_cast<std::size_t>(stageIndex);
  if (const SaveDataManager* save = SaveDataManager::Instance; save != nullptr) {
    if (NumberController* n = bestScore.Get()) n->SetNumber(save->savedata.highScoreStage[k]);
  }
  if (const GameStatusManager* status = GameStatusManager::Instance; status != nullptr) {
    if (NumberController* n = forClear.Get()) n->SetNumber(status->scoreForClear[k]);
    if (NumberController* n = forPerfect.Get()) n->SetNumber(status->scoreForPerfect[k]);
  }
  if (const LocalizeManager* text = LocalizeManager::Instance; text != nullptr) {
    if (TextLabel* label = stageName.Get()) {
      const TextData& entry = text->GetStringData(text_id::StageName(stageIndex), -1);
      label->SetText(entry.text, entry.fontIndex, entry.fontSize, text->GetFontAsset(entry.fontIndex));
    }
  }
  if (Animator* a = stageNumber.Get()) a->Play(stageNumberAnimation[k + 1], 0);
}

// A second call in a row plays nothing, as stageIndex is already -1. That value also makes the
// next Show play the opening again.
void StageInfoController::Hide() {
  if (stageIndex != -1) {
    if (Animator* a = stageNumber.Get()) a->Play(stageNumberAnimation[0], 0);
    if (Animator* a = anim.Get()) a->Play("StageInfo_Hide", 0, 0.0f);
    if (NumberController* n = bestScore.Get()) n->Hide();
    if (NumberController* n = forClear.Get()) n->Hide();
    if (NumberController* n = forPerfect.Get()) n->Hide();
  }
  stageIndex = -1;
}

}  // namespace pasture
