/*
 * Runs the key schedule of the traditional zip encryption. The password, then the encryption
 * header, then the entry's data all pass through the same three keys, so they must come in that
 * order, with no byte skipped or repeated.
 */
#include <zurtl/files/zip/zip_keys.h>

#include <zurtl/platform/checksums.h>

namespace {

// The published start values and multiplier of the traditional encryption.
constexpr std::uint32_t kStartKeys[3] = {0x12345678u, 0x23456789u, 0x34567890u};
constexpr std::uint32_t kKeyMultiplier = 0x08088405u;

std::uint32_t CrcStep(const std::uint32_t* table, std::uint32_t crc, unsigned char byte) {
    return table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
}

} // namespace

ZipKeys::ZipKeys(const com::zustring& password) : m_keys{kStartKeys[0], kStartKeys[1], kStartKeys[2]} {
    for (std::size_t i = 0; i < password.length(); ++i) Update(static_cast<unsigned char>(password[i]));
}

// Each key feeds the next: the second takes the low byte of the new first key, the third the top
// byte of the new second. Reordering these lines changes the key stream. The arithmetic wraps at
// 32 bits.
void ZipKeys::Update(unsigned char plain) {
    static const std::uint32_t* const table = platform::Crc32Table();
    m_keys[0] = CrcStep(table, m_keys[0], plain);
    m_keys[1] = (m_keys[1] + (m_keys[0] & 0xFF)) * kKeyMultiplier + 1;
    m_keys[2] = CrcStep(table, m_keys[2], static_cast<unsigned char>(m_keys[1] >> 24));
}

void ZipKeys::Decrypt(unsigned char* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        // A third key of 0x34567890 gives t = 0x7892, and bits 8 to 15 of 0x7892 * 0x7893 give the
        // key byte 0xAB.
        const std::uint32_t t = (m_keys[2] & 0xFFFF) | 2;
        bytes[i] = static_cast<unsigned char>(bytes[i] ^ ((t * (t ^ 1)) >> 8));
        // The keys advance by the decrypted byte, so this must follow the XOR.
        Update(bytes[i]);
    }
}

bool ZipKeys::AcceptHeader(const unsigned char (&header)[kHeaderSize], unsigned char check) {
    unsigned char plain[kHeaderSize];
    for (std::size_t i = 0; i < kHeaderSize; ++i) plain[i] = header[i];
    // This moves the keys on by 12 bytes even when the check then fails.
    Decrypt(plain, kHeaderSize);
    return plain[kHeaderSize - 1] == check;
}
