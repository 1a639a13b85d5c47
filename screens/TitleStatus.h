// The steps of the title picture, from the scene's fade-in to the move to the
// main menu. Animation events name them by number.
#pragma once

#include <cstdint>

namespace pasture {

enum class TitleStatus : std::int32_t {
  FadeIn = 0,          ///< waiting for the scene's fade-in (starting state)
  Measuring = 1,       ///< the frame-rate measurement runs its minimum time
  WaitInput = 2,       ///< the touch prompt shows; waiting for a touch or the walk's end
  AnimationIn = 3,     ///< the title's entrance plays
  WaitTransition = 4,  ///< waiting for the touch that leaves the title
  AnimationOut = 5,    ///< the title's exit plays
  Out = 6,             ///< fading to dark, then off to the main menu
};

}  // namespace pasture
