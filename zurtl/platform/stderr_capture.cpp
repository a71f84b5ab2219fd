#include <zurtl/platform/stderr_capture.h>

#include <zurtl/platform/debug_output.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

// Present only when the library runs under a sanitizer; keeps its reports visible while standard error is captured.
extern "C" void __sanitizer_set_report_fd(void* fd) __attribute__((weak));

namespace platform::stderr_capture {
namespace {

int g_file = -1;        // the in-memory file that standard error writes into
off_t g_readOffset = 0; // how far the host has read

void PointSanitizersAt(int descriptor) {
    if (__sanitizer_set_report_fd)
        __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(descriptor)));
}

} // namespace

bool Start() {
    if (g_file >= 0) return true;
    DebugOutputDescriptor(); // keeps the original standard error before it is replaced
    std::fflush(stderr);
    const int file = ::memfd_create("zurtl-stderr", MFD_CLOEXEC);
    if (file < 0) return false;
    if (::dup2(file, STDERR_FILENO) < 0) {
        ::close(file);
        return false;
    }
    g_file = file;
    g_readOffset = 0;
    PointSanitizersAt(DebugOutputDescriptor());
    return true;
}

std::size_t Read(char* buffer, std::size_t size) {
    if (g_file < 0 || size == 0) return 0;
    std::fflush(stderr);
    ssize_t got;
    do { got = ::pread(g_file, buffer, size, g_readOffset); } while (got < 0 && errno == EINTR);
    if (got <= 0) return 0;
    // The file keeps its offsets; the memory of what was read is given back.
    ::fallocate(g_file, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, g_readOffset, got);
    g_readOffset += got;
    return static_cast<std::size_t>(got);
}

void Stop() {
    if (g_file < 0) return;
    std::fflush(stderr);
    ::dup2(DebugOutputDescriptor(), STDERR_FILENO);
    ::close(g_file);
    g_file = -1;
    PointSanitizersAt(STDERR_FILENO);
}

void DeliverToDebugOutput() {
    if (g_file < 0) return;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::pread(g_file, buffer, sizeof buffer, g_readOffset);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
        g_readOffset += got;
        for (ssize_t written = 0; written < got;) {
            const ssize_t now =
                ::write(DebugOutputDescriptor(), buffer + written, static_cast<std::size_t>(got - written));
            if (now < 0 && errno == EINTR) continue;
            if (now <= 0) return;
            written += now;
        }
    }
}

bool IsActive() { return g_file >= 0; }

} // namespace platform::stderr_capture
