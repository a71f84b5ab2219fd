#pragma once

#include <zurtl/core/text/zustring.h>

#include <cstddef>
#include <cstdint>

/// The three keys of the traditional zip encryption, which decrypt an entry's bytes in the order they are stored.
/// A plain value: copying it keeps the place in the entry, which is how a reader goes back to the start.
class ZipKeys {
public:
    static constexpr std::size_t kHeaderSize = 12;

    /// The keys of `password`, ready for the entry's encryption header.
    explicit ZipKeys(const com::zustring& password);

    /// Decrypts a copy of the encryption header; true when its last byte is `check`, the byte that the writer took
    /// from the entry's CRC or time. The keys then stand at the entry's data.
    bool AcceptHeader(const unsigned char (&header)[kHeaderSize], unsigned char check);
    void Decrypt(unsigned char* bytes, std::size_t size);

private:
    void Update(unsigned char plain);

    std::uint32_t m_keys[3];
};
