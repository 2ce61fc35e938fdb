#pragma once

#include <functional>

// Splits the indices 0..count-1 into contiguous ranges and works on them at once on a pool of one
// thread per core (the calling thread among them). Returns when all are done. The pool's threads are
// kept: a run of many short calls, as an encoder's layers make, finds them awake, and they sleep once
// no call has come for a short while. A call that finds the pool at work (for another caller, or for
// itself further up the stack) works through all its indices on the calling thread.
namespace ParallelRanges {

void run(int count, const std::function<void(int begin, int end)>& work);

// The cores this process may run on (its affinity, which a container or taskset may narrow).
int usableCores();

}  // namespace ParallelRanges
