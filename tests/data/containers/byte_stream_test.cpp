/*
 * Checks an in-memory byte stream that appends what is written and reads it back from a separate
 * position, how it treats reads past the end, and how its block changes size and owner.
 */
#include <zurtl/data/containers/byte_stream.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

TEST(ByteStream, ReadsBackWhatWasWritten) {
    rtl::MemStream stream;
    stream.WriteText("name");
    const std::uint32_t value = 0x01020304;
    stream.Write(&value, sizeof value);
    stream.WriteText(nullptr);
    // Four letters and a zero byte, four bytes of the number, and one zero byte for the null text:
    // 5 + 4 + 1.
    EXPECT_EQ(stream.GetSize(), 10);

    com::zustring text;
    EXPECT_TRUE(stream.ReadText(text));
    EXPECT_EQ(text, "name");
    std::uint32_t got = 0;
    EXPECT_TRUE(stream.Read(&got, sizeof got));
    EXPECT_EQ(got, value);
    EXPECT_TRUE(stream.ReadText(text));
    EXPECT_EQ(text, "");
    EXPECT_EQ(stream.GetPosition(), 10);
    EXPECT_FALSE(stream.ReadText(text)); // the end
    EXPECT_EQ(text, "");
}

TEST(ByteStream, ShortReadsZeroFillAndConsumeNothing) {
    rtl::MemStream stream;
    stream.Write("abc", 3);
    char out[4] = {'x', 'x', 'x', 'x'};
    EXPECT_FALSE(stream.Read(out, 4));
    EXPECT_EQ(std::string(out, 4), std::string(4, '\0'));
    EXPECT_EQ(stream.GetPosition(), 0);
    com::zustring text;
    EXPECT_FALSE(stream.ReadText(text)); // no zero byte: the rest, unterminated
    EXPECT_EQ(text, "abc");
}

TEST(ByteStream, GrowsResizesAndHandsItsBlockOver) {
    rtl::MemStream stream;
    const std::string big(3000000, 'q');
    stream.Write(big.data(), static_cast<int>(big.size()));
    stream.Resize(3000004);
    // Bytes added by growing are zero.
    EXPECT_EQ(std::memcmp(stream.GetData() + 3000000, "\0\0\0\0", 4), 0);
    stream.Resize(2);
    int size = 0;
    // Detach passes ownership to the caller and leaves the stream empty, so a second call gives
    // null.
    std::unique_ptr<char[]> block(stream.Detach(&size));
    EXPECT_EQ(size, 2);
    EXPECT_EQ(std::string(block.get(), 2), "qq");
    EXPECT_EQ(stream.GetSize(), 0);
    EXPECT_EQ(stream.Detach(nullptr), nullptr);
}
