#include <zurtl/platform/pure_call.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace platform {
namespace {

std::atomic<PureCallHandler> g_handler{nullptr};

} // namespace

void SetPureCallHandler(PureCallHandler handler) { g_handler.store(handler); }

} // namespace platform

// The compiler sends every call of a pure virtual function here. The library's definition is exported, so that it
// stands in for the run-time's own in the whole process, as a handler installed with the system would.
extern "C" [[noreturn]] __attribute__((visibility("default"))) void __cxa_pure_virtual() {
    if (const platform::PureCallHandler handler = platform::g_handler.load()) handler();
    constexpr char kText[] = "pure virtual method called\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, kText, sizeof kText - 1);
    std::abort();
}
