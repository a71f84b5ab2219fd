/*
 * Checks a copy-on-write string: its storage, its editing, searching and comparing, and its
 * reading from streams. Several strings may refer to one block until one of them is changed, so
 * many tests ask which block is in use as well as what the text is. Replacing and searching are
 * run beside std::string, which supplies the expected results. The pool test reads a global
 * allocator, so it compares counts with those at its start.
 */
#include <zurtl/core/text/zustring.h>

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

using com::zustring;

TEST(ZuString, EmptyStringsShareTheStaticBlock) {
    const zustring a;
    const zustring b("");
    zustring c("x");
    // Clearing must give up the block that held "x" and go back to the static one, hence the
    // capacity of 0.
    c.clear();
    for (const zustring* s : {&a, &b, static_cast<const zustring*>(&c)}) {
        EXPECT_TRUE(s->shares_block_with(EMPTY_STRING));
        EXPECT_STREQ(s->c_str(), "");
        EXPECT_EQ(s->capacity(), 0u);
    }
}

TEST(ZuString, CapacityFollowsTheDoublingRule) {
    const struct {
        // The capacities are powers of two from 8 up that also leave room for the terminator: 7
        // characters and a zero fill 8, while 8 characters need 9 places and so get 16.
        unsigned length, capacity;
    } cases[] = {{1, 8}, {7, 8}, {8, 16}, {15, 16}, {16, 32}, {31, 32}, {32, 64}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const zustring s(std::string(c.length, 'a').c_str());
        EXPECT_EQ(s.capacity(), c.capacity);
    }
}

TEST(ZuString, ShortTextsUseThePoolAndThePoolEmptiesItself) {
    auto& allocator = zustring::repository::m_alloc;
    // Strings that live outside this test may already hold pooled blocks, so later counts are
    // taken relative to this one.
    const std::size_t before = allocator.pooled_blocks();
    {
        const zustring fifteen("123456789012345");
        EXPECT_EQ(allocator.pooled_blocks(), before + 1);
        const zustring sixteen("1234567890123456");
        EXPECT_EQ(allocator.pooled_blocks(), before + 1); // from the heap
    }
    EXPECT_EQ(allocator.pooled_blocks(), before);
    // A block held elsewhere would keep its chunk in use, so the pool can be expected to have no
    // chunks only if it began without blocks.
    if (before == 0) { EXPECT_EQ(allocator.pool_chunks(), 0u); }
}

TEST(ZuString, CopiesShareUntilOneChanges) {
    const zustring original("shared text");
    zustring copy = original;
    EXPECT_TRUE(copy.shares_block_with(original));
    EXPECT_EQ(original.use_count(), 2);
    // The non-const index operator has to detach the copy before handing out a reference, or the
    // write would show in the original too.
    copy[0] = 'S';
    EXPECT_FALSE(copy.shares_block_with(original));
    EXPECT_EQ(original, "shared text");
    EXPECT_EQ(copy, "Shared text");
    zustring appended = original;
    appended += "!";
    EXPECT_EQ(original, "shared text");
    EXPECT_EQ(appended, "shared text!");
}

TEST(ZuString, SelfAssignmentAndWholeReplacementShare) {
    zustring a("abc");
    const zustring& alias = a;
    a = alias;
    EXPECT_EQ(a, "abc");
    const zustring b("defgh");
    // Replacing the whole text by the whole of another string takes over that string's block
    // instead of copying characters.
    a.replace(0, zustring::npos, b, 0, zustring::npos);
    EXPECT_TRUE(a.shares_block_with(b));
}

