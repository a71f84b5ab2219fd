// The example host: the smallest program that runs the library's whole life cycle.

#include <zurtl/zurtl.h>

#include <cstdio>

int main() {
    // Start: name the application and choose the memory manager.
    if (rtl::Failed(rtl::Init(rtl::ZuMemManagerType::kDefault, "ZuRtlHost", rtl::kInterfaceVersion))) return 1;

    // Send the library's information, warnings and errors to standard output.
    ZuSTDOutOutput console;
    rtl::SetLogOutput(&console);
    rtl::SetWrnOutput(&console);
    rtl::SetErrOutput(&console);

    const com::zustring greeting = com::fmt("Hello from %s", "ZuRtl");
    *rtl::g_pLog << greeting << endl;

    // What the process writes to standard error arrives on the error output at the next tick.
    std::fputs("a line on standard error\n", stderr);
    rtl::TimeTick();

    // Stop: put the outputs back before they go out of scope.
    rtl::Release();
    rtl::SetLogOutput(nullptr);
    rtl::SetWrnOutput(nullptr);
    rtl::SetErrOutput(nullptr);
    return 0;
}
