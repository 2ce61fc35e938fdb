#include "embedding/ParallelRanges.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// How often each index was worked on by one run over `count` indices.
std::vector<int> visits(int count)
{
    std::vector<std::atomic<int>> seen(size_t(std::max(count, 0)));
    ParallelRanges::run(count, [&](int begin, int end) {
        for (int index = begin; index < end; ++index)
            seen[size_t(index)].fetch_add(1);
    });
    std::vector<int> result;
    for (const auto& times : seen)
        result.push_back(times.load());
    return result;
}

TEST(ParallelRangesTest, WorksOnEveryIndexOnce)
{
    for (int count : {0, 1, 2, 7, 64, 1001}) {
        SCOPED_TRACE(count);
        // Again and again, as an encoder's layers call it, so that calls meet threads still busy with the last.
        for (int round = 0; round < 50; ++round)
            EXPECT_EQ(visits(count), std::vector<int>(size_t(count), 1));
    }
}

TEST(ParallelRangesTest, CallersAtOnceAndCallsWithinACallEachGetEveryIndex)
{
    std::atomic<int> wrong {0};
    auto caller = [&] {
        for (int round = 0; round < 50; ++round) {
            std::atomic<int> inner {0};
            ParallelRanges::run(8, [&](int begin, int end) {
                for (int index = begin; index < end; ++index) {
                    const std::vector<int> nested = visits(33);
                    if (nested != std::vector<int>(33, 1))
                        ++wrong;
                    ++inner;
                }
            });
            if (inner != 8)
                ++wrong;
        }
    };
    std::thread other(caller);
    caller();
    other.join();
    EXPECT_EQ(wrong, 0);
}

}  // namespace
