// Global operator new/delete for the bench binary, counting every allocation.
#include "bench/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace pasture::bench {
namespace {

// Constant-initialised, so allocations made by static constructors before main are counted too.
std::atomic<std::uint64_t> g_allocations{0};

void* Allocate(std::size_t size) {
  // Relaxed order is enough: the count guards no other memory. Requests are counted before they
  // are tried, so failed ones are included.
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc may answer a size of 0 with null, which OrThrow would take for a failure.
  return std::malloc(size == 0 ? 1 : size);
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  const auto align = static_cast<std::size_t>(alignment);
  // aligned_alloc wants a whole number of alignments.
  const std::size_t rounded = (size + align - 1) / align * align;
  // 20 bytes at alignment 16 become 32. Size 0 rounds to 0, so one whole alignment is asked for
  // instead.
  return std::aligned_alloc(align, rounded == 0 ? align : rounded);
}

// Only the throwing forms pass through here; the nothrow forms hand the null to their caller.
void* OrThrow(void* p) {
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace

// A running total that is never reset: take the difference of two readings to measure an
// operation.
std::uint64_t AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }

}  // namespace pasture::bench

using pasture::bench::Allocate;
using pasture::bench::AllocateAligned;
using pasture::bench::OrThrow;

void* operator new(std::size_t size) { return OrThrow(Allocate(size)); }
// An array counts as one allocation, however many elements it has.
void* operator new[](std::size_t size) { return OrThrow(Allocate(size)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return OrThrow(AllocateAligned(size, a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return OrThrow(AllocateAligned(size, a)); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, a);
}

// Memory from malloc and from aligned_alloc both goes back through free, so every form of delete
// can ignore size and alignment. The forms must stay replaced together with operator new, or a
// block could reach a deallocator that does not match it.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
