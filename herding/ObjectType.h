// The kinds of walking actor; decides who may push whom. Stored in scene data
// as numbers, so never renumber.
#pragma once

#include <cstdint>

namespace pasture {

enum class ObjectType : std::int32_t {
  Shephard = 0,
  Dog = 1,
  Enemy = 2,
  Sheep = 3,
};

}  // namespace pasture
