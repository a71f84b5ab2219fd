#include <zurtl/platform/append_file.h>

#include <cstdio>

namespace platform {

bool AppendToFile(const char* path, const char* data, std::size_t size) {
    std::FILE* file = std::fopen(path, "a+");
    if (!file) return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

} // namespace platform
