// Heap allocations made by the whole bench binary, for benchmarks that must
// show a running stage allocating little.
#pragma once

#include <cstdint>

namespace pasture::bench {

/// Calls of any global operator new or new[] since the program started.
uint64_t AllocationCount();

}  // namespace pasture::bench
