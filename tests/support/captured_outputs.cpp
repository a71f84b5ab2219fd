#include <tests/support/captured_outputs.h>

#include <zurtl/core/text/global_outputs.h>

namespace zurtl_test {

CapturedOutputs::CapturedOutputs() {
    rtl::SetWrnOutput(&warnings_);
    rtl::SetErrOutput(&errors_);
}

CapturedOutputs::~CapturedOutputs() {
    rtl::SetWrnOutput(nullptr);
    rtl::SetErrOutput(nullptr);
}

} // namespace zurtl_test
