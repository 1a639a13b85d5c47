/*
 * Mirrors the switch state of a bridge or door on a moving plate. Update polls the gimmick through
 * Pressed and Done, eases the plate towards its target depth and recolours it when the shown state
 * flips. Start has to run first, because every offset is taken from the rest position it records.
 */
#include "herding/SwitchPlate.h"

#include "herding/BridgeController.h"
#include "herding/DoorController.h"
#include "platform/render/Renderer.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Object.h"

#include <algorithm>
#include <cmath>

namespace pasture {

PASTURE_REGISTER_COMPONENT(SwitchPlate);

void SwitchPlate::Fields(FieldVisitor& v) {
  v("gimmick", gimmick);
  v("top", top);
  v("sinkDepth", sinkDepth);
  v("sinkTime", sinkTime);
  v("readyColor", readyColor);
  v("pressedColor", pressedColor);
}

bool SwitchPlate::Pressed() const {
  const Object* g = gimmick.Get();
  if (g == nullptr) return false;
  // An object carrying both components is judged by its bridge alone.
  if (const BridgeController* bridge = g->GetComponent<BridgeController>()) return bridge->existCount > 0;
  if (const DoorController* door = g->GetComponent<DoorController>()) return door->existCount > 0;
  return false;
}

bool SwitchPlate::Done() const {
  const Object* g = gimmick.Get();
  if (g == nullptr) return false;
  if (const BridgeController* bridge = g->GetComponent<BridgeController>()) {
    return bridge->status == BridgeStatus::Finished;
  }
  if (const DoorController* door = g->GetComponent<DoorController>()) return door->status == DoorStatus::Finished;
  return false;
}

void SwitchPlate::Start() {
  if (Object* t = top.Get()) {
    restPosition = t->LocalPosition();
    // Its own material copy now, so that the colour changes later allocate nothing.
    if (Renderer* r = t->GetComponent<Renderer>()) r->SetColor(readyColor);
  }
  // Matches the colour just set, so an idle plate isn't recoloured on its first update.
  shownState = 0;
}

void SwitchPlate::Update() {
  Object* t = top.Get();
  if (t == nullptr) return;
  const bool pressed = Pressed();
  const float target = pressed ? 1.0f : 0.0f;
  const float dt = Engine::Current().DeltaTime();
  // Exponential easing, independent of frame rate: after sinkTime seconds about 95% of the gap is
  // closed (1 - e^-3). A sinkTime of zero jumps straight there, avoiding the division.
  const float share = sinkTime > 0.0f ? 1.0f - std::exp(-3.0f * dt / sinkTime) : 1.0f;
  sunk += (target - sunk) * share;
  if (std::abs(target - sunk) < 1.0e-3f) sunk = target;
  t->SetLocalPosition(restPosition - Vec3{0.0f, sinkDepth * sunk, 0.0f});

  // Done affects only the colour; a finished gimmick's plate still rises once nobody presses it.
  const int state = pressed || Done() ? 1 : 0;
  if (state != shownState) {
    shownState = state;
    if (Renderer* r = t->GetComponent<Renderer>()) r->SetColor(state == 1 ? pressedColor : readyColor);
  }
}

}  // namespace pasture
