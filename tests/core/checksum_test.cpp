/*
 * Compares the library's checksum with a plain byte-by-byte version, in one pass and continued,
 * and pins the results for empty and null input.
 */
#include <zurtl/core/checksum.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The checksum's definition, one byte at a time.
std::uint32_t Adler32ByDefinition(const std::vector<unsigned char>& bytes) {
    // The largest prime below 65536: both sums stay under 16 bits, so the shift below packs them
    // without overlap.
    constexpr std::uint32_t kModulus = 65521;
    std::uint32_t a = 1, b = 0;
    for (const unsigned char byte : bytes) {
        a = (a + byte) % kModulus;
        b = (b + a) % kModulus;
    }
    return (b << 16) | a;
}

} // namespace

TEST(Checksum, IsAdler32ContinuedFromTheSeed) {
    std::vector<unsigned char> bytes(20000);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 7 + 255);
    const auto length = static_cast<std::uint32_t>(bytes.size());

    EXPECT_EQ(rtl::CalculateCRC(1, bytes.data(), length), Adler32ByDefinition(bytes));
    // The result for the first 6000 bytes seeds the rest and must give the one-pass value.
    const std::uint32_t first = rtl::CalculateCRC(1, bytes.data(), 6000);
    EXPECT_EQ(rtl::CalculateCRC(first, bytes.data() + 6000, length - 6000), Adler32ByDefinition(bytes));

    const unsigned char wikipedia[] = {'W', 'i', 'k', 'i', 'p', 'e', 'd', 'i', 'a'};
    EXPECT_EQ(rtl::CalculateCRC(1, wikipedia, sizeof wikipedia), 0x11E60398u);
}

TEST(Checksum, NullDataAndEmptyBlocks) {
    const unsigned char byte = 1;
    EXPECT_EQ(rtl::CalculateCRC(1, &byte, 0), 1u);
    EXPECT_EQ(rtl::CalculateCRC(0x12345678, &byte, 0), 0x12345678u);
    // Null data ignores seed and length and gives 1; an empty block returns its seed.
    EXPECT_EQ(rtl::CalculateCRC(0x12345678, nullptr, 10), 1u);
}
