/*
 * Exercises a file whose content is a string in memory: reads and seeks move a position that stays
 * within the text, writes go to the end, and misuse raises the file exceptions. Reading and
 * writing need the file open, while the text outlives a close.
 */
#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/string_file.h>

#include <gtest/gtest.h>

TEST(StringFile, ReadsByteByByteToTheEnd) {
    ZuStringFile file("abc");
    for (const char expected : {'a', 'b', 'c'}) {
        char c = 0;
        EXPECT_EQ(file.Read(&c, 1, 1), 1u);
        EXPECT_EQ(c, expected);
    }
    // The end shows right after the last byte, without a failed read first.
    EXPECT_TRUE(file.IsEof());
    char c = 0;
    EXPECT_THROW(file.Read(&c, 1, 1), endOfFile);

    ZuStringFile whole("abc");
    com::zustring token;
    whole.Read(token, nullptr);
    EXPECT_EQ(token, "abc");
}

TEST(StringFile, AReadPastTheEndTakesNothing) {
    ZuStringFile file("abc");
    char four[4] = {};
    EXPECT_THROW(file.Read(four, 1, 4), endOfFile);
    EXPECT_EQ(file.Tell(), 0u);
    // A product that does not fit 32 bits is no small read.
    EXPECT_THROW(file.Read(four, 0x10000, 0x10001), endOfFile);
    EXPECT_EQ(file.Tell(), 0u);
}

TEST(StringFile, BlocksOfCountOneGetCarriageReturns) {
    ZuStringFile block;
    // The result counts the 2 bytes given, not the 3 stored.
    EXPECT_EQ(block.Write("a\n", 2, 1), 2u);
    EXPECT_EQ(block.GetText(), "a\r\n");
    ZuStringFile items;
    EXPECT_EQ(items.Write("a\n", 1, 2), 2u);
    EXPECT_EQ(items.GetText(), "a\n");
    ZuStringFile text;
    text.Write("no terminator");
    EXPECT_EQ(text.GetText(), "no terminator");
}

TEST(StringFile, WritingAppendsWhereverThePositionIs) {
    ZuStringFile file("abc");
    char two[2];
    file.Read(two, 1, 2);
    file.Write("x", 1, 1);
    EXPECT_EQ(file.GetText(), "abcx");
    // The position was 2 and moves on by the one byte written, although that byte went to index 3.
    EXPECT_EQ(file.Tell(), 3u);
}

TEST(StringFile, SeeksStayInsideTheText) {
    ZuStringFile file("abc");
    EXPECT_EQ(file.Seek(-1, ZuFile::kFromEnd), 2u);
    char c = 0;
    file.Read(&c, 1, 1);
    EXPECT_EQ(c, 'c');
    // 3, just past the last character, is the furthest position allowed.
    EXPECT_EQ(file.Seek(3, ZuFile::kFromBegin), 3u);
    EXPECT_THROW(file.Seek(1, ZuFile::kFromEnd), badSeek);
    EXPECT_THROW(file.Seek(-4, ZuFile::kFromEnd), badSeek);
    EXPECT_THROW(file.Seek(0, static_cast<ZuFile::OriginTypes>(3)), badSeek);
}

TEST(StringFile, ClosingKeepsTheText) {
    ZuStringFile file("kept");
    file.Close();
    EXPECT_EQ(file.GetText(), "kept");
    EXPECT_EQ(file.FileSize(), 0u);
    char c = 0;
    EXPECT_THROW(file.Read(&c, 1, 1), readError);
    EXPECT_THROW(file.Write("x", 1, 1), writeError);
    file.Open("again");
    EXPECT_EQ(file.FileSize(), 5u);
}
