#include "core/BootManager.h"

#include "core/GameStatusManager.h"
#include "core/LocalizeManager.h"
#include "core/SaveDataManager.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"

namespace pasture {

PASTURE_REGISTER_COMPONENT(BootManager);

void BootManager::Fields(FieldVisitor& v) { v("updateAtOnce", updateAtOnce); }

void BootManager::Awake() { Engine::Current().DontDestroyOnLoad(&GetObject()); }

// The managers set their Instance on their first frame, in an order the
// engine does not fix, so the step waits for the frame in which all exist.
void BootManager::Update() {
  if (!updateAtOnce || SaveDataManager::Instance == nullptr || GameStatusManager::Instance == nullptr ||
      LocalizeManager::Instance == nullptr) {
    return;
  }
  SaveDataManager::Instance->Load();
  GameStatusManager::Instance->Transition(GameStatus::Title);
  updateAtOnce = false;
}

}  // namespace pasture
