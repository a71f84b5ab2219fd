/*
 * Checks the generator's seeding, stepping and scaling to floating point by setting or reading its
 * words and position directly. The seeding test also reseeds std::rand, because srand draws from
 * it, and so has to repeat the same draws in the same order.
 */
#include <zurtl/math/linear/random.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(FastRandom, ZeroWordsStayZero) {
    mt::fast_random_generator zero;
    for (int i = 0; i < 200; ++i) EXPECT_EQ(zero.rand(), 0u);
}

TEST(FastRandom, SeedsFromTheRuntimeGenerator) {
    std::srand(1234);
    const unsigned a = std::rand(), b = std::rand(), c = std::rand();
    mt::fast_random_generator g;
    g.srand(1234);
    EXPECT_EQ(g.position, 0u);
    EXPECT_EQ(g.words[0], 0x6E9B2271u ^ a ^ (b << 11) ^ (c << 22));
    // The step moves position from 0 to 1 and then xors the word there with the one three places
    // on.
    const unsigned expected = g.words[1] ^ g.words[4];
    EXPECT_EQ(g.rand(), expected);
    EXPECT_EQ(g.last(), expected);

    mt::fast_random_generator h;
    h.srand(1234);
    h.rand();
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(g.rand(), h.rand());

    // Stirring without a seed keeps the old words in the mix.
    mt::fast_random_generator stirred = h;
    std::srand(99);
    const unsigned x = std::rand(), y = std::rand(), z = std::rand();
    std::srand(99);
    stirred.srand();
    EXPECT_EQ(stirred.words[0], h.words[0] ^ x ^ (y << 11) ^ (z << 22));
    EXPECT_EQ(stirred.position, 0u);
}

TEST(FastRandom, ScalesWordsIntoTheUnitInterval) {
    // Floats just below 2^32 lie 256 apart. 4294967167 is 2^32 - 129 and rounds down to 2^32 -
    // 256, giving 0.99999994; 4294967168 is the midpoint and goes to the even neighbour, 2^32,
    // giving 1.
    const struct {
        unsigned word;
        float f;
        double d;
    } cases[] = {
        {0, 0.0f, 0.0},
        {0x80000000u, 0.5f, 0.5},
        {4294967167u, 0.99999994f, 4294967167.0 / 4294967296.0},
        {4294967168u, 1.0f, 4294967168.0 / 4294967296.0}, // rounds up in single precision
        {0xFFFFFFFFu, 1.0f, 4294967295.0 / 4294967296.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        mt::fast_random_generator g;
        g.position = 5;
        g.words[5] = c.word;
        EXPECT_EQ(g.flast(), c.f);
        EXPECT_EQ(g.dlast(), c.d);
        // A double holds all 32 bits exactly, so this form stays below 1 where the float form
        // reaches it.
        EXPECT_LT(g.dlast(), 1.0);
        g.position = 4; // the next word is words[5] ^ words[8], and words[8] is 0
        EXPECT_EQ(g.frand(), c.f);
        g.position = 4;
        g.words[5] = c.word;
        EXPECT_EQ(g.drand(), c.d);
    }
}

TEST(FastRandom, TheProcessGeneratorIsSeededAtLoad) {
    unsigned nonZero = 0;
    for (unsigned word : mt::g_Rnd.words) nonZero += word != 0;
    EXPECT_GT(nonZero, 32u);
}

} // namespace
