#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>

#include <cstdarg>
#include <cstdint>

/// An abstract formatted-text channel with a small stream-like state (flags, precision, width, base). Each value
/// written with `operator<<` becomes one printf conversion; a width or precision applies to the next value that uses
/// it and is then used up, while flags and base persist. Sinks implement `VPrintf`. Not thread-safe.
///
///     *rtl::g_pLog << "loaded " << count << " nodes in " << ZuOutputManipulatorSetP(2) << seconds << endl;
class ZURTL_API ZuOutput {
public:
    enum Flags : std::uint32_t {
        kWidthGiven = 1,
        kPrecisionGiven = 2,
        kLeft = 4,
        kScientific = 8,
        kUppercase = 16,
        kShowBase = 32,
        kZeroFill = 64,
    };
    enum Base : std::int32_t { kBinary = 0, kOctal = 1, kDecimal = 2, kHexadecimal = 3 };
    static constexpr std::uint32_t kPrecisionUnset = 0xFFFFFFFFu;

    constexpr ZuOutput() = default;
    ZuOutput(const ZuOutput&) = default;
    ZuOutput& operator=(const ZuOutput&) = default;
    virtual ~ZuOutput();

    virtual void Printf(const char* format, ...) ZURTL_PRINTF(2, 3);
    virtual void VPrintf(const char* format, va_list arguments) ZURTL_PRINTF(2, 0) = 0;

    /// The printf conversion for the next value of the kind `letter` ('s', 'i', 'u', 'f', 'c', ...), with `text`
    /// (a length modifier, say) placed just before the letter. Uses up a pending width, and a pending precision
    /// unless the letter is 's'. Valid until the next call on this thread.
    const char* Format(char letter, const char* text = nullptr);

    std::uint32_t m_flags = 0;
    std::uint32_t m_precision = kPrecisionUnset;
    std::uint32_t m_width = 0;
    std::int32_t m_base = kDecimal;
};

/// The base of manipulators that carry an argument.
class ZURTL_API ZuOutputManipulator {
public:
    explicit constexpr ZuOutputManipulator(std::uint32_t argument) : m_argument(argument) {}
    virtual ~ZuOutputManipulator();
    virtual void Apply(ZuOutput& output) const = 0;

protected:
    std::uint32_t m_argument;
};

/// Sets the width of the next value.
class ZURTL_API ZuOutputManipulatorSetW : public ZuOutputManipulator {
public:
    explicit constexpr ZuOutputManipulatorSetW(std::uint32_t width) : ZuOutputManipulator(width) {}
    void Apply(ZuOutput& output) const override;
};

/// Sets the precision of the next number.
class ZURTL_API ZuOutputManipulatorSetP : public ZuOutputManipulator {
public:
    explicit constexpr ZuOutputManipulatorSetP(std::uint32_t precision) : ZuOutputManipulator(precision) {}
    void Apply(ZuOutput& output) const override;
};

inline ZuOutput& operator<<(ZuOutput& out, const char* text) {
    out.Printf(out.Format('s'), text);
    return out;
}
inline ZuOutput& operator<<(ZuOutput& out, const com::zustring& text) { return out << text.c_str(); }
inline ZuOutput& operator<<(ZuOutput& out, int value) {
    out.Printf(out.Format('i'), value);
    return out;
}
inline ZuOutput& operator<<(ZuOutput& out, unsigned value) {
    out.Printf(out.Format('u'), value);
    return out;
}
inline ZuOutput& operator<<(ZuOutput& out, long value) {
    out.Printf(out.Format('i', "l"), value);
    return out;
}
inline ZuOutput& operator<<(ZuOutput& out, unsigned long value) {
    out.Printf(out.Format('u', "l"), value);
    return out;
}
inline ZuOutput& operator<<(ZuOutput& out, long long value) {
    out.Printf(out.Format('i', "ll"), value);
    return out;
}
inline ZuOutput& operator<<(ZuOutput& out, unsigned long long value) {
    out.Printf(out.Format('u', "ll"), value);
    return out;
}
inline ZuOutput& operator<<(ZuOutput& out, double value) {
    out.Printf(out.Format('f'), value);
    return out;
}
inline ZuOutput& operator<<(ZuOutput& out, float value) { return out << static_cast<double>(value); }
inline ZuOutput& operator<<(ZuOutput& out, const ZuOutputManipulator& manipulator) {
    manipulator.Apply(out);
    return out;
}
inline ZuOutput& operator<<(ZuOutput& out, ZuOutput& (*manipulator)(ZuOutput&)) { return manipulator(out); }

ZURTL_API ZuOutput& showbase(ZuOutput& out);
ZURTL_API ZuOutput& noshowbase(ZuOutput& out);
ZURTL_API ZuOutput& zerofill(ZuOutput& out);
ZURTL_API ZuOutput& nozerofill(ZuOutput& out);
ZURTL_API ZuOutput& left(ZuOutput& out);
ZURTL_API ZuOutput& right(ZuOutput& out);
/// Binary numbers are written in decimal: printf has no binary conversion.
ZURTL_API ZuOutput& bin(ZuOutput& out);
ZURTL_API ZuOutput& oct(ZuOutput& out);
ZURTL_API ZuOutput& dec(ZuOutput& out);
ZURTL_API ZuOutput& hex(ZuOutput& out);
/// Hexadecimal digits in capitals; other bases are unaffected.
ZURTL_API ZuOutput& uppercase(ZuOutput& out);
ZURTL_API ZuOutput& nouppercase(ZuOutput& out);
ZURTL_API ZuOutput& scientific(ZuOutput& out);
ZURTL_API ZuOutput& fixed(ZuOutput& out);
/// Back to the state of a new output.
ZURTL_API ZuOutput& reset(ZuOutput& out);
/// A line feed, as one "%c" conversion, so that a pending width applies to it.
ZURTL_API ZuOutput& endl(ZuOutput& out);
/// A zero character, as one "%c" conversion.
ZURTL_API ZuOutput& ends(ZuOutput& out);
