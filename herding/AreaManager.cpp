// The stage's start: the first area switched on and its stretch of route
// handed to the shepherd, every other area off.
#include "herding/AreaManager.h"

#include "herding/EnemyManager.h"
#include "herding/ShephardController.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Object.h"

namespace pasture {

PASTURE_REGISTER_COMPONENT(AreaManager);

AreaManager::~AreaManager() { OnDestroy(); }

void AreaManager::Fields(FieldVisitor& v) {
  v("areas", areas);
  v("shephard", shephard);
  v("sheepAmountForClear", sheepAmountForClear);
  v("sheepAmountForPerfect", sheepAmountForPerfect);
  v("firstPathesQueued", firstPathesQueued);
}

void AreaManager::Awake() { Instance = this; }

void AreaManager::Start() {
  for (std::size_t i = 0; i < areas.size(); ++i) {
    if (AreaController* area = areas[i].Get()) area->GetObject().SetActive(i == 0);
  }
  QueueFirstPathes();
}

void AreaManager::Update() {
  // A shepherd that was not there at the start may still come.
  if (!firstPathesQueued) QueueFirstPathes();
}

void AreaManager::QueueFirstPathes() {
  ShephardController* walker = shephard.Get();
  AreaController* first = areas.empty() ? nullptr : areas.front().Get();
  if (walker == nullptr || first == nullptr) return;
  // The shepherd makes his queue on demand, so this may run before his first frame.
  walker->AddPathes(first->GetPathes());
  firstPathesQueued = true;
}

void AreaManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

AreaController* AreaManager::GetActiveLastArea() const {
  for (const Ref<AreaController>& entry : areas) {
    AreaController* area = entry.Get();
    if (area != nullptr && area->GetObject().ActiveInHierarchy()) return area;
  }
  return nullptr;
}

ObjectController* AreaManager::Shephard() const { return shephard.Get(); }

void AreaManager::Report(Json& summary) const {
  summary["sheepAmountForClear"] = sheepAmountForClear;
  summary["sheepAmountForPerfect"] = sheepAmountForPerfect;
  // A stage without an enemies' manager has none; with one, it reports them.
  if (EnemyManager::Instance == nullptr) {
    summary["enemies"] = 0;
    summary["enemiesGone"] = 0;
  }
}

}  // namespace pasture
