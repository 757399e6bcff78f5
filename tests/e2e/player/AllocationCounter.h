#pragma once
// Counts calls of the global operator new while counting is on. The replacement lives in this test binary
// only; outside the measured stretch it allocates as usual without counting.
#include <cstddef>

namespace ORVANTE::Kestmoor::testing {

void StartCountingAllocations();
// Stops counting and returns how many allocations happened since the start.
std::size_t StopCountingAllocations();

} // namespace ORVANTE::Kestmoor::testing
