// A pair of bounds that dog and flock settings use as random ranges and
// distance bands; both bounds count as inside.
#pragma once

namespace pasture {

class FloatMinMax {
 public:
  float min = 0.0f;
  float max = 0.0f;

  FloatMinMax() = default;
  FloatMinMax(float _min, float _max) : min(_min), max(_max) {}

  bool IsRanged(float _value) const { return min <= _value && _value <= max; }
  bool IsOverMax(float _value) const { return max < _value; }
  bool IsLesserMin(float _value) const { return _value < min; }

  // Lets the scene loader read and write the bounds by name.
  template <class V>
  void Fields(V& _visitor) {
    _visitor("min", min);
    _visitor("max", max);
  }
};

}  // namespace pasture
