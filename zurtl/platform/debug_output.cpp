#include <zurtl/platform/debug_output.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace platform {
namespace {

int DuplicateStandardError() {
    const int descriptor = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    return descriptor >= 0 ? descriptor : STDERR_FILENO;
}

// Taken before the capture can redirect standard error: the capture asks for it first.
const int g_loadTimeDescriptor = DebugOutputDescriptor();

} // namespace

int DebugOutputDescriptor() {
    static const int descriptor = DuplicateStandardError();
    return descriptor;
}

void WriteDebugOutput(const char* text) {
    std::size_t left = std::strlen(text);
    const int descriptor = DebugOutputDescriptor();
    while (left != 0) {
        const ssize_t written = ::write(descriptor, text, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        text += written;
        left -= static_cast<std::size_t>(written);
    }
}

bool IsDebuggerAttached() {
    std::ifstream status("/proc/self/status");
    std::string line;
    constexpr const char* kTracerField = "TracerPid:";
    while (std::getline(status, line)) {
        if (line.rfind(kTracerField, 0) == 0) return std::atoi(line.c_str() + std::strlen(kTracerField)) != 0;
    }
    return false;
}

} // namespace platform
