// Counts heap allocations in the bench binary: it replaces the global operator
// new, so that a benchmark can report how many allocations an operation makes.
#pragma once

#include <cstdint>

namespace pasture::bench {

/// Calls to any form of operator new since the program started. Thread-safe.
std::uint64_t AllocationCount();

}  // namespace pasture::bench
