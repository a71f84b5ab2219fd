#pragma once

#include <zurtl/core/export.h>

/// The switch of the invalid-operation and divide-by-zero exceptions of floating-point arithmetic. The masks belong
/// to the calling thread; nothing here touches another thread's.
///
///     {
///         mt::ExceptionControl quiet(false);   // both masked in this scope
///         float r = a / b;
///     }                                       // the previous masks are back
namespace mt {

/// Unmasks (enable) or masks the two exceptions in the x87 control word; true when both were unmasked before.
ZURTL_API bool x87_enable_exceptions(bool enable);

/// The same in the SSE control register, which all single-precision arithmetic of this library uses.
ZURTL_API bool sse_enable_exceptions(bool enable);

/// The console variable `mt_enableFPUExceptions`, read and set as a number; 0 until it is changed.
ZURTL_API int GetFpuExceptionsSetting();
ZURTL_API void SetFpuExceptionsSetting(int value);

/// Scope guard: unmasks the two exceptions when `enable` is true and the setting above is not 0, masks them
/// otherwise, in both the x87 and the SSE unit; the destructor restores what was there.
class ZURTL_API ExceptionControl {
public:
    explicit ExceptionControl(bool enable);
    ~ExceptionControl();
    ExceptionControl(const ExceptionControl&) = delete;
    ExceptionControl& operator=(const ExceptionControl&) = delete;

private:
    bool m_previousX87;
    bool m_previousSse;
};

} // namespace mt
