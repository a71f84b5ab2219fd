#include <zurtl/platform/append_file.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

constexpr mode_t kAppendedFileMode = 0660;

} // namespace

bool AppendToFile(const char* path, const char* data, std::size_t size) {
    const int file = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, kAppendedFileMode);
    if (file < 0) return false;
    ::flock(file, LOCK_EX);
    bool complete = true;
    while (size != 0) {
        const ssize_t written = ::write(file, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            complete = false;
            break;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    ::close(file);
    return complete;
}

} // namespace platform
