// A blower: every sheep inside its volume is pushed along the blower's
// forward axis by a steady force. A sheep whose body physics moves (one
// thrown into the air) takes the force on that body. A sheep walking on its
// own legs has a body that follows it, on which forces do nothing, so the
// blower speeds the sheep itself up as the force would speed up a free body
// of the body's mass; the speed it gained goes when it leaves the air stream
// (its feet hold it).
#pragma once

#include "common/Vec.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <array>

namespace pasture {

class BlowingSheep : public Component {
  PASTURE_COMPONENT(BlowingSheep)

 public:
  /// The blower's force along its forward axis. [Units: N]
  static constexpr float kForce = 8.0f;
  /// Walking sheep carried at once; more in the stream at a time are not carried.
  static constexpr int kCarried = 32;

  void OnTriggerStay(const TriggerContact& _contact) override;
  void OnTriggerExit(const TriggerContact& _contact) override;

  /// Speed a walking sheep has gained in the stream (zero when not carried). [Units: wu/s]
  Vec3 CarriedVelocity(const Object& _sheep) const;

 private:
  struct Carried {
    ObjectRef sheep;
    Vec3 velocity{0.0f};
  };
  Carried* Find(const Object& _sheep);
  std::array<Carried, kCarried> carried{};
};

}  // namespace pasture
