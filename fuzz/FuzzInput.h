// What every harness shares: the input as text. Harnesses whose loaders log
// switch the echo off (a broken input is expected to log; printing each line
// would slow the fuzzer down to the terminal's speed).
#pragma once

#include "platform/files/Log.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pasture::fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace pasture::fuzz
