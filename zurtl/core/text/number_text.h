#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>

#include <cstdint>

/// Numbers as text, read and written the same under every locale (a host may call `setlocale`). Reading is as
/// lenient as the C library's atoi and strtod: leading blanks, an optional sign, then as much of a number as there
/// is; what follows is ignored, and text without a number reads as 0. Integers that do not fit give the nearest
/// value that does; reals that are too large give infinity, too small zero. Writing produces the text of the
/// printf conversions named below, with '.' as the decimal point. Safe from any thread.
///
///     std::int32_t count;
///     const char* rest = rtl::ReadNumber("  42 items", count);   // count 42, rest " items"
///     rtl::stod("2.5e3xyz");                                      // 2500
///     rtl::ftos(0.1f);                                            // "0.1"
namespace rtl {

/// Reads a number at the start of `text` into `value` and returns where it ended: `text` itself, with `value` 0,
/// when no number is there.
ZURTL_API const char* ReadNumber(const char* text, std::int32_t& value);
ZURTL_API const char* ReadNumber(const char* text, std::int64_t& value);
ZURTL_API const char* ReadNumber(const char* text, float& value);
ZURTL_API const char* ReadNumber(const char* text, double& value);

/// How a real is written: "%.Ng" (`kGeneral`, N significant digits, 0 taken as 1) or "%.Nf" (`kFixed`, N decimals).
enum class RealForm { kGeneral, kFixed };

/// Writes `value` into [first, last) as "%lld" would, as much as fits, unterminated; returns the end of the text.
ZURTL_API char* WriteNumber(char* first, char* last, std::int64_t value);
/// Writes `value` into [first, last) in the given form, as much as fits, unterminated; returns the end of the text.
ZURTL_API char* WriteNumber(char* first, char* last, double value, RealForm form, unsigned int precision);

/// "%g": six significant digits.
inline constexpr unsigned int kGeneralPrecision = 6;

inline int stoi(const char* text) {
    std::int32_t value;
    ReadNumber(text, value);
    return value;
}
inline int stoi(const com::zustring& text) { return stoi(text.c_str()); }
inline std::int64_t stoi64(const char* text) {
    std::int64_t value;
    ReadNumber(text, value);
    return value;
}
inline std::int64_t stoi64(const com::zustring& text) { return stoi64(text.c_str()); }
inline double stod(const char* text) {
    double value;
    ReadNumber(text, value);
    return value;
}
inline double stod(const com::zustring& text) { return stod(text.c_str()); }

/// "%d", "%lld" and "%g" as new strings.
ZURTL_API com::zustring itos(int value);
ZURTL_API com::zustring i64tos(std::int64_t value);
ZURTL_API com::zustring ftos(float value);
ZURTL_API com::zustring dtos(double value);

} // namespace rtl

namespace com {

/// The real at the start of `text`, read as `rtl::stod` reads it.
inline double atof(const char* text) { return rtl::stod(text); }

} // namespace com
