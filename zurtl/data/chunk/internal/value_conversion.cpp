/*
 * Converts a stored variant value to a requested type: each converter but the byte one switches on
 * the type the variant holds, then casts a number or parses a text. The byte conversion goes
 * through the 32-bit one, and text bound for a float is read as a double and narrowed here, by the
 * same function the text writer uses to check that a float reads back.
 */
#include <zurtl/data/chunk/internal/value_conversion.h>

#include <zurtl/core/numeric_cast.h>
#include <zurtl/core/text/number_text.h>

#include <limits>

namespace rtl::chunk_detail {

float NarrowToFloat(double value) {
    // Half a unit beyond the largest float: what lies below rounds to the largest, as a conversion would.
    constexpr double kOverflow = 0x1.ffffffp+127;
    // The bound itself counts as overflow, since a tie there rounds to even, away from the largest
    // float. NaN fails both comparisons and reaches the cast.
    if (value >= kOverflow) return std::numeric_limits<float>::infinity();
    if (value <= -kOverflow) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// Keeps the low eight bits of the 32-bit result, so an integer 300 gives 44 and -1 gives 255.
unsigned char ToByte(const ZuVariant& value) { return static_cast<unsigned char>(ToInt32(value)); }

std::int32_t ToInt32(const ZuVariant& value) {
    switch (value.GetType()) {
        case ZuChunkItemType::kByte:
            return value.GetByte();
        case ZuChunkItemType::kInt32:
            return value.GetInt32();
        case ZuChunkItemType::kInt64:
            // Keeps the low 32 bits: 4294967297 becomes 1.
            return static_cast<std::int32_t>(value.GetInt64());
        case ZuChunkItemType::kFloat:
            // A plain cast of a float outside the integer's range, or of NaN, would be undefined.
            return ClampedCast<std::int32_t>(value.GetFloat());
        case ZuChunkItemType::kString:
            return stoi(value.GetString());
    }
    return 0;
}

std::int64_t ToInt64(const ZuVariant& value) {
    switch (value.GetType()) {
        case ZuChunkItemType::kByte:
            return value.GetByte();
        case ZuChunkItemType::kInt32:
            return value.GetInt32();
        case ZuChunkItemType::kInt64:
            return value.GetInt64();
        case ZuChunkItemType::kFloat:
            return ClampedCast<std::int64_t>(value.GetFloat());
        case ZuChunkItemType::kString:
            return stoi64(value.GetString());
    }
    return 0;
}

float ToFloat(const ZuVariant& value) {
    switch (value.GetType()) {
        case ZuChunkItemType::kByte:
            return value.GetByte();
        case ZuChunkItemType::kInt32:
            // A float has 24 significant bits, so larger integers may round: 16777217 becomes
            // 16777216.
            return static_cast<float>(value.GetInt32());
        case ZuChunkItemType::kInt64:
            return static_cast<float>(value.GetInt64());
        case ZuChunkItemType::kFloat:
            return value.GetFloat();
        case ZuChunkItemType::kString:
            return NarrowToFloat(stod(value.GetString()));
    }
    return 0;
}

com::zustring ToText(const ZuVariant& value) {
    switch (value.GetType()) {
        case ZuChunkItemType::kByte:
            return itos(value.GetByte());
        case ZuChunkItemType::kInt32:
            return itos(value.GetInt32());
        case ZuChunkItemType::kInt64:
            return i64tos(value.GetInt64());
        case ZuChunkItemType::kFloat:
            return ftos(value.GetFloat());
        case ZuChunkItemType::kString:
            return value.GetString();
    }
    // Reached only when the type is none of the five above; the result is then an empty text,
    // where the numeric converters give 0.
    return {};
}

} // namespace rtl::chunk_detail
