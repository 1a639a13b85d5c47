// The six kinds of screen fade. The fade controller has one operation per
// kind; the names say what the cover does (In: uncovers, Out: covers, and
// the half-cover steps behind menus).
#pragma once

#include <cstdint>

namespace pasture {

enum class FadeType : std::int32_t {
  In = 0,
  Out = 1,
  HalfToZero = 2,
  ZeroToHalf = 3,
  HalfToOne = 4,
  OneToHalf = 5,
};

}  // namespace pasture
