// The walk over a compiled chunk that comes before the interpreter's loader sees it. The loader makes every array
// at the size its count gives before it reads a single element, so that one damaged count can ask for gigabytes
// out of a file of a kilobyte. The walk refuses any count that the bytes left cannot hold, allocating nothing.

#include <zurtl/platform/lua/lua_api.h>

#include <lua.hpp>

#include <cstdint>
#include <cstring>

namespace platform::lua {
namespace {

// One virtual machine instruction, as the interpreter of this build stores it.
using Instruction = std::uint32_t;

// The chunk header of this interpreter: signature, version 5.1, official format, little-endian, and the sizes of
// int, size_t, an instruction and a number, which is not integral.
constexpr unsigned char kHeader[] = {
    0x1B, 'L', 'u', 'a', 0x51, 0, 1, sizeof(int), sizeof(std::size_t), sizeof(Instruction), sizeof(lua_Number), 0};

// The constant kinds a chunk may hold.
constexpr unsigned char kNilConstant = LUA_TNIL;
constexpr unsigned char kBooleanConstant = LUA_TBOOLEAN;
constexpr unsigned char kNumberConstant = LUA_TNUMBER;
constexpr unsigned char kStringConstant = LUA_TSTRING;

// After a function's source name: its first and last line, then a byte each for its upvalue count, its parameter
// count, its vararg flag and its stack size.
constexpr std::size_t kFunctionHead = 2 * sizeof(int) + 4;

// The least bytes that each element of a counted array takes, so that a count can be checked against the rest.
constexpr std::size_t kLeastConstant = 1;
constexpr std::size_t kLeastString = sizeof(std::size_t);
constexpr std::size_t kLeastLocal = kLeastString + 2 * sizeof(int);
// Source, the head, and the six counts of an empty function.
constexpr std::size_t kLeastFunction = kLeastString + kFunctionHead + 6 * sizeof(int);

class ChunkWalk {
public:
    ChunkWalk(const char* bytes, std::size_t length)
        : m_at(reinterpret_cast<const unsigned char*>(bytes)), m_end(m_at + length) {}

    bool Walk() {
        if (!Skip(sizeof kHeader) || std::memcmp(m_at - sizeof kHeader, kHeader, sizeof kHeader) != 0) return false;
        return Function(0) && m_at == m_end;
    }

private:
    [[nodiscard]] std::size_t Left() const { return static_cast<std::size_t>(m_end - m_at); }

    bool Skip(std::size_t bytes) {
        if (bytes > Left()) return false;
        m_at += bytes;
        return true;
    }

    template <typename T>
    bool Read(T& value) {
        if (sizeof value > Left()) return false;
        std::memcpy(&value, m_at, sizeof value);
        m_at += sizeof value;
        return true;
    }

    // A count of elements of at least `least` bytes each, which the rest must be able to hold.
    bool Count(std::size_t least, int& count) {
        return Read(count) && count >= 0 && static_cast<std::size_t>(count) <= Left() / least;
    }

    bool String() {
        std::size_t length = 0;
        return Read(length) && Skip(length);
    }

    bool Constants() {
        int count = 0;
        if (!Count(kLeastConstant, count)) return false;
        for (int i = 0; i < count; ++i) {
            unsigned char kind = 0;
            if (!Read(kind)) return false;
            bool read = true;
            switch (kind) {
                case kNilConstant:
                    break;
                case kBooleanConstant:
                    read = Skip(1);
                    break;
                case kNumberConstant:
                    read = Skip(sizeof(lua_Number));
                    break;
                case kStringConstant:
                    read = String();
                    break;
                default:
                    return false;
            }
            if (!read) return false;
        }
        return true;
    }

    bool Function(int depth) {
        // The interpreter's own limit on nested functions while it loads.
        if (depth > LUAI_MAXCCALLS) return false;
        int count = 0;
        if (!String() || !Skip(kFunctionHead)) return false;
        if (!Count(sizeof(Instruction), count) || !Skip(count * sizeof(Instruction))) return false;
        if (!Constants() || !Count(kLeastFunction, count)) return false;
        for (int i = 0; i < count; ++i)
            if (!Function(depth + 1)) return false;
        // Debug information: lines, locals, upvalue names.
        if (!Count(sizeof(int), count) || !Skip(count * sizeof(int)) || !Count(kLeastLocal, count)) return false;
        for (int i = 0; i < count; ++i)
            if (!String() || !Skip(2 * sizeof(int))) return false;
        if (!Count(kLeastString, count)) return false;
        for (int i = 0; i < count; ++i)
            if (!String()) return false;
        return true;
    }

    const unsigned char* m_at;
    const unsigned char* m_end;
};

} // namespace

bool ChunkStructureIsSound(const char* bytes, std::size_t length) { return ChunkWalk(bytes, length).Walk(); }

} // namespace platform::lua
