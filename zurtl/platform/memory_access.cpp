/*
 * Answers whether a range of addresses may be read, written or executed by walking the kernel's
 * list of mappings instead of touching the memory. Both public checks reduce to one measurement:
 * how far an unbroken run of permitted mappings reaches from the start address, capped at a limit.
 * Each measurement opens the map afresh and parses it through a buffer on the stack, so no state
 * outlives a call. When the map cannot be opened or read, nothing counts as accessible.
 */
#include <zurtl/platform/memory_access.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace platform {
namespace {

struct Mapping {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    char permissions[4] = {};
};

// Reads /proc/self/maps one mapping at a time through a fixed buffer: each line begins "start-end rwxp ...".
class MapReader {
public:
    MapReader() : descriptor_(::open("/proc/self/maps", O_RDONLY | O_CLOEXEC)) {}
    ~MapReader() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    MapReader(const MapReader&) = delete;
    MapReader& operator=(const MapReader&) = delete;

    /// The next well-formed line; false at the end of the map.
    bool Next(Mapping& mapping) {
        for (;;) {
            mapping = Mapping{};
            int c = Get();
            if (c < 0) return false;
            c = ReadHex(c, mapping.start);
            if (c == '-') c = ReadHex(Get(), mapping.end);
            if (c != ' ') {
                // The character that stopped the parse is passed on because it may itself be the
                // newline; reading a fresh one would swallow the following line.
                if (!SkipLine(c)) return false;
                continue;
            }
            for (char& permission : mapping.permissions) permission = static_cast<char>(Get());
            SkipLine(Get());
            return true;
        }
    }

private:
    // Returns the next byte, refilling the buffer once it is used up, or -1 at the end, on a read
    // error or without a descriptor.
    int Get() {
        if (position_ == filled_) {
            ssize_t got;
            do {
                got = descriptor_ >= 0 ? ::read(descriptor_, buffer_, sizeof buffer_) : 0;
            } while (got < 0 && errno == EINTR);
            if (got <= 0) return -1;
            filled_ = static_cast<std::size_t>(got);
            position_ = 0;
        }
        return static_cast<unsigned char>(buffer_[position_++]);
    }

    // Takes the first character already read and returns the first one that is no lower-case hex
    // digit: "7f00-" gives 0x7f00 and '-'.
    int ReadHex(int c, std::uintptr_t& value) {
        value = 0;
        for (;; c = Get()) {
            if (c >= '0' && c <= '9')
                value = value * 16 + static_cast<std::uintptr_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                value = value * 16 + static_cast<std::uintptr_t>(c - 'a' + 10);
            else
                return c;
        }
    }

    bool SkipLine(int c) {
        while (c >= 0 && c != '\n') c = Get();
        return c >= 0;
    }

    int descriptor_;
    char buffer_[4096];
    std::size_t filled_ = 0;
    std::size_t position_ = 0;
};

bool Allows(const Mapping& mapping, MemoryAccess access) {
    switch (access) {
        case MemoryAccess::kRead:
            return mapping.permissions[0] == 'r';
        case MemoryAccess::kWrite:
            return mapping.permissions[1] == 'w';
        case MemoryAccess::kExecute:
            return mapping.permissions[2] == 'x';
    }
    return false;
}

// How many bytes from `address` on, at most `limit`, lie in one unbroken run of mappings that allow `access`.
std::size_t AccessibleLength(std::uintptr_t address, std::size_t limit, MemoryAccess access) {
    if (limit == 0) return 0;
    const std::uintptr_t wanted = address + limit < address ? UINTPTR_MAX : address + limit;
    std::uintptr_t reached = address;
    MapReader reader;
    Mapping mapping;
    while (reached < wanted && reader.Next(mapping)) {
        // The kernel lists mappings by ascending address, so those ending at or below the point
        // reached can be passed over.
        if (mapping.end <= reached) continue;
        if (mapping.start > reached || !Allows(mapping, access)) break; // a gap, or a mapping that forbids it
        reached = mapping.end;
    }
    // The last mapping may extend past the range, hence the cap. From 0x1800 with limit 0x1000, a
    // mapping 0x1000-0x2000 followed by a gap gives 0x800.
    return static_cast<std::size_t>((reached < wanted ? reached : wanted) - address);
}

} // namespace

bool IsMemoryAccessible(const void* address, std::size_t size, MemoryAccess access) {
    if (size == 0) return true;
    const auto start = reinterpret_cast<std::uintptr_t>(address);
    if (start + size < start) return false; // wraps around the address space
    return AccessibleLength(start, size, access) == size;
}

bool IsReadableText(const char* address, std::size_t limit) {
    if (limit == 0) return true;
    const std::size_t readable =
        AccessibleLength(reinterpret_cast<std::uintptr_t>(address), limit, MemoryAccess::kRead);
    if (readable == limit) return true;
    // The search stays within the readable prefix, so a terminator before the first forbidden byte
    // suffices.
    return readable != 0 && std::memchr(address, '\0', readable) != nullptr;
}

} // namespace platform
