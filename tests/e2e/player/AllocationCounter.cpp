/*
 * Replaces the global operator new and delete with versions built on malloc and free, so that
 * allocations made through them can be counted. The forms of new defined here go through two
 * helpers, which add one to a shared counter while a shared flag is up. Counter and flag serve the
 * whole process: allocations on other threads count too, and a second start discards the running
 * total.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> g_counting{false};
std::atomic<std::size_t> g_allocations{0};

void* Allocate(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    // A size of 0 becomes 1, since malloc(0) may return null and the throwing forms would take
    // that for exhausted memory.
    return std::malloc(size ? size : 1);
}
void* AllocateAligned(std::size_t size, std::align_val_t align) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    const auto a = static_cast<std::size_t>(align);
    // For 40 bytes aligned to 32: (40 + 31) / 32 * 32 = 64.
    return std::aligned_alloc(a,
                              (size + a - 1) / a * a); // a whole number of alignments, as aligned_alloc wants
}
} // namespace

// Never inlined: GCC, seeing a free() inlined next to the matching operator new, reports a mismatch that is
// not there.
[[gnu::noinline]] void* operator new(std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t align) {
    if (void* p = AllocateAligned(size, align)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size, std::align_val_t align) {
    if (void* p = AllocateAligned(size, align)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
// Memory from aligned_alloc goes back through plain free, so the alignment is not needed here.
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace ORVANTE::Kestmoor::testing {

void StartCountingAllocations() {
    // Zeroed before the flag goes up; the other way round, the reset could wipe out allocations
    // already counted.
    g_allocations.store(0);
    g_counting.store(true);
}

std::size_t StopCountingAllocations() {
    g_counting.store(false);
    return g_allocations.load();
}

} // namespace ORVANTE::Kestmoor::testing
