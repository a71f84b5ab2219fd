/*
 * Keeps a file without a name alive through its descriptor alone, from the constructor's unlink to
 * the destructor's close. Transfers carry their own offsets and loop until the whole size is
 * moved, so they do not depend on the file position. When creation fails, the descriptor stays
 * negative and transfers return false.
 */
#include <zurtl/platform/scratch_file.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace platform {
namespace {

std::string TemporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

} // namespace

ScratchFile::ScratchFile(const char* prefix) {
    std::string pattern = TemporaryFolder() + "/" + prefix + "XXXXXX";
    // mkostemp writes the chosen name over the six X's, so it needs a writable, null-terminated
    // copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkstemp opens exclusively with owner-only permissions, so no one can have made or taken the name first.
    descriptor_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (descriptor_ < 0) return;
    name_ = name.data();
    ::unlink(name.data());
}

ScratchFile::~ScratchFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

bool ScratchFile::WriteAt(std::uint64_t offset, const void* data, std::size_t size) {
    if (descriptor_ < 0) return false;
    const auto* bytes = static_cast<const char*>(data);
    while (size != 0) {
        const ssize_t written = ::pwrite(descriptor_, bytes, size, static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR) continue;
        // Pieces written before a failure stay in the file.
        if (written <= 0) return false;
        bytes += written;
        offset += static_cast<std::uint64_t>(written);
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool ScratchFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t size) const {
    if (descriptor_ < 0) return false;
    auto* bytes = static_cast<char*>(buffer);
    while (size != 0) {
        const ssize_t got = ::pread(descriptor_, bytes, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        // Zero means the end of the file: reading 10 bytes at offset 0 of a 6-byte file fills 6,
        // then returns false.
        if (got <= 0) return false;
        bytes += got;
        offset += static_cast<std::uint64_t>(got);
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace platform
