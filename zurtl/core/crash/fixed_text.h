#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace com::crash_text {

/// Builds text in a fixed buffer without the heap or locks, so crash handlers may use it; what does not fit is cut
/// off and the text stays terminated.
class FixedText {
public:
    FixedText(char* buffer, std::size_t capacity) : buffer_(buffer), capacity_(capacity) { Clear(); }

    void Clear() {
        length_ = 0;
        if (capacity_ != 0) buffer_[0] = '\0';
    }
    /// False when the text had to be cut.
    bool Append(const char* text) { return Append(text, std::strlen(text)); }
    bool Append(const char* text, std::size_t length) {
        if (capacity_ == 0) return false;
        const std::size_t room = capacity_ - 1 - length_;
        const std::size_t kept = length < room ? length : room;
        std::memcpy(buffer_ + length_, text, kept);
        length_ += kept;
        buffer_[length_] = '\0';
        return kept == length;
    }
    /// Upper-case hexadecimal, at least `digits` wide with leading zeros.
    void AppendHex(std::uint64_t value, int digits) { AppendNumber(value, 16, digits); }
    /// Decimal, at least `digits` wide with leading zeros.
    void AppendDecimal(std::uint64_t value, int digits) { AppendNumber(value, 10, digits); }

    [[nodiscard]] const char* c_str() const { return buffer_; }
    [[nodiscard]] std::size_t size() const { return length_; }

private:
    void AppendNumber(std::uint64_t value, int base, int digits) {
        char number[24];
        const auto written = std::to_chars(number, number + sizeof number, value, base).ptr;
        const auto length = static_cast<int>(written - number);
        for (int i = length; i < digits; ++i) Append("0", 1);
        for (char* c = number; c < written; ++c)
            if (*c >= 'a' && *c <= 'f') *c = static_cast<char>(*c - 'a' + 'A');
        Append(number, static_cast<std::size_t>(length));
    }

    char* buffer_;
    std::size_t capacity_;
    std::size_t length_ = 0;
};

} // namespace com::crash_text
