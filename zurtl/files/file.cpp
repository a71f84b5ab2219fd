/*
 * Builds text reading and writing on the byte calls that each kind of file supplies, and does the
 * arithmetic the kinds share for sizes, seeks and in-memory reads. Token reading must take one
 * byte too many to see a delimiter, so it puts that byte back through SetLookAhead. The kind's own
 * one-byte Read has to hand it out again through TakeLookAhead, or the byte is lost to the next
 * reader.
 */
#include <zurtl/files/file.h>

#include <zurtl/files/file_exceptions.h>

#include <cstring>
#include <limits>

namespace {

// Tokens are gathered in pieces of this many characters before they are appended.
constexpr unsigned kTokenPiece = 511;

// strchr also finds the terminating zero of the list, so without the test for it a zero byte would
// count as a delimiter. A null list has no delimiters.
bool IsDelimiter(const char* delimiters, char c) {
    return delimiters && c != '\0' && std::strchr(delimiters, c) != nullptr;
}

} // namespace

ZuFile::ZuFile() = default;

ZuFile::ZuFile(const ZuFileName& name, unsigned mode)
    : m_binary((mode & kTextMode) == 0), m_mode(mode), m_name(name), m_lookAheadSet(false), m_lookAhead(0) {}

ZuFile::~ZuFile() = default;

void ZuFile::Open(const ZuFileName& name, unsigned mode) { SetNameAndMode(name, mode); }

void ZuFile::SetNameAndMode(const ZuFileName& name, unsigned mode) {
    m_name = name;
    m_mode = mode;
    m_binary = (mode & kTextMode) == 0;
    // A byte kept from the file opened before would otherwise be the first one read from the new
    // file.
    m_lookAheadSet = false;
}

com::zustring ZuFile::GetFileName() const { return m_name.GetFullName(); }

bool ZuFile::TakeLookAhead(void* buffer, std::uint64_t bytes) {
    if (bytes != 1 || !m_lookAheadSet) return false;
    *static_cast<char*>(buffer) = m_lookAhead;
    m_lookAheadSet = false;
    return true;
}

bool ZuFile::ByteCount(unsigned size, unsigned count, unsigned& bytes) {
    const std::uint64_t product = static_cast<std::uint64_t>(size) * count;
    if (product > std::numeric_limits<unsigned>::max()) return false;
    bytes = static_cast<unsigned>(product);
    return true;
}

unsigned ZuFile::ReadFromMemory(void* buffer, unsigned size, unsigned count, const char* data, unsigned length,
                                unsigned& position) {
    const std::uint64_t bytes = static_cast<std::uint64_t>(size) * count;
    if (bytes == 0) return 0;
    if (TakeLookAhead(buffer, bytes)) return 1;
    // The sum is 64-bit and cannot wrap. With 10 bytes and position 8, a read of 4 gives 12 > 10
    // and throws with the position still 8.
    if (position + bytes > length) throw endOfFile();
    std::memcpy(buffer, data + position, bytes);
    position += static_cast<unsigned>(bytes);
    return static_cast<unsigned>(bytes);
}

unsigned ZuFile::SeekWithin(int offset, OriginTypes origin, unsigned position, unsigned size) {
    std::int64_t target = offset;
    switch (origin) {
        case kFromBegin:
            break;
        case kFromCurrent:
            target += position;
            break;
        case kFromEnd:
            target += size;
            break;
        default:
            throw badSeek();
    }
    // The end itself is a valid position: with 100 bytes, -10 from the end gives 90 and 0 gives
    // 100, but 1 gives 101 and throws.
    if (target < 0 || target > size) throw badSeek();
    return static_cast<unsigned>(target);
}

unsigned ZuFile::Write(const char* text) {
    // One block rather than a call per character: every kind writes a block exactly as it writes its bytes one by
    // one, line-end translation included.
    const unsigned length = text ? static_cast<unsigned>(std::strlen(text)) : 0;
    unsigned written = length ? Write(text, length, 1) : 0;
    if (m_binary) {
        const char terminator = '\0';
        written += Write(&terminator, 1, 1);
    }
    return written;
}

unsigned ZuFile::Write(const com::zustring& text) { return Write(text.c_str()); }

// Text between escapes goes out in whole runs without a zero. For a"b the writes are a, \" and b:
// 4 bytes in a text file, 5 in a binary one.
unsigned ZuFile::WriteTranslated(const com::zustring& text) {
    unsigned written = 0;
    const char* run = text.data();
    const char* const end = text.data() + text.length();
    for (const char* c = run; c != end; ++c) {
        if (*c != '"' && *c != '\\') continue;
        if (c != run) written += Write(run, static_cast<unsigned>(c - run), 1);
        const char pair[3] = {'\\', *c, '\0'};
        written += Write(pair);
        run = c + 1;
    }
    if (run != end) written += Write(run, static_cast<unsigned>(end - run), 1);
    return written;
}

// The delimiter stays pending, so a second call with the same delimiters yields an empty token
// unless SkipDelimiters runs in between. A zero byte is consumed instead.
unsigned ZuFile::Read(com::zustring& token, const char* delimiters) {
    if (!IsOpen()) throw readError();
    token.clear();
    char piece[kTokenPiece];
    unsigned length = 0;
    for (;;) {
        char c = '\0';
        try {
            Read(&c, 1, 1);
        } catch (const endOfFile&) { c = '\0'; }
        if (IsDelimiter(delimiters, c)) {
            SetLookAhead(c);
            break;
        }
        if (c == '\0') break;
        piece[length++] = c;
        if (length == kTokenPiece) {
            token.append(piece, length);
            length = 0;
        }
    }
    token.append(piece, length);
    return 1;
}

void ZuFile::SkipDelimiters(const char* delimiters) {
    while (!IsEof()) {
        char c = '\0';
        try {
            if (Read(&c, 1, 1) == 0) return;
        } catch (const ZuFileException&) { return; }
        if (!IsDelimiter(delimiters, c)) {
            SetLookAhead(c);
            return;
        }
    }
}

unsigned ZuFile::LookChar(char& c) {
    if (!IsOpen()) return 0;
    // A byte already waiting is taken here and put back below, so repeated calls deliver the same
    // byte.
    const unsigned got = Read(&c, 1, 1);
    SetLookAhead(c);
    return got;
}
