/*
 * Turns a badge status into an animation state name and plays it on layer 0 of the Animator; a
 * status without a name leaves the badge as it is.
 */
#include "screens/BadgeController.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Object.h"

namespace pasture {

PASTURE_REGISTER_COMPONENT(BadgeController);

void BadgeController::Fields(FieldVisitor& v) { v("anim", anim); }

void BadgeController::Awake() {
  if (anim.Get() == nullptr) anim = GetObject().GetComponent<Animator>();
}

const char* BadgeController::StateName(BadgeStatus _badgeStatus) {
  switch (_badgeStatus) {
    case BadgeStatus::None: return "BadgeNone";
    case BadgeStatus::Clear: return "BadgeClear";
    case BadgeStatus::Perfect: return "BadgePerfect";
    case BadgeStatus::New: return "BadgeNew";
  }
  return nullptr;
}

void BadgeController::Show(BadgeStatus _badgeStatus) {
  const char* state = StateName(_badgeStatus);
  if (state == nullptr) return;
  // Looked up again here, so a Show that comes before Awake still finds the Animator.
  if (anim.Get() == nullptr) anim = GetObject().GetComponent<Animator>();
  if (Animator* a = anim.Get()) a->Play(state, 0);
}

}  // namespace pasture
