// Counts heap allocations in the benchmark binary, so that a benchmark can
// report how many its steady-state loop makes (the goal is usually none).
#pragma once

#include <cstdint>

namespace pasture::bench {

/// Allocations made through operator new since the program started.
std::uint64_t AllocationCount();

}  // namespace pasture::bench
