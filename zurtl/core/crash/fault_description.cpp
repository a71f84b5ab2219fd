/*
 * Builds each report text by appending pieces to one static buffer and returning that buffer, so a
 * caller must use or copy a line before asking for the next. The first stack call captures the
 * whole walk into a static frame array; the later calls only advance an index through it and
 * describe one frame each. They therefore depend on that first call, and on no other walk starting
 * in between.
 */
#include <zurtl/core/crash/fault_description.h>

#include <zurtl/core/crash/fixed_text.h>
#include <zurtl/platform/code_address.h>

#include <cerrno>
#include <iterator>

namespace com {
namespace {

using crash_text::FixedText;

constexpr std::size_t kTextSize = 1024;
constexpr std::size_t kNameSize = 512;
constexpr int kMaxFrames = 128;
constexpr int kParameterWords = 4;
constexpr int kRegistersPerLine = 8;
// Index of CS in the record's register order: the general registers take 0 to 15, RIP 16 and FLG
// 17.
constexpr int kCodeSegment = 18;
constexpr int kFirstSegment = 18;
constexpr int kAddressDigits = 16;
constexpr int kSegmentDigits = 4;
constexpr int kNumberDigits = 4;

// Must stay in the order of `FaultRecord::registers`, since one index picks both the name and the
// value.
constexpr const char* kRegisterNames[FaultRecord::kRegisterCount] = {
    "RAX", "RBX", "RCX", "RDX", "RSI", "RDI", "RBP", "RSP", "R8", "R9", "R10", "R11",
    "R12", "R13", "R14", "R15", "RIP", "FLG", "CS",  "DS",  "SS", "ES", "FS",  "GS"};

// Codes missing here, such as 0xE06D7363, yield a null name, and the fault line then falls back to
// the record's description.
const struct {
    std::uint32_t code;
    const char* name;
} kExceptionNames[] = {
    {0x80000001, "EXCEPTION_GUARD_PAGE"},
    {0x80000002, "EXCEPTION_DATATYPE_MISALIGNMENT"},
    {0x80000003, "EXCEPTION_BREAKPOINT"},
    {0x80000004, "EXCEPTION_SINGLE_STEP"},
    {0xC0000005, "EXCEPTION_ACCESS_VIOLATION"},
    {0xC0000006, "EXCEPTION_IN_PAGE_ERROR"},
    {0xC0000008, "EXCEPTION_INVALID_HANDLE"},
    {0xC000001D, "EXCEPTION_ILLEGAL_INSTRUCTION"},
    {0xC0000025, "EXCEPTION_NONCONTINUABLE_EXCEPTION"},
    {0xC0000026, "EXCEPTION_INVALID_DISPOSITION"},
    {0xC000008C, "EXCEPTION_ARRAY_BOUNDS_EXCEEDED"},
    {0xC000008D, "EXCEPTION_FLT_DENORMAL_OPERAND"},
    {0xC000008E, "EXCEPTION_FLT_DIVIDE_BY_ZERO"},
    {0xC000008F, "EXCEPTION_FLT_INEXACT_RESULT"},
    {0xC0000090, "EXCEPTION_FLT_INVALID_OPERATION"},
    {0xC0000091, "EXCEPTION_FLT_OVERFLOW"},
    {0xC0000092, "EXCEPTION_FLT_STACK_CHECK"},
    {0xC0000093, "EXCEPTION_FLT_UNDERFLOW"},
    {0xC0000094, "EXCEPTION_INT_DIVIDE_BY_ZERO"},
    {0xC0000095, "EXCEPTION_INT_OVERFLOW"},
    {0xC0000096, "EXCEPTION_PRIV_INSTRUCTION"},
    {0xC00000FD, "EXCEPTION_STACK_OVERFLOW"},
};

// The one text buffer and the walk, shared by every function here.
char g_buffer[kTextSize];
char g_name[kNameSize];
platform::StackFrame g_frames[kMaxFrames];
// Both start at 0, so asking for a next line before any walk gives null.
int g_frameCount = 0;
int g_nextFrame = 0;

FixedText Text() { return FixedText(g_buffer, sizeof g_buffer); }

// ", <function>()+<offset> byte(s)"; a fault line says what went wrong when the function is unknown.
void AppendFunction(FixedText& text, const platform::CodeInfo& code, bool faultLine, int savedError) {
    // An empty name means the function is unknown; a fault line then shows the saved errno, so 2
    // gives " Error 0x2".
    if (!*code.function) {
        if (faultLine) {
            text.Append(" Error 0x");
            text.AppendHex(static_cast<std::uint32_t>(savedError), 1);
        }
        return;
    }
    text.Append(", ");
    // A cut name has filled the buffer, so nothing further would fit.
    if (!text.Append(code.function)) return;
    // An offset of 18 prints as "()+0018 byte(s)"; at offset 0 the name stands alone.
    if (code.offset != 0) {
        text.Append("()+");
        text.AppendDecimal(code.offset, kNumberDigits);
        text.Append(" byte(s)");
    } else if (faultLine) {
        text.Append(" ");
    }
}

void AppendLine(FixedText& text, const platform::CodeInfo& code) {
    if (!*code.file) return;
    text.Append(", ");
    if (!text.Append(code.file)) return;
    text.Append(", line ");
    // A line number of zero or below prints as 0000, because the conversion to unsigned would turn
    // a negative one into a huge value.
    text.AppendDecimal(static_cast<std::uint64_t>(code.line > 0 ? code.line : 0), kNumberDigits);
}

// With CS 0x33 and address 0x401000 this gives "0033:0000000000401000".
void AppendCodeAddress(FixedText& text, const FaultRecord& fault, std::uint64_t address) {
    text.AppendHex(fault.registers[kCodeSegment], kSegmentDigits);
    text.Append(":");
    text.AppendHex(address, kAddressDigits);
}

const char* FrameLine(std::uint32_t options, const FaultRecord& fault) {
    // A zero frame address ends the trace even when captured frames remain. The index does not
    // move then, so further calls keep returning null.
    if (g_nextFrame >= g_frameCount || g_frames[g_nextFrame].frameAddress == 0) return nullptr;
    const platform::StackFrame& frame = g_frames[g_nextFrame++];
    FixedText text = Text();
    AppendCodeAddress(text, fault, frame.pc);
    if (options & kStackParameters) {
        std::uint64_t words[kParameterWords] = {};
        // A failed read shows four zero words, whatever the attempt left in the array.
        if (!platform::ReadOwnMemory(frame.frameAddress, words, sizeof words))
            std::fill(std::begin(words), std::end(words), 0);
        text.Append("(");
        for (int i = 0; i < kParameterWords; ++i) {
            text.Append(i == 0 ? "0x" : " 0x");
            text.AppendHex(words[i], kAddressDigits);
        }
        text.Append(")");
    }
    // The symbol lookup is skipped when no option needs its result.
    if (!(options & (kStackModule | kStackSymbol | kStackLine))) return g_buffer;
    platform::CodeInfo code;
    // In a frame that was not interrupted, pc is a return address, just past the call; the flag
    // passes this on to the lookup.
    platform::DescribeCode(frame.pc, !frame.interrupted, g_name, sizeof g_name, code);
    if (options & kStackModule) {
        text.Append(" ");
        text.Append(code.moduleName);
    }
    if (options & kStackSymbol) AppendFunction(text, code, false, 0);
    if (options & kStackLine) AppendLine(text, code);
    return g_buffer;
}

} // namespace

const char* GetExceptionName(std::uint32_t code) {
    for (const auto& entry : kExceptionNames)
        if (entry.code == code) return entry.name;
    return nullptr;
}

const char* GetFaultReason(const FaultRecord* fault) {
    if (!fault) return nullptr;
    // Saved before the lookup, which may change errno.
    const int savedError = errno;
    platform::CodeInfo code;
    // The fault address already lies in the faulting instruction or call, so it is not marked as a
    // return address.
    platform::DescribeCode(fault->address, false, g_name, sizeof g_name, code);
    FixedText text = Text();
    text.Append(platform::ProgramName());
    text.Append(" caused an ");
    const char* name = GetExceptionName(fault->code);
    text.Append(name ? name : *fault->description ? fault->description : "unknown exception");
    text.Append(" in module ");
    text.Append(code.moduleBase != 0 ? code.moduleName : "<UNKNOWN>");
    text.Append(" at ");
    AppendCodeAddress(text, *fault, fault->address);
    AppendFunction(text, code, true, savedError);
    if (*code.function) AppendLine(text, code);
    return g_buffer;
}

const char* GetRegisterString(const FaultRecord* fault) {
    if (!fault) return nullptr;
    FixedText text = Text();
    for (int i = 0; i < FaultRecord::kRegisterCount; ++i) {
        // With 8 registers a line, the breaks come before R8 (index 8) and RIP (index 16).
        if (i != 0) text.Append(i % kRegistersPerLine == 0 ? "\n" : "  ");
        text.Append(kRegisterNames[i]);
        text.Append("=");
        text.AppendHex(fault->registers[i], i >= kFirstSegment ? kSegmentDigits : kAddressDigits);
    }
    return g_buffer;
}

const char* GetFirstStackTraceString(std::uint32_t options, const FaultRecord* fault) {
    if (!fault) return nullptr;
    g_frameCount = platform::WalkStack(g_frames, kMaxFrames);
    // The faulting frame, interrupted by its signal or calling the code that threw (the fault then lies inside the
    // call, a byte before the return address); else this function's caller.
    g_nextFrame = 1;
    for (int i = 0; i < g_frameCount; ++i) {
        const platform::StackFrame& frame = g_frames[i];
        // A return address of 0x401005 matches a fault address of 0x401004, while an interrupted
        // frame must match exactly. The first match in walk order wins.
        if (frame.pc == fault->address || (!frame.interrupted && frame.pc - 1 == fault->address)) {
            g_nextFrame = i;
            break;
        }
    }
    return FrameLine(options, *fault);
}

const char* GetNextStackTraceString(std::uint32_t options, const FaultRecord* fault) {
    if (!fault) return nullptr;
    return FrameLine(options, *fault);
}

// Uses its own return address as the fault address, so the walk starts at the caller and leaves
// out the helper frames. The record's registers stay zero, so each line begins with "0000:". Each
// line is added to the result before the next call overwrites the buffer.
zustring GetCurrentStackPosition() {
    FaultRecord here;
    here.address = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
    zustring result;
    const char* line = GetFirstStackTraceString(kStackAll, &here);
    if (!line) return result;
    result += "\nStack:\n";
    for (; line; line = GetNextStackTraceString(kStackAll, &here)) {
        result += line;
        result += "\n";
    }
    return result;
}

} // namespace com
