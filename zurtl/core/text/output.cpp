/*
 * Turns the stream state of an output (flags, base, width, precision) into printf conversions. For
 * a value written with `<<`, `Format` builds a conversion in a per-thread buffer, and `Printf`
 * passes it on with the value to the sink's `VPrintf`. Manipulators only change the state, so they
 * must come before the value they are meant for. `Format` uses up the pending width, so it has to
 * be called exactly once for each value.
 */
#include <zurtl/core/text/output.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t kConversionSize = 32;

// Appends as much of `piece` as fits, so that a conversion never overruns its buffer.
void AppendPiece(char* conversion, const char* piece) {
    const std::size_t used = std::strlen(conversion);
    // At 31 characters only the terminator's byte is left, so there is nothing to append to.
    if (used + 1 >= kConversionSize) return;
    std::snprintf(conversion + used, kConversionSize - used, "%s", piece);
}

// The caller's letter gives only the kind of value; base and flags choose the final one. With base
// 16 and `kUppercase`, 'i' becomes 'X'; binary falls through to 'u' or 'i'. Letters such as 's'
// and 'c' pass unchanged.
char ConversionLetter(const ZuOutput& out, char letter) {
    const bool hexadecimal = out.m_base == ZuOutput::kHexadecimal;
    const char hexLetter = (out.m_flags & ZuOutput::kUppercase) ? 'X' : 'x';
    switch (letter) {
        case 'E':
        case 'G':
        case 'e':
        case 'f':
        case 'g':
            return (out.m_flags & ZuOutput::kScientific) ? 'e' : 'f';
        case 'X':
        case 'o':
        case 'u':
        case 'x':
            if (out.m_base == ZuOutput::kOctal) return 'o';
            return hexadecimal ? hexLetter : 'u';
        case 'd':
        case 'i':
            if (out.m_base == ZuOutput::kOctal) return 'o';
            return hexadecimal ? hexLetter : 'i';
        default:
            return letter;
    }
}

} // namespace

ZuOutput::~ZuOutput() = default;

void ZuOutput::Printf(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    VPrintf(format, arguments);
    va_end(arguments);
}

// The pieces go in the order printf demands: flags, width, precision, length modifier, letter.
// With zero fill, width 8 and uppercase hexadecimal, `Format('u', "l")` gives "%08lX".
const char* ZuOutput::Format(char letter, const char* text) {
    // One buffer per thread: outputs are not synchronised, but a worker's message must not garble the host's.
    thread_local char conversion[kConversionSize];
    char number[16];
    conversion[0] = '\0';
    AppendPiece(conversion, "%");
    if (m_flags & kLeft) AppendPiece(conversion, "-");
    if (m_flags & kShowBase) AppendPiece(conversion, "#");
    // printf ignores "0" when "-" is also there, so left alignment wins over zero fill.
    if (m_flags & kZeroFill) AppendPiece(conversion, "0");
    if (m_width != 0) {
        std::snprintf(number, sizeof number, "%u", m_width);
        AppendPiece(conversion, number);
        // Cleared here so that the width reaches one value only; 0 stands for no width.
        m_width = 0;
    }
    // For 's' a precision would cut the text, so it stays pending for the next number: after
    // `ZuOutputManipulatorSetP(2)`, a label may come before the value.
    if (m_precision != kPrecisionUnset && letter != 's') {
        std::snprintf(number, sizeof number, ".%u", m_precision);
        AppendPiece(conversion, number);
        m_precision = kPrecisionUnset;
    }
    if (text) AppendPiece(conversion, text);
    const char letterText[2] = {ConversionLetter(*this, letter), '\0'};
    AppendPiece(conversion, letterText);
    return conversion;
}

ZuOutputManipulator::~ZuOutputManipulator() = default;

void ZuOutputManipulatorSetW::Apply(ZuOutput& output) const {
    output.m_width = m_argument;
    output.m_flags |= ZuOutput::kWidthGiven;
}

void ZuOutputManipulatorSetP::Apply(ZuOutput& output) const {
    output.m_precision = m_argument;
    output.m_flags |= ZuOutput::kPrecisionGiven;
}

namespace {

ZuOutput& SetFlag(ZuOutput& out, std::uint32_t flag, bool on) {
    if (on)
        out.m_flags |= flag;
    else
        out.m_flags &= ~flag;
    return out;
}

// The base is a single value, not a flag bit, so setting one replaces the last.
ZuOutput& SetBase(ZuOutput& out, ZuOutput::Base base) {
    out.m_base = base;
    return out;
}

} // namespace

ZuOutput& showbase(ZuOutput& out) { return SetFlag(out, ZuOutput::kShowBase, true); }
ZuOutput& noshowbase(ZuOutput& out) { return SetFlag(out, ZuOutput::kShowBase, false); }
ZuOutput& zerofill(ZuOutput& out) { return SetFlag(out, ZuOutput::kZeroFill, true); }
ZuOutput& nozerofill(ZuOutput& out) { return SetFlag(out, ZuOutput::kZeroFill, false); }
ZuOutput& left(ZuOutput& out) { return SetFlag(out, ZuOutput::kLeft, true); }
ZuOutput& right(ZuOutput& out) { return SetFlag(out, ZuOutput::kLeft, false); }
ZuOutput& uppercase(ZuOutput& out) { return SetFlag(out, ZuOutput::kUppercase, true); }
ZuOutput& nouppercase(ZuOutput& out) { return SetFlag(out, ZuOutput::kUppercase, false); }
ZuOutput& scientific(ZuOutput& out) { return SetFlag(out, ZuOutput::kScientific, true); }
ZuOutput& fixed(ZuOutput& out) { return SetFlag(out, ZuOutput::kScientific, false); }
ZuOutput& bin(ZuOutput& out) { return SetBase(out, ZuOutput::kBinary); }
ZuOutput& oct(ZuOutput& out) { return SetBase(out, ZuOutput::kOctal); }
ZuOutput& dec(ZuOutput& out) { return SetBase(out, ZuOutput::kDecimal); }
ZuOutput& hex(ZuOutput& out) { return SetBase(out, ZuOutput::kHexadecimal); }

ZuOutput& reset(ZuOutput& out) {
    out.m_flags = 0;
    out.m_base = ZuOutput::kDecimal;
    out.m_precision = ZuOutput::kPrecisionUnset;
    out.m_width = 0;
    return out;
}

ZuOutput& endl(ZuOutput& out) {
    out.Printf(out.Format('c'), '\n');
    return out;
}

ZuOutput& ends(ZuOutput& out) {
    // The zero travels as an argument; inside the format it would end the format.
    out.Printf(out.Format('c'), '\0');
    return out;
}
