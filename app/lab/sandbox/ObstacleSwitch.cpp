/*
 * An entering body changes the target's active state and books a replan for the next frame; Update
 * then flags the path of each ObjectController once and clears the booking.
 */
#include "app/lab/sandbox/ObstacleSwitch.h"

#include "herding/ObjectController.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/files/Log.h"

namespace pasture {

PASTURE_REGISTER_COMPONENT(ObstacleSwitch);

void ObstacleSwitch::Fields(FieldVisitor& v) {
  v("target", target);
  v("toggle", toggle);
}

void ObstacleSwitch::OnTriggerEnter(const TriggerContact& _contact) {
  Object* gate = target.Get();
  if (gate == nullptr) return;
  const bool on = toggle ? !gate->ActiveSelf() : true;
  // Without `toggle`, later entries find the gate on and stop here, booking no further replan.
  if (on == gate->ActiveSelf()) return;
  gate->SetActive(on);
  log::Infof("%s: %s switched %s by %s", GetObject().Name().c_str(), gate->Name().c_str(), on ? "on" : "off",
             _contact.object->Name().c_str());
  // The cut is in the mesh from the end of this frame; plan again after it.
  replanFrame_ = Engine::Current().FrameCount() + 1;
}

void ObstacleSwitch::Update() {
  // An entry on frame 100 books 101, so an Update still in frame 100 leaves it pending.
  if (replanFrame_ == 0 || Engine::Current().FrameCount() < replanFrame_) return;
  replanFrame_ = 0;
  for (Object* o : Engine::Current().AllObjects()) {
    if (auto* actor = o->GetComponent<ObjectController>()) actor->needRecalcPath = true;
  }
}

}  // namespace pasture
