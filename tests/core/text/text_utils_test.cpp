#include <zurtl/core/memory/allocator.h>
#include <zurtl/core/text/text_utils.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

TEST(TextUtils, StrcpyCutsZeroFillsAndTerminates) {
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    com::strcpy(buffer, 0, "abc");
    EXPECT_EQ(buffer[0], 'x');
    com::strcpy(buffer, 1, "abc");
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], 'x');
    com::strcpy(buffer, sizeof buffer, "ab");
    EXPECT_EQ(std::string(buffer, sizeof buffer), std::string("ab\0\0\0\0\0\0", 8));
    com::strcpy(buffer, sizeof buffer, "abcdefghij");
    EXPECT_STREQ(buffer, "abcdefg");
}

TEST(TextUtils, StrcatAppendsWhatFits) {
    char buffer[8] = "abc";
    com::strcat(buffer, sizeof buffer, "de");
    EXPECT_STREQ(buffer, "abcde");
    com::strcat(buffer, sizeof buffer, "fghij");
    EXPECT_STREQ(buffer, "abcdefg");
    com::strcat(buffer, sizeof buffer, "z"); // already full
    EXPECT_STREQ(buffer, "abcdefg");
}

TEST(TextUtils, SprintfCutsAnOverlongResult) {
    char buffer[6];
    com::sprintf(buffer, sizeof buffer, "%d-%s", 12, "three");
    EXPECT_STREQ(buffer, "12-th");
    char untouched = 'x';
    com::sprintf(&untouched, 0, "%d", 1);
    EXPECT_EQ(untouched, 'x');
}

TEST(TextUtils, VaAlternatesBetweenTwoBuffers) {
    const char* first = com::va("%d", 1);
    const char* second = com::va("%d", 2);
    EXPECT_STREQ(first, "1");
    EXPECT_STREQ(second, "2");
    const char* third = com::va("%d", 3);
    EXPECT_EQ(third, first);
    EXPECT_STREQ(first, "3");
    EXPECT_STREQ(second, "2");

    const std::string longText(2000, 'a');
    EXPECT_EQ(std::strlen(com::va("%s", longText.c_str())), 1023u);
}

namespace {

std::vector<std::string> Tokens(const char* text, bool* cursorEndsNull = nullptr) {
    std::vector<std::string> tokens;
    const char* cursor = text;
    for (;;) {
        const char* token = com::parse(&cursor);
        if (cursor == nullptr) {
            EXPECT_STREQ(token, "");
            break;
        }
        tokens.emplace_back(token);
    }
    if (cursorEndsNull) *cursorEndsNull = cursor == nullptr;
    return tokens;
}

} // namespace

TEST(TextUtils, ParseSplitsWordsQuotesAndComments) {
    using List = std::vector<std::string>;
    const struct {
        const char* text;
        List tokens;
    } cases[] = {
        {"word // comment\n\"quoted phrase\"", {"word", "quoted phrase"}},
        {"  a\tb\r\nc  ", {"a", "b", "c"}},
        {"\"\" x", {"", "x"}},
        {"\"open quote", {"open quote"}},
        {"/single", {"/single"}},
        {"// only a comment", {}},
        {"Gr\xC3\xBC\xC3\x9F"
         "e x",
         {"Gr\xC3\xBC\xC3\x9F"
          "e",
          "x"}}, // UTF-8 words stay whole
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Tokens(c.text), c.tokens);
    }
}

TEST(TextUtils, ParseLeavesTheCursorAfterEachToken) {
    const char* text = "one \"two\" three";
    const char* cursor = text;
    EXPECT_STREQ(com::parse(&cursor), "one");
    EXPECT_EQ(cursor, text + 3);
    EXPECT_STREQ(com::parse(&cursor), "two");
    EXPECT_EQ(cursor, text + 9);
    const char* none = nullptr;
    EXPECT_STREQ(com::parse(&none), "");
    EXPECT_STREQ(com::parse(nullptr), "");
}

TEST(TextUtils, ParseLimitsTokensTo127Characters) {
    const std::string fits(127, 'a');
    const std::string plain = std::string(128, 'b') + " next";
    const std::string quoted = "\"" + std::string(200, 'c') + "\" next";
    EXPECT_EQ(Tokens(fits.c_str()), std::vector<std::string>{fits});
    EXPECT_EQ(Tokens(plain.c_str()), (std::vector<std::string>{"", "next"}));
    EXPECT_EQ(Tokens(quoted.c_str()), (std::vector<std::string>{std::string(127, 'c'), "next"}));
}

TEST(TextUtils, WideConversionsKeepByteValues) {
    char16_t wide[4];
    com::FromAnsiToUnicode(wide, 4, "a\xE9zzz");
    EXPECT_EQ(wide[0], u'a');
    EXPECT_EQ(wide[1], 0xE9);
    EXPECT_EQ(wide[2], u'z');
    EXPECT_EQ(wide[3], 0);

    const char16_t source[] = {u'x', 0xFF, 0x100, 0x20AC, 0};
    char narrow[8];
    com::FromUnicodeToAnsi(narrow, sizeof narrow, source);
    EXPECT_EQ(std::string(narrow), std::string("x\xFF\xFF\xFF"));
    com::FromUnicodeToAnsi(narrow, 2, source);
    EXPECT_STREQ(narrow, "x");
}

namespace {

struct RecordingHeap : ZuDynamicAllocator {
    std::vector<std::uint32_t> sizes;
    char memory[64];
    void* Alloc(std::uint32_t size) override {
        sizes.push_back(size);
        return memory;
    }
    void Free(void*) override {}
    void* Alloc(std::uint32_t size, std::uint32_t) override { return Alloc(size); }
    void FreeTag(std::uint32_t) override {}
    void* Realloc(void*, std::uint32_t) override { return nullptr; }
};

struct RecordingFrame : ZuFrameAllocator {
    std::vector<std::uint32_t> sizes;
    char memory[64];
    void* Alloc(std::uint32_t size) override {
        sizes.push_back(size);
        return memory;
    }
    void Free(void*) override {}
    void* Alloc(std::uint32_t size, const char*) override { return Alloc(size); }
    void Pop() override {}
};

struct EmptyHeap : RecordingHeap {
    void* Alloc(std::uint32_t) override { return nullptr; }
};

} // namespace

TEST(TextUtils, StrdupTakesLengthPlusOneFromEitherAllocator) {
    RecordingHeap heap;
    char* copy = com::strdup("hello", &heap);
    EXPECT_EQ(copy, heap.memory);
    EXPECT_STREQ(copy, "hello");
    EXPECT_EQ(heap.sizes, std::vector<std::uint32_t>{6});

    RecordingFrame frame;
    copy = com::strdup("", &frame);
    EXPECT_EQ(copy, frame.memory);
    EXPECT_STREQ(copy, "");
    EXPECT_EQ(frame.sizes, std::vector<std::uint32_t>{1});

    EmptyHeap empty;
    EXPECT_EQ(com::strdup("x", &empty), nullptr);
    EXPECT_EQ(com::strdup("x", nullptr), nullptr);
    EXPECT_EQ(com::strdup(nullptr, &heap), nullptr);
}
