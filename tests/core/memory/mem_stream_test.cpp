#include <zurtl/core/memory/mem_stream.h>
#include <zurtl/files/file_exceptions.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

TEST(MemStream, GrowsWithEachWriteAndHandsTheBlockOver) {
    ZuMemStream stream(0, nullptr, 0, false, 0);
    for (char c = '0'; c <= '9'; ++c) EXPECT_EQ(stream.Write(&c, 1, 1), 1u);
    EXPECT_EQ(stream.FileSize(), 10u);
    stream.Seek(2, ZuFile::kFromBegin);
    stream.Write("AB", 1, 2); // overwrites, the size stays
    EXPECT_EQ(stream.FileSize(), 10u);

    unsigned size = 0;
    std::unique_ptr<char[]> block(static_cast<char*>(stream.DetachData(&size)));
    EXPECT_EQ(std::string(block.get(), size), "01AB456789");
    EXPECT_EQ(stream.FileSize(), 0u);
    EXPECT_EQ(stream.Tell(), 0u);
    EXPECT_EQ(stream.DetachData(&size), nullptr);
}

TEST(MemStream, ReadsACopyOrAnAdoptedBlock) {
    const char text[] = "abcdef";
    ZuMemStream copy(0, const_cast<char*>(text), 0, true, 6);
    char got[6] = {};
    EXPECT_EQ(copy.Read(got, 2, 3), 6u);
    EXPECT_EQ(std::string(got, 6), "abcdef");
    EXPECT_TRUE(copy.IsEof());

    char* adopted = new char[3]{'x', 'y', 'z'};
    ZuMemStream owner(0, adopted, 0, false, 3); // freed by the stream when it closes
    EXPECT_EQ(owner.FileSize(), 3u);
    char four[4];
    EXPECT_THROW(owner.Read(four, 1, 4), endOfFile);
    EXPECT_EQ(owner.Tell(), 0u);
    owner.Close();
    EXPECT_THROW(owner.Read(four, 1, 1), readError);
    EXPECT_THROW(owner.Write(four, 1, 1), writeError);
}

TEST(MemStream, SeeksNeverPassTheSize) {
    ZuMemStream stream(0, const_cast<char*>("12345"), 0, true, 5);
    EXPECT_EQ(stream.Seek(5, ZuFile::kFromBegin), 5u);
    EXPECT_THROW(stream.Seek(6, ZuFile::kFromBegin), badSeek);
    EXPECT_EQ(stream.Seek(-5, ZuFile::kFromEnd), 0u);
    EXPECT_THROW(stream.Seek(1, ZuFile::kFromEnd), badSeek);
    EXPECT_THROW(stream.Seek(-1, ZuFile::kFromCurrent), badSeek);
    EXPECT_THROW(stream.Seek(0, static_cast<ZuFile::OriginTypes>(7)), badSeek);
}

TEST(MemStream, ReopeningKeepsTheData) {
    ZuMemStream stream(ZuFile::kTextMode, nullptr, 16, false, 0);
    stream.Write("data");
    stream.ReOpen(0);
    EXPECT_TRUE(stream.IsBinary());
    char got[4];
    stream.Read(got, 1, 4);
    EXPECT_EQ(std::string(got, 4), "data");
    EXPECT_THROW(stream.Write("x", 0x10000, 0x10000), writeError);
}
