#pragma once

#include <zurtl/core/export.h>
#include <zurtl/files/zip/zip_keys.h>

#include <cstdint>
#include <memory>
#include <optional>

struct ZipArchive;
class ZipArchiveFile;
struct ZipEntry;

namespace platform {
class RawInflater;
}

/// Reads one entry of a zip archive: stored or deflated, and decrypted when encrypted. Readers share the archive's
/// open file, which they read at their own offsets through their own input buffers, so they are independent; the
/// file stays open while a reader needs it.
/// Sizes and the CRC come from the archive's directory, which is right also where the local header leaves them to a
/// data descriptor. Knowing the size, a deflated entry that one read takes whole, or that is small, is inflated at
/// once, which is much faster than in steps; should that fail, it is read in steps from the start, so that damage is
/// found and reported the same way.
///
/// The bytes delivered are checked against the entry's CRC when a read reaches the end of the entry: a mismatch
/// marks the reader damaged (`IsDamaged`), and so does data that ends, breaks or is cut before the entry's size.
/// Its owner fails that read: damaged or cut data never passes as good, nor as a short entry. One thread at a time.
class ZURTL_API ZipEntryReader {
public:
    /// The most bytes read from the archive at a time: large enough that inflating a big entry costs little more
    /// than inflating it from memory. A smaller entry's buffer holds just its data.
    static constexpr unsigned kInputSize = 65536;
    /// The largest deflated entry inflated at once into a buffer of the reader's own when it is read in pieces;
    /// larger ones stream, unless a single read takes the whole entry.
    static constexpr unsigned kWholeSize = 1u << 20;

    /// A reader at the start of the entry, or null when it cannot be opened: a bad local header, data beyond the
    /// end of the file, a method other than stored and deflated, an unsupported entry, or a wrong password (then
    /// `wrongPassword` is set).
    static std::unique_ptr<ZipEntryReader> Open(const ZipArchive& archive, const ZipEntry& entry, bool& wrongPassword);

    ~ZipEntryReader();
    ZipEntryReader(const ZipEntryReader&) = delete;
    ZipEntryReader& operator=(const ZipEntryReader&) = delete;

    /// Up to `size` bytes from the position: fewer only at the end of the entry, or where its data is cut or broken
    /// (then the reader is damaged).
    unsigned Read(void* buffer, unsigned size);
    /// Moves to `offset` from the start (0), the position (1) or the end (2); false for another origin, a target
    /// outside the entry, or data that ends before the target. Stored entries that are not encrypted move at once;
    /// the others read up to the target, from the start when it lies behind.
    bool Seek(std::int64_t offset, int origin);

    [[nodiscard]] unsigned Size() const { return m_size; }
    /// The bytes delivered so far.
    [[nodiscard]] unsigned Position() const { return m_position; }
    /// Every byte delivered, or the data ended early (damaged).
    [[nodiscard]] bool AtEnd() const { return m_position >= m_size || m_ended; }
    /// The entry was read to its end and its bytes do not match its CRC, or its data ended before its size.
    [[nodiscard]] bool IsDamaged() const { return m_damaged; }

private:
    ZipEntryReader() = default;

    unsigned ReadStored(unsigned char* buffer, unsigned size);
    unsigned ReadDeflated(unsigned char* buffer, unsigned size);
    unsigned ReadStepped(unsigned char* buffer, unsigned size);
    /// Inflates the whole entry into `output` (room for `Size` bytes) at once; false when that fails, and then the
    /// stream is back at its start, to be read in steps.
    bool InflateWhole(unsigned char* output);
    unsigned ReadInflated(unsigned char* buffer, unsigned size);
    /// Refills the input from the archive; leaves it empty when the data is used up or cannot be read.
    void FillInput();
    void EndEarly();
    void Account(const unsigned char* bytes, unsigned size);
    void Rewind();

    std::shared_ptr<const ZipArchiveFile> m_file;
    std::uint64_t m_dataOffset = 0;  ///< where the data starts, after any encryption header
    std::uint32_t m_storedBytes = 0; ///< the data's bytes in the archive
    std::uint32_t m_storedLeft = 0;  ///< of those, not read yet
    std::uint32_t m_size = 0;
    std::uint32_t m_expectedCrc = 0;
    std::uint32_t m_crc = 0;
    std::uint32_t m_position = 0;
    bool m_stored = false;
    bool m_crcCovers = true; ///< the running CRC holds every byte from the start up to the position
    bool m_ended = false;
    bool m_damaged = false;
    std::optional<ZipKeys> m_startKeys; ///< the keys at the data's start; none when not encrypted
    std::optional<ZipKeys> m_keys;
    std::unique_ptr<platform::RawInflater> m_inflater; ///< deflated entries read in steps only
    std::unique_ptr<unsigned char[]> m_input;
    std::unique_ptr<unsigned char[]> m_inflated; ///< the whole entry, when inflated at once for reads in pieces
    std::uint32_t m_inflatedCrc = 0;
    bool m_wholeTried = false;    ///< inflating at once was tried for this entry
    bool m_streamStarted = false; ///< the inflater is ready for steps from the data's start
    unsigned m_inputSize = 0;
    unsigned m_inputStart = 0;
    unsigned m_inputEnd = 0;
};
