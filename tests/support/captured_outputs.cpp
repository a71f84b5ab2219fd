/*
 * Points the library's log, warning and error outputs at this object's own string buffers, and
 * detaches them with null before those buffers are destroyed.
 */
#include <tests/support/captured_outputs.h>

#include <zurtl/core/text/global_outputs.h>

namespace zurtl_test {

CapturedOutputs::CapturedOutputs() {
    rtl::SetLogOutput(&log_);
    rtl::SetWrnOutput(&warning_);
    rtl::SetErrOutput(&error_);
}

CapturedOutputs::~CapturedOutputs() {
    rtl::SetLogOutput(nullptr);
    rtl::SetWrnOutput(nullptr);
    rtl::SetErrOutput(nullptr);
}

void CapturedOutputs::Clear() {
    log_.ClearString();
    warning_.ClearString();
    error_.ClearString();
}

} // namespace zurtl_test
