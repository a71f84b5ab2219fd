#include <zurtl/platform/user_folders.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace platform {

std::string UserDataFolder() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') return data;
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share";
    // An account's recorded home serves only where it is a real folder: service accounts often have "/" or one that
    // does not exist, and the user's files do not belong at the root of the disk.
    const passwd* user = ::getpwuid(::getuid());
    struct stat status {};
    if (!user || !user->pw_dir || user->pw_dir[0] != '/' || std::string_view(user->pw_dir) == "/" ||
        ::stat(user->pw_dir, &status) != 0 || !S_ISDIR(status.st_mode)) {
        return {};
    }
    return std::string(user->pw_dir) + "/.local/share";
}

std::string ExecutablePath() {
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    return std::string(path, static_cast<std::size_t>(length));
}

} // namespace platform
