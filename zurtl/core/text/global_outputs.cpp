#include <zurtl/core/text/global_outputs.h>

#include <zurtl/core/text/output_sinks.h>

namespace rtl {
namespace {

// Constant-initialised and never destroyed, so that the outputs work in every load-time constructor and destructor
// of the process.
union DefaultOutputStorage {
    constexpr DefaultOutputStorage() : output() {}
    ~DefaultOutputStorage() {}
    ZuDebugStringOutput output;
};

constinit DefaultOutputStorage g_default;

ZuOutput* OrDefault(ZuOutput* output) { return output ? output : &g_default.output; }

} // namespace

constinit ZuOutput* g_pLog = &g_default.output;
constinit ZuOutput* g_pWarning = &g_default.output;
constinit ZuOutput* g_pError = &g_default.output;
constinit ZuOutput* g_pDebugLog = &g_default.output;

Status SetLogOutput(ZuOutput* output) {
    g_pLog = OrDefault(output);
    return kOk;
}

Status SetWrnOutput(ZuOutput* output) {
    g_pWarning = OrDefault(output);
    return kOk;
}

Status SetErrOutput(ZuOutput* output) {
    g_pError = OrDefault(output);
    return kOk;
}

ZuOutput* GetDefaultOutput() { return &g_default.output; }

} // namespace rtl