TEST(ZuString, ReplaceMatchesTheStandardString) {
    // The edges covered are a position equal to the length, which appends, a count of 99 that is
    // cut to what is there, an empty replacement, an empty target, and growth from 3 to 21
    // characters, which raises the capacity from 8 to 32.
    const struct {
        const char* text;
        unsigned position, count;
        const char* with;
    } cases[] = {
        {"hello world", 6, 5, "there"}, {"hello", 5, 0, " world"}, {"hello", 0, 99, "bye"},
        {"abcdef", 2, 2, ""},           {"", 0, 0, "new"},         {"abc", 1, 0, "XYZXYZXYZXYZXYZXYZ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        zustring ours(c.text);
        std::string theirs(c.text);
        ours.replace(c.position, c.count, c.with, static_cast<unsigned>(std::strlen(c.with)));
        theirs.replace(c.position, c.count, c.with);
        EXPECT_EQ(std::string(ours.c_str()), theirs);
    }
}

TEST(ZuString, ReplacementFromItsOwnTextGivesTheRightText) {
    zustring s("abcdefgh");
    // Eight characters have a capacity of 16, so the ten of the result fit in the same block. The
    // tail moves from offset 2 to 4, and reading offset 4 only after that would give "cdef"
    // instead of "efgh".
    s.replace(0, 2, s.data() + 4, 4); // the source moves when the tail does
    EXPECT_EQ(s, "efghcdefgh");
    zustring t("abcdefgh");
    t.append(t, 0, zustring::npos);
    EXPECT_EQ(t, "abcdefghabcdefgh");
    zustring u("abcdef");
    // Here the result does not fit: six characters have a capacity of 8 and eight need 16. The
    // source "cde" must still be readable while the text changes blocks.
    u.replace(1, 1, u, 2, 3);
    EXPECT_EQ(u, "acdecdef");
}

TEST(ZuString, PositionsAndLengthsAreChecked) {
    zustring s("abc");
    // A position equal to the length is valid and appends; one beyond it throws and leaves the
    // text as it was.
    EXPECT_NO_THROW(s.replace(3, 0, "d", 1));
    EXPECT_EQ(s, "abcd");
    EXPECT_THROW(s.replace(5, 0, "e", 1), std::out_of_range);
    EXPECT_THROW(static_cast<void>(s.substr(9)), std::out_of_range);
    EXPECT_THROW(static_cast<void>(s.compare(9, zustring::npos, s)), std::out_of_range);
    EXPECT_EQ(s, "abcd");

    zustring big;
    EXPECT_NO_THROW(big.resize(zustring::kMaxLength, 'x'));
    EXPECT_EQ(big.length(), zustring::kMaxLength);
    // The length check has to come before any change, since the string must keep its full length
    // after the throw.
    EXPECT_THROW(big += "y", std::length_error);
    EXPECT_EQ(big.length(), zustring::kMaxLength);
}

TEST(ZuString, ComparesBytewiseWithShorterFirst) {
    EXPECT_LT(zustring("abc").compare(zustring("abd")), 0);
    EXPECT_LT(zustring("ab").compare(zustring("abc")), 0);
    EXPECT_GT(zustring("\xff").compare(zustring("a")), 0); // unsigned bytes
    // The second argument is the position in this string where comparing starts, so "bc" is
    // matched against the rest after 'a'.
    EXPECT_EQ(zustring("abc").compare("bc", 1), 0);
    EXPECT_TRUE(zustring("ab") < zustring("abc"));
    EXPECT_FALSE(zustring("abc") == "ab");
    EXPECT_TRUE(zustring("abc") == "abc");
}

TEST(ZuString, SearchesMatchTheStandardString) {
    const std::string text = "one two one two";
    const zustring ours(text.c_str());
    // The text has 15 characters, so the cases include an empty needle at the very end, a start of
    // 20 beyond it, and a start on the last character, 14.
    const struct {
        const char* needle;
        unsigned position;
    } cases[] = {
        {"two", 0}, {"two", 5}, {"one", 20}, {"", 3}, {"", 15}, {"xyz", 0}, {"o", 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.needle);
        // The two npos values differ in width, so "not found" is translated instead of compared
        // directly.
        auto expect = [](std::size_t p) { return p == std::string::npos ? zustring::npos : unsigned(p); };
        EXPECT_EQ(ours.find(c.needle, c.position), expect(text.find(c.needle, c.position)));
        EXPECT_EQ(ours.rfind(c.needle, c.position), expect(text.rfind(c.needle, c.position)));
        EXPECT_EQ(ours.find_first_of(c.needle, c.position), expect(text.find_first_of(c.needle, c.position)));
        EXPECT_EQ(ours.find_last_of(c.needle, c.position), expect(text.find_last_of(c.needle, c.position)));
        EXPECT_EQ(ours.find_first_not_of(c.needle, c.position), expect(text.find_first_not_of(c.needle, c.position)));
        EXPECT_EQ(ours.find_last_not_of(c.needle, c.position), expect(text.find_last_not_of(c.needle, c.position)));
    }
    EXPECT_EQ(zustring().rfind('a'), zustring::npos);
    EXPECT_EQ(ours.find('t', 100), zustring::npos);
}

TEST(ZuString, FormatsAtMost1023Characters) {
    const std::string longText(2000, 'z');
    EXPECT_EQ(com::fmt("%s", longText.c_str()).length(), 1023u);
    EXPECT_EQ(com::fmt("%d-%s", 7, "x"), "7-x");
}

TEST(ZuString, RangesKeepZeroBytes) {
    const char bytes[] = {'a', '\0', 'b'};
    // The length comes from the distance between the pointers, so the zero byte counts as a
    // character and does not end the text.
    const zustring s(bytes, bytes + 3);
    EXPECT_EQ(s.length(), 3u);
    EXPECT_EQ(s[2], 'b');
}

TEST(ZuString, ReadsWordsAndLines) {
    std::istringstream words("  alpha beta");
    zustring word;
    words >> word;
    EXPECT_EQ(word, "alpha");
    // A width of 3 gives two characters, as when a stream reads into a char array and keeps one
    // place for the terminator; std::string would take three.
    words.width(3);
    words >> word;
    EXPECT_EQ(word, "be");

    std::istringstream lines("   first line\nsecond");
    zustring line;
    // Unlike std::getline, this one drops the blanks before the text.
    com::getline(lines, line, '\n');
    EXPECT_EQ(line, "first line");
    EXPECT_FALSE(lines.eof());
    com::getline(lines, line, '\n');
    // The last line has no delimiter, so reading it reaches the end of the stream without failing.
    // Only the next call, which finds nothing to read, sets the fail state.
    EXPECT_EQ(line, "second");
    EXPECT_TRUE(lines.eof());
    EXPECT_FALSE(lines.fail());
    com::getline(lines, line, '\n');
    EXPECT_TRUE(lines.fail());
}

TEST(ZuString, ReadsAWholeStream) {
    std::istringstream stream("all\nof it");
    // The braces matter: with parentheses this line would declare a function. Stream buffer
    // iterators do not skip white space, so the newline is kept.
    const zustring s{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    EXPECT_EQ(s, "all\nof it");
}
