// Recognises a swipe of the primary pointer in one of four directions, judged
// on release by the straight line from press to release; the main menu pages
// through the stage panels with it.
#pragma once

#include "common/Vec.h"
#include "platform/scene/Component.h"

#include <cstdint>

namespace pasture {

enum class SwipeDirection : std::int32_t { None = 0, Up = 1, Down = 2, Left = 3, Right = 4 };

// The property SwipeDirection() shares its name with the type, so the type is
// spelt with its namespace inside the class.
class SwipeChecker : public Component {
  PASTURE_COMPONENT(SwipeChecker)

 public:
  PASTURE_PROFILE_FAMILY("interface")
  /// Where the pointer went down. [Units: px, z = 0]
  Vec3 startPosition{0.0f};
  /// Where it was released. [Units: px, z = 0]
  Vec3 endPosition{0.0f};
  /// Shortest press-to-release distance that counts as a swipe. [Units: px]
  float swipeThreashold = 100.0f;
  ::pasture::SwipeDirection currentStatus = ::pasture::SwipeDirection::None;

  /// The scene's swipe checker; set when the scene starts.
  static inline SwipeChecker* Instance = nullptr;

  /// The swipe completed in this frame, or None.
  ::pasture::SwipeDirection SwipeDirection() const { return currentStatus; }

  SwipeChecker() = default;
  ~SwipeChecker() override;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
};

}  // namespace pasture
