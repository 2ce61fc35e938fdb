#pragma once

#include <functional>

// Splits the indices 0..count-1 into contiguous ranges and works on them at once, one range per
// core, on a pool of its own whose idle threads sleep rather than spin. Returns when all are done.
namespace ParallelRanges {

void run(int count, const std::function<void(int begin, int end)>& work);

// The cores this process may run on (its affinity, which a container or taskset may narrow).
int usableCores();

}  // namespace ParallelRanges
