/*
 * Start picks the object's first component that is a TextTarget and applies the entry to it. After
 * that, Update compares the saved language with the one last applied and sets the text again only
 * when they differ, so an unchanged language costs one comparison per frame.
 */
#include "core/LocalizeController.h"

#include "core/LocalizeManager.h"
#include "core/SaveDataManager.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Object.h"
#include "platform/text/TextTarget.h"

namespace pasture {

PASTURE_REGISTER_COMPONENT(LocalizeController);

void LocalizeController::Fields(FieldVisitor& v) {
  v("stringNumber", stringNumber);
  v("languageIndex", languageIndex);
}

TextTarget* LocalizeController::Label() const { return dynamic_cast<TextTarget*>(textMesh.Get()); }

void LocalizeController::Start() {
  if (SaveDataManager::Instance != nullptr) languageIndex = SaveDataManager::Instance->savedata.languageIndex;
  for (const auto& c : GetObject().Components()) {
    if (dynamic_cast<TextTarget*>(c.get()) != nullptr) {
      textMesh = c.get();
      break;
    }
  }
  SetText();
}

void LocalizeController::Update() {
  if (SaveDataManager::Instance == nullptr) return;
  const int current = SaveDataManager::Instance->savedata.languageIndex;
  if (current == languageIndex) return;
  SetText();
  languageIndex = current;
}

void LocalizeController::SetText() {
  const LocalizeManager* manager = LocalizeManager::Instance;
  TextTarget* label = Label();
  if (manager == nullptr || label == nullptr) return;
  // Passing -1 makes the manager look up the current language itself, so Update can call this
  // before it stores the new languageIndex.
  const TextData& entry = manager->GetStringData(stringNumber, -1);
  label->SetText(entry.text, entry.fontIndex, entry.fontSize, manager->GetFontAsset(entry.fontIndex));
}

}  // namespace pasture
