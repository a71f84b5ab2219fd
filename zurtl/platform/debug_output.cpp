#include <zurtl/platform/debug_output.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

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
    // Read with plain calls into a buffer of its own, so that a crash handler may ask too.
    const int status = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (status < 0) return false;
    char text[4096];
    std::size_t length = 0;
    for (;;) {
        const ssize_t got = ::read(status, text + length, sizeof text - 1 - length);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        length += static_cast<std::size_t>(got);
        if (length == sizeof text - 1) break;
    }
    ::close(status);
    text[length] = '\0';
    constexpr const char* kTracerField = "\nTracerPid:";
    const char* field = std::strstr(text, kTracerField);
    if (!field) return false;
    for (field += std::strlen(kTracerField); *field == ' ' || *field == '\t'; ++field) {}
    return *field >= '1' && *field <= '9';
}

} // namespace platform
