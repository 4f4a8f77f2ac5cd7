/*
 * Runs ForEachInParallel over 5000, 300 and 0 indices to check that each index is worked once,
 * that the lowest failing index decides the exception, and that an empty range calls nothing.
 */
#include "content/Parallel.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using tw::content::ForEachInParallel;

TEST(ForEachInParallel, EverySlotIsFilledOnceAndTheFirstFailureInOrderIsTheOneReported) {
    std::vector<int> seen(5000, 0);
    // Adding instead of assigning exposes an index that runs twice: slot 4 would hold 10, not 5.
    // The + 1 keeps slot 0 distinguishable from one never visited.
    ForEachInParallel(seen.size(), [&](size_t i) { seen[i] += static_cast<int>(i) + 1; });
    for (size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], static_cast<int>(i) + 1) << i;

    // Failures late and early in the order: the early one wins whichever thread meets it first.
    for (int round = 0; round < 20; ++round) {
        try {
            ForEachInParallel(300, [](size_t i) {
                if (i == 17 || i == 250 || i == 299) throw std::runtime_error(std::to_string(i));
            });
            FAIL() << "no failure came back";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "17");
        }
    }
    ForEachInParallel(0, [](size_t) { FAIL() << "work for an empty range"; });
}

} // namespace
