#include "app/lab/sandbox/LevelDetail.h"

#include "core/SystemManager.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Object.h"

namespace pasture {

PASTURE_REGISTER_COMPONENT(LevelDetail);

void LevelDetail::Fields(FieldVisitor& v) {
  v("minLevel", minLevel);
  v("maxLevel", maxLevel);
}

void LevelDetail::Start() {
  // The clock settles the level when it wakes, before any first frame.
  const SystemManager* clock = SystemManager::Instance;
  const int level = clock != nullptr ? clock->graphicLevel : 0;
  if (level < minLevel || level > maxLevel) GetObject().SetActive(false);
}

}  // namespace pasture
