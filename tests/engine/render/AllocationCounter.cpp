/*
 * Replaces the program's global operator new and delete with malloc and free, tallying allocations
 * per thread while at least one counter is alive. A counter stores the running tally when it is
 * built and reports the difference, so counters can nest without resetting each other.
 */
#include "tests/engine/render/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
thread_local std::size_t t_allocations = 0;
thread_local int t_counting = 0;
} // namespace

void* operator new(std::size_t size) {
    if (t_counting) ++t_allocations;
    // malloc(0) may return null, which would read as out of memory, so a request for 0 bytes asks
    // for 1.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (t_counting) ++t_allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept {
    return operator new(size, t);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace engine::test {

AllocationCounter::AllocationCounter() : m_start(t_allocations) {
    ++t_counting;
}
AllocationCounter::~AllocationCounter() {
    --t_counting;
}
std::size_t AllocationCounter::count() const {
    return t_allocations - m_start;
}

} // namespace engine::test
