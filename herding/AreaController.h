// One stretch of the stage: the shepherd's route markers along it, in walking
// order, and the point where a fallen dog or shepherd comes back. Areas are
// switched on and off by the volumes along the route; only the ones around the
// shepherd are on.
#pragma once

#include "common/Vec.h"
#include "herding/PathController.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <vector>

namespace pasture {

class AreaController : public Component {
  PASTURE_COMPONENT(AreaController)

 public:
  /// Route markers of the area in walking order; an entry is cleared once the
  /// shepherd has queued it.
  std::vector<Ref<PathController>> pathes;
  /// Marks where fallen dogs and the shepherd reappear; destroyed once its
  /// position is copied.
  ObjectRef respawnPoint;
  /// Copied from respawnPoint when the area first runs. [Units: wu]
  Vec3 respawnPosition{0.0f, 0.0f, 0.0f};

  void Fields(FieldVisitor& v) override;
  void Start() override;

  std::vector<Ref<PathController>>& GetPathes() { return pathes; }
  /// Where a fallen actor reappears. Also right in the frame the area is
  /// switched on, before its first frame has copied the point.
  Vec3 RespawnPosition() const;
};

}  // namespace pasture
