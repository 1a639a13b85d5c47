// A wind zone: every sheep that stands or walks inside it takes on its push,
// and keeps it after leaving until another zone gives it another (a zone of
// no wind clears it). The push moves a sheep only while it walks a path.
#pragma once

#include "common/Vec.h"
#include "platform/scene/Component.h"

namespace pasture {

class WindController : public Component {
  PASTURE_COMPONENT(WindController)

 public:
  /// The push. [Units: wu/s]
  Vec3 windVector{0.0f, 0.0f, 0.0f};

  void Fields(FieldVisitor& v) override;
  void OnTriggerStay(const TriggerContact& _contact) override;
};

}  // namespace pasture
