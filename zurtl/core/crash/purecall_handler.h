#pragma once

#include <zurtl/core/export.h>

namespace rtl {

/// The library's handler of pure virtual calls, installed for the whole process when the library loads. A pure
/// call is a bug that must not pass unnoticed: the handler raises a bad memory access where the call happened, so
/// that the crash handler writes its report and the process ends. It never returns.
[[noreturn]] ZURTL_API void PurecallHandler();

} // namespace rtl
