// The badge on a main-menu stage panel: plays the state of its status.
#pragma once

#include "platform/animation/Animation.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "screens/BadgeStatus.h"

namespace pasture {

class BadgeController : public Component {
  PASTURE_COMPONENT(BadgeController)

 public:
  /// The badge's animation controller; the one on this object when unset.
  Ref<Animator> anim;

  void Fields(FieldVisitor& v) override;
  void Awake() override;

  /// Plays "BadgeNone", "BadgeClear", "BadgePerfect" or "BadgeNew"; any
  /// other value plays nothing.
  void Show(BadgeStatus _badgeStatus);
  /// The state name of a status, or null for a value that has none.
  static const char* StateName(BadgeStatus _badgeStatus);
};

}  // namespace pasture
