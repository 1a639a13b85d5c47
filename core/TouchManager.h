// The stage's touch input: follows up to two touches, keeps the ones that
// land on user-interface controls apart from those on the 3D stage, and
// publishes one stage touch per frame as down, held and up edges with a
// screen position (pixels, origin bottom-left). The dog commands are driven by
// it. While the camera blends between shots the touches in progress are
// dropped, so that no command is given by accident.
#pragma once

#include "common/Vec.h"
#include "platform/scene/Component.h"

#include <array>
#include <cstdint>

namespace pasture {

class TouchManager : public Component {
  PASTURE_COMPONENT(TouchManager)

 public:
  PASTURE_PROFILE_FAMILY("interface")
  enum class TouchStatus : std::int32_t {
    None = 0,
    On3D = 1,  ///< a touch on the stage
    OnUI = 2,  ///< a touch that belongs to the user interface
  };

  /// Touches followed; further ones are ignored.
  static constexpr int kSlots = 2;

  /// Slot is a stage touch that is down this frame.
  std::array<bool, kSlots> touchOn{};
  std::array<bool, kSlots> prevTouchOn{};
  /// Slot became down this frame.
  std::array<bool, kSlots> touchDown{};
  /// Slot was released this frame.
  std::array<bool, kSlots> touchUp{};
  /// Last screen position of the slot as a stage touch. [Units: px, z = 0]
  std::array<Vec3, kSlots> touchPosition{};

  /// The scene's touch input; set when the scene starts.
  static inline TouchManager* Instance = nullptr;

  /// What each slot's touch belongs to.
  std::array<TouchStatus, kSlots> touchStatus{};
  bool touchOn3D = false;
  bool touchDown3D = false;
  bool touchUp3D = false;
  /// Screen position of the published stage touch. [Units: px, z = 0]
  Vec3 touchPosition3D{0.0f};
  /// Screen position of the last user-interface touch. [Units: px, z = 0]
  Vec3 touchPositionUI{0.0f};

  bool TouchDown() const { return touchDown3D; }
  bool TouchUp() const { return touchUp3D; }
  bool TouchOn() const { return touchOn3D; }
  Vec3 TouchPosition3D() const { return touchPosition3D; }
  Vec3 TouchPositionUI() const { return touchPositionUI; }

  /// Drops every touch in progress: fingers still down are ignored by the
  /// stage until they lift, and their lift gives no up edge.
  void ResetTouch();

  TouchManager() = default;
  ~TouchManager() override;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
};

}  // namespace pasture
