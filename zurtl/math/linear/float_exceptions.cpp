#include <zurtl/math/linear/float_exceptions.h>

#include <zurtl/console/variables/bb_var.h>
#include <zurtl/platform/float_control.h>

#include <cstdint>

namespace mt {
namespace {

// Invalid operation and zero divide, in the x87 control word and in the SSE control register.
constexpr std::uint16_t kX87Masks = 0x0001 | 0x0004;
constexpr std::uint32_t kSseMasks = 0x0080 | 0x0200;

rtl::ZuBBVar& FpuExceptionsVariable() {
    static rtl::ZuBBVar variable("mt_enableFPUExceptions", "0", "", "Enable exception throwing on FPU errors", true);
    return variable;
}

// Declared at load, so that the console knows it from the start.
[[maybe_unused]] const rtl::ZuBBVar& g_fpuExceptionsDeclared = FpuExceptionsVariable();

} // namespace

bool x87_enable_exceptions(bool enable) {
    const std::uint16_t word = platform::ReadX87ControlWord();
    const bool wasEnabled = (word & kX87Masks) == 0;
    platform::WriteX87ControlWord(enable ? word & ~kX87Masks : word | kX87Masks);
    return wasEnabled;
}

bool sse_enable_exceptions(bool enable) {
    const std::uint32_t value = platform::ReadSseControl();
    const bool wasEnabled = (value & kSseMasks) == 0;
    platform::WriteSseControl(enable ? value & ~kSseMasks : value | kSseMasks);
    return wasEnabled;
}

int GetFpuExceptionsSetting() { return FpuExceptionsVariable().GetInt(); }
void SetFpuExceptionsSetting(int value) { FpuExceptionsVariable().Set(value); }

// Every table's arithmetic runs on the SSE unit here, so the guard switches it whichever table is selected.
ExceptionControl::ExceptionControl(bool enable) {
    const bool effective = enable && GetFpuExceptionsSetting() != 0;
    m_previousX87 = x87_enable_exceptions(effective);
    m_previousSse = sse_enable_exceptions(effective);
}

ExceptionControl::~ExceptionControl() {
    x87_enable_exceptions(m_previousX87);
    sse_enable_exceptions(m_previousSse);
}

} // namespace mt
