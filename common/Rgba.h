// A colour of four floats in 0 to 1.
#pragma once

namespace pasture {

struct Rgba {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  friend bool operator==(const Rgba&, const Rgba&) = default;
};

}  // namespace pasture
