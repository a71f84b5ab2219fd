/*
 * Tests the case tables and the comparisons that ignore case. Only the ASCII letters are folded;
 * other bytes, UTF-8 ones included, pass unchanged, so the results do not depend on a locale.
 */
#include <zurtl/core/text/case_compare.h>
#include <zurtl/core/text/case_tables.h>

#include <gtest/gtest.h>

#include <cctype>

TEST(CaseTables, FoldAsciiLettersOnlyAsTheCLocaleDoes) {
    for (int c = 0; c <= 255; ++c) {
        SCOPED_TRACE(c);
        // The index must be unsigned: where char is signed, bytes from 128 up would be negative.
        const auto byte = static_cast<unsigned char>(c);
        const bool upper = c >= 'A' && c <= 'Z';
        const bool lower = c >= 'a' && c <= 'z';
        EXPECT_EQ(com::fast_tolower[byte], upper ? std::tolower(c) : c);
        EXPECT_EQ(com::fast_toupper[byte], lower ? std::toupper(c) : c);
    }
    EXPECT_EQ(com::fast_tolower('A'), 'a');
    EXPECT_EQ(com::fast_tolower('1'), '1');
    EXPECT_EQ(com::fast_tolower(static_cast<char>(0xC3)), static_cast<char>(0xC3)); // a UTF-8 lead byte
}

TEST(CaseCompare, StricmpOrdersFoldedBytes) {
    // The results are exactly -1, 0 or 1, not just a sign. A text that is the start of another
    // sorts before it. Folding goes to lower case; with upper case '_' (95) would sort after 'A'
    // (65).
    const struct {
        const char *a, *b;
        int expected;
    } cases[] = {
        {"Console", "cONSOLE", 0},
        {"abc", "abd", -1},
        {"ABD", "abc", 1},
        {"ab", "abc", -1},
        {"abc", "AB", 1},
        {"", "", 0},
        {"_", "a", -1},               // '_' (95) sorts before 'a' (97)
        {"\xC3\x84", "\xC3\xA4", -1}, // non-ASCII bytes are not folded
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(com::stricmp(c.a, c.b), c.expected);
        EXPECT_EQ(com::stricmp(com::zustring(c.a), com::zustring(c.b)), c.expected);
    }
}

// Zero means equal, so the result used as a condition is true for names that differ.
TEST(CaseCompare, IequalsIsZeroForEqualNames) {
    EXPECT_EQ(com::iequals("rtl_FlushCaches", "RTL_flushcaches"), 0);
    EXPECT_EQ(com::iequals("abc", "abd"), -1);
    EXPECT_EQ(com::iequals("abc", "abcd"), -1);
    EXPECT_EQ(com::iequals("", ""), 0);
}

TEST(CaseCompare, ToLowerCopiesAndKeepsNonAsciiBytes) {
    const com::zustring original("MiXeD \xC3\x84 Text");
    EXPECT_EQ(com::ToLower(original), "mixed \xC3\x84 text");
    EXPECT_EQ(original, "MiXeD \xC3\x84 Text");
}

TEST(CaseCompare, NameLessIgnoresCase) {
    const com::NameLess less;
    // Neither name is less than the other, which makes them the same key in an ordered container.
    EXPECT_FALSE(less("Alpha", "alpha"));
    EXPECT_FALSE(less("alpha", "Alpha"));
    EXPECT_TRUE(less("alpha", "BETA"));
}
