// The per-frame touch sorting of TouchManager.
#include "core/TouchManager.h"

#include "core/CameraTransitionSource.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/window/Input.h"

#include <algorithm>

namespace pasture {

PASTURE_REGISTER_COMPONENT(TouchManager);

void TouchManager::Fields(FieldVisitor& v) {
  v("touchOn", touchOn);
  v("prevTouchOn", prevTouchOn);
  v("touchDown", touchDown);
  v("touchUp", touchUp);
  v("touchPosition", touchPosition);
  v("touchStatus", touchStatus);
  v("touchOn3D", touchOn3D);
  v("touchDown3D", touchDown3D);
  v("touchUp3D", touchUp3D);
  v("touchPosition3D", touchPosition3D);
  v("touchPositionUI", touchPositionUI);
}

// Clears whatever state the fields were loaded with. As prevTouchOn starts false, a finger already
// on the stage at the first update reads as a new touch.
void TouchManager::Start() {
  Instance = this;
  touchOn.fill(false);
  prevTouchOn.fill(false);
  touchDown.fill(false);
  touchUp.fill(false);
  touchPosition.fill(Vec3{0.0f});
  touchStatus.fill(TouchStatus::None);
  touchOn3D = false;
  touchDown3D = false;
  touchUp3D = false;
  touchPosition3D = Vec3{0.0f};
  touchPositionUI = Vec3{0.0f};
}

void TouchManager::Update() {
  // Only an active stage touch sets its slot again below, so a slot whose touch has ended or
  // vanished stays false and gives an up edge. touchPosition is not cleared, which leaves that
  // edge its last position.
  touchOn.fill(false);

  const int count = input::TouchCount();
  for (int i = 0; i < std::min(count, kSlots); ++i) {
    const auto slot = static_cast<std::size_t>(i);
    const input::Touch touch = input::GetTouch(i);
    const bool active = input::IsActive(touch.phase);
    const Vec3 position{touch.position.x, touch.position.y, 0.0f};
    // Once over a control, a touch stays the interface's until it lifts, even
    // when it is dragged over the stage.
    if (input::IsPointerOverUi(i) || touchStatus[slot] == TouchStatus::OnUI) {
      if (active) {
        touchStatus[slot] = TouchStatus::OnUI;
        touchPositionUI = position;
      }
    } else if (active) {
      touchOn[slot] = true;
      touchStatus[slot] = TouchStatus::On3D;
      touchPosition[slot] = position;
    }
  }
  // Ownership is released by the number of touches, not by phase: a slot marked OnUI keeps that
  // mark until the list is too short to reach it.
  if (count <= 1) touchStatus[1] = TouchStatus::None;
  if (count == 0) touchStatus[0] = TouchStatus::None;

  for (std::size_t i = 0; i < kSlots; ++i) {
    // Compares with the previous frame: touchOn running false, true, true, false gives down on the
    // second frame and up on the fourth. prevTouchOn must be updated last, or neither edge could
    // ever show.
    touchDown[i] = touchOn[i] && !prevTouchOn[i];
    touchUp[i] = !touchOn[i] && prevTouchOn[i];
    prevTouchOn[i] = touchOn[i];
  }

  if (touchStatus[0] == TouchStatus::OnUI && touchStatus[1] == TouchStatus::OnUI) {
    touchOn3D = false;
    touchDown3D = false;
    touchUp3D = false;
  } else {
    // Slot 0 is published unless the interface owns it, even when it is idle; only then does slot
    // 1 take over.
    const std::size_t chosen = touchStatus[0] == TouchStatus::OnUI ? 1 : 0;
    touchOn3D = touchOn[chosen];
    touchDown3D = touchDown[chosen];
    touchUp3D = touchUp[chosen];
    touchPosition3D = touchPosition[chosen];
  }

  const CameraTransitionSource* camera = CameraTransitionSource::Instance;
  if (camera != nullptr && camera->IsWhileCameraTransition()) ResetTouch();
}

// Clearing prevTouchOn along with touchOn is what suppresses the up edge. Marking both slots OnUI
// makes the next Update treat fingers still down as the interface's; slots without a touch return
// to None there.
void TouchManager::ResetTouch() {
  touchOn.fill(false);
  prevTouchOn.fill(false);
  touchDown.fill(false);
  touchUp.fill(false);
  touchStatus.fill(TouchStatus::OnUI);
  touchPosition.fill(Vec3{0.0f});
}

TouchManager::~TouchManager() {
  // The test leaves Instance alone when another TouchManager has since registered itself.
  if (Instance == this) Instance = nullptr;
}

void TouchManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

}  // namespace pasture
