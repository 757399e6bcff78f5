#pragma once
// Counts the C++ heap allocations (every form of the global operator new) made on this thread while at least
// one AllocationCounter is alive, so that tests and benchmarks can check a steady-state frame allocates
// nothing. Linking this library replaces the global operator new and delete; with no counter alive they only
// forward to malloc and free, so the rest of the binary allocates as usual.
#include <cstddef>

namespace engine::test {

class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    // The allocations made on this thread since this counter was made.
    std::size_t count() const;

private:
    std::size_t m_start;
};

} // namespace engine::test
