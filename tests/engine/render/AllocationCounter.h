#pragma once
// Counts the C++ heap allocations (operator new) made while a counter is alive on this thread: what the
// engine's containers do. The GL driver's own C allocations are not counted; they are its business.
#include <cstddef>

namespace engine::test {

class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    std::size_t count() const;

private:
    std::size_t m_start;
};

} // namespace engine::test
