#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/data/chunk/chunk_item_type.h>

#include <cstdint>

/// The value of a chunk item: a number in an 8-byte field read according to the type, or a string. Copies share
/// the string. A plain value, used by one thread at a time.
///
///     ZuVariant speed(2.5f);
///     speed.GetType();                // ZuChunkItemType::kFloat
///     speed.GetFloat();               // 2.5
///
/// The getters read the field as the type asked, whatever the value's own type: convert with the type in mind.
class ZURTL_API ZuVariant {
public:
    /// The byte 0.
    // The widest member, so that all eight bytes start cleared.
    ZuVariant() : m_value{.int64 = 0}, m_type(ZuChunkItemType::kByte) {}
    explicit ZuVariant(unsigned char value) : ZuVariant() { m_value.byte = value; }
    explicit ZuVariant(std::int32_t value) : ZuVariant() {
        m_value.int32 = value;
        m_type = ZuChunkItemType::kInt32;
    }
    explicit ZuVariant(std::int64_t value) : ZuVariant() {
        m_value.int64 = value;
        m_type = ZuChunkItemType::kInt64;
    }
    explicit ZuVariant(float value) : ZuVariant() {
        m_value.real = value;
        m_type = ZuChunkItemType::kFloat;
    }
    explicit ZuVariant(const com::zustring& text) : ZuVariant() {
        m_text = text;
        m_type = ZuChunkItemType::kString;
    }

    [[nodiscard]] ZuChunkItemType GetType() const { return m_type; }
    [[nodiscard]] unsigned char GetByte() const { return m_value.byte; }
    [[nodiscard]] std::int32_t GetInt32() const { return m_value.int32; }
    [[nodiscard]] std::int64_t GetInt64() const { return m_value.int64; }
    [[nodiscard]] float GetFloat() const { return m_value.real; }
    [[nodiscard]] const com::zustring& GetString() const { return m_text; }

    /// The 8-byte value field; its first bytes hold the number of the value's type.
    union Value {
        unsigned char byte;
        std::int32_t int32;
        std::int64_t int64;
        float real;
    };

    Value m_value;
    com::zustring m_text;
    ZuChunkItemType m_type;
};
