#include <zurtl/core/text/number_text.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>

namespace rtl {
namespace {

// The bytes the C library's isspace accepts in the "C" locale.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

struct Signed {
    const char* digits; // after the blanks and the sign
    bool negative;
};

Signed SkipBlanksAndSign(const char* text) {
    while (IsBlank(*text)) ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    return {text, negative};
}

const char* TextEnd(const char* text) { return text + std::strlen(text); }

template <typename Integer>
const char* ReadInteger(const char* text, Integer& value) {
    value = 0;
    const Signed start = SkipBlanksAndSign(text);
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(start.digits, TextEnd(start.digits), magnitude);
    if (end == start.digits) return text;

    // The magnitude of the lowest value is one more than that of the highest.
    constexpr auto kHighest = static_cast<std::uint64_t>(std::numeric_limits<Integer>::max());
    const std::uint64_t limit = start.negative ? kHighest + 1 : kHighest;
    if (error == std::errc::result_out_of_range || magnitude > limit) magnitude = limit;
    if (start.negative)
        value = magnitude == kHighest + 1 ? std::numeric_limits<Integer>::lowest() : -static_cast<Integer>(magnitude);
    else
        value = static_cast<Integer>(magnitude);
    return end;
}

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// How a real is spelled: decimal ("12.5e-1", powers of ten) or hexadecimal ("1.8p3" after the prefix, powers of two,
// four to a digit).
struct Notation {
    bool (*isDigit)(char);
    const char* exponentLetters; // lower and upper case
    long long powersPerDigit;
};
constexpr Notation kDecimal{IsDecimalDigit, "eE", 1};
constexpr Notation kHexadecimal{IsHexDigit, "pP", 4};

// The power of the first significant digit of the matched number [first, end): positive when it is too large to
// hold, otherwise too small. Only asked when the number was out of range, so some digit is non-zero.
long long Magnitude(const char* first, const char* end, const Notation& notation) {
    const char* p = first;
    long long leadingInteger = 0;
    long long leadingFractionZeros = 0;
    bool significant = false;
    for (; p != end && notation.isDigit(*p); ++p) {
        if (*p != '0') significant = true;
        if (significant) ++leadingInteger;
    }
    if (p != end && *p == '.') {
        for (++p; !significant && p != end && *p == '0'; ++p) ++leadingFractionZeros;
        while (p != end && notation.isDigit(*p)) ++p;
    }
    long long exponent = 0;
    if (p != end && (*p == notation.exponentLetters[0] || *p == notation.exponentLetters[1])) {
        ++p;
        const bool negative = *p == '-';
        if (*p == '-' || *p == '+') ++p;
        constexpr long long kFarEnough = 1'000'000'000;
        for (; p != end && IsDecimalDigit(*p); ++p) exponent = std::min(exponent * 10 + (*p - '0'), kFarEnough);
        if (negative) exponent = -exponent;
    }
    const long long position = significant ? leadingInteger - 1 : -(leadingFractionZeros + 1);
    return position * notation.powersPerDigit + exponent;
}

// The hexadecimal digits after a "0x" or "0X" that begins `digits`, or null when there is no such prefix or no
// digit after it (then the text is the number 0, followed by the 'x').
const char* HexDigitsAfterPrefix(const char* digits) {
    if (digits[0] != '0' || (digits[1] != 'x' && digits[1] != 'X')) return nullptr;
    const char* hex = digits + 2;
    return IsHexDigit(hex[0]) || (hex[0] == '.' && IsHexDigit(hex[1])) ? hex : nullptr;
}

// strtod reads "0x1.8p3" as well as "12.5e-1"; from_chars wants the hexadecimal form without its prefix.
template <typename Real>
const char* ReadReal(const char* text, Real& value) {
    value = 0;
    const Signed start = SkipBlanksAndSign(text);
    if (*start.digits == '-' || *start.digits == '+') return text; // one sign only
    const char* hex = HexDigitsAfterPrefix(start.digits);
    const char* first = hex ? hex : start.digits;
    Real magnitude = 0;
    const auto [end, error] =
        std::from_chars(first, TextEnd(first), magnitude, hex ? std::chars_format::hex : std::chars_format::general);
    if (end == first) return text;
    if (error == std::errc::result_out_of_range) {
        const bool tooLarge = Magnitude(first, end, hex ? kHexadecimal : kDecimal) > 0;
        magnitude = tooLarge ? std::numeric_limits<Real>::infinity() : Real{0};
    }
    value = start.negative ? -magnitude : magnitude;
    return end;
}

char* CopyCut(char* first, char* last, const char* text, const char* textEnd) {
    const auto room = static_cast<std::size_t>(last - first);
    const std::size_t length = std::min(room, static_cast<std::size_t>(textEnd - text));
    std::memcpy(first, text, length);
    return first + length;
}

// A double has at most 1,074 decimals and 767 significant digits; beyond those, fixed text only adds zeros and
// general text nothing.
constexpr unsigned int kExactDecimals = 1074;
constexpr unsigned int kExactSignificantDigits = 767;
// Sign, 309 integer digits, point, decimals, and an exponent for the general form.
constexpr std::size_t kLongestReal = 1 + 309 + 1 + kExactDecimals + 8;

} // namespace

const char* ReadNumber(const char* text, std::int32_t& value) { return ReadInteger(text, value); }
const char* ReadNumber(const char* text, std::int64_t& value) { return ReadInteger(text, value); }
const char* ReadNumber(const char* text, float& value) { return ReadReal(text, value); }
const char* ReadNumber(const char* text, double& value) { return ReadReal(text, value); }

char* WriteNumber(char* first, char* last, std::int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return CopyCut(first, last, buffer, result.ptr);
}

char* WriteNumber(char* first, char* last, double value, RealForm form, unsigned int precision) {
    const bool fixed = form == RealForm::kFixed;
    const unsigned int exact = fixed ? kExactDecimals : kExactSignificantDigits;
    const unsigned int written = std::min(precision, exact);
    char buffer[kLongestReal];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value,
                      fixed ? std::chars_format::fixed : std::chars_format::general, static_cast<int>(written));
    char* end = CopyCut(first, last, buffer, result.ptr);
    if (fixed && precision > written && value - value == 0) { // finite: the rest of the decimals are zeros
        const std::size_t zeros = std::min<std::size_t>(precision - written, static_cast<std::size_t>(last - end));
        std::memset(end, '0', zeros);
        end += zeros;
    }
    return end;
}

com::zustring itos(int value) { return i64tos(value); }

com::zustring i64tos(std::int64_t value) {
    char buffer[24];
    return com::zustring(buffer, WriteNumber(buffer, buffer + sizeof buffer, value));
}

com::zustring ftos(float value) { return dtos(value); }

com::zustring dtos(double value) {
    char buffer[32];
    return com::zustring(buffer,
                         WriteNumber(buffer, buffer + sizeof buffer, value, RealForm::kGeneral, kGeneralPrecision));
}

} // namespace rtl
