// A camera trigger volume along the shepherd's route. When the shepherd walks
// into it, its shots replace the camera program (the first one starts in the
// sequencer's next update) and the dogs are called back to his side.
#pragma once

#include "camera/CameraControllObject.h"
#include "herding/ActorLayer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <vector>

namespace pasture {

class CameraCollisionController : public Component {
  PASTURE_COMPONENT(CameraCollisionController)

 public:
  /// Layer of the shepherd, the only body that sets a volume off.
  static constexpr int kShephardLayer = ActorLayer::kShephard;

  /// The shots this volume queues, in order; may be empty.
  std::vector<Ref<CameraControllObject>> cameraControllObjects;

  void Fields(FieldVisitor& v) override;
  void OnTriggerEnter(const TriggerContact& _contact) override;
};

}  // namespace pasture
