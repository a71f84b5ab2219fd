/*
 * Deals several full rounds from a shuffler and checks that each round is a permutation and that
 * the order varies between rounds.
 */
#include <zurtl/core/time/shuffler.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

TEST(CShuffler, EveryRunDealsEachValueOnce) {
    std::srand(5);
    helpers::CShuffler shuffler(5);
    std::vector<std::vector<unsigned>> runs;
    for (int run = 0; run < 20; ++run) {
        std::vector<unsigned> dealt;
        for (int i = 0; i < 5; ++i) dealt.push_back(shuffler.Get());
        // Stored before the sort, so that runs keeps the order dealt for the comparison below.
        runs.push_back(dealt);
        std::sort(dealt.begin(), dealt.end());
        EXPECT_EQ(dealt, (std::vector<unsigned>{0, 1, 2, 3, 4})) << "run " << run;
    }
    // Shuffled, not merely counted out.
    EXPECT_NE(std::count(runs.begin(), runs.end(), runs.front()), 20);

    // With no values to deal, Get still returns 0, both for a new shuffler and after Create(0).
    helpers::CShuffler empty;
    EXPECT_EQ(empty.Get(), 0u);
    shuffler.Create(0);
    EXPECT_EQ(shuffler.Get(), 0u);
}

} // namespace
