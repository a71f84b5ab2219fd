/*
 * Moves reflected values to or from a raw archive as bare bytes, with no names or type marks
 * beside them. A reader must therefore ask for the same types in the same order as the writer did.
 * Numbers, vectors, colours and angles share one byte mover, while bool and string have paths of
 * their own. The archive's direction is asked on each move.
 */
#include <zurtl/files/streams/raw_archive.h>
#include <zurtl/math/angles.h>
#include <zurtl/math/color.h>
#include <zurtl/math/vector.h>
#include <zurtl/script/reflection/serializator.h>

#include <cstdint>

namespace meta {
namespace {

constexpr std::uint32_t kIgnoresNames = 0;

// The stored widths; the values are moved as their bytes, which are little-endian here.
static_assert(sizeof(bool) == 1 && sizeof(int) == 4 && sizeof(float) == 4 && sizeof(double) == 8);
// A size that changed here would shift every value stored after it: a Vector3 takes exactly 12
// bytes, and the next field starts right behind.
static_assert(sizeof(mt::Vector2) == 8 && sizeof(mt::Vector3) == 12 && sizeof(mt::Angles) == 12);
static_assert(sizeof(mt::Color3) == 12 && sizeof(mt::Color4) == 16);

} // namespace

// The archive is held by pointer, so it must outlive the serializator.
BinarySerializator::BinarySerializator(io::RawArchive& archive)
    : Serializator(kIgnoresNames, archive.IsWriting()), m_archive(&archive) {}

// T must be a type that can be copied as plain bytes, which is why strings don't come through
// here.
template <typename T>
void BinarySerializator::MoveBytes(T& value) {
    if (m_archive->IsWriting()) {
        m_archive->Write(&value, sizeof value);
    } else {
        // A short read leaves the field as it was.
        T read = value;
        if (m_archive->Read(&read, sizeof read) == sizeof read) value = read;
    }
}

void BinarySerializator::Serialize(mt::Color4& value, const com::zustring&) { MoveBytes(value); }
void BinarySerializator::Serialize(mt::Color3& value, const com::zustring&) { MoveBytes(value); }
void BinarySerializator::Serialize(mt::Angles& value, const com::zustring&) { MoveBytes(value); }
void BinarySerializator::Serialize(mt::Vector3& value, const com::zustring&) { MoveBytes(value); }
void BinarySerializator::Serialize(mt::Vector2& value, const com::zustring&) { MoveBytes(value); }
void BinarySerializator::Serialize(double& value, const com::zustring&) { MoveBytes(value); }
void BinarySerializator::Serialize(float& value, const com::zustring&) { MoveBytes(value); }
void BinarySerializator::Serialize(unsigned int& value, const com::zustring&) { MoveBytes(value); }
void BinarySerializator::Serialize(int& value, const com::zustring&) { MoveBytes(value); }

void BinarySerializator::Serialize(bool& value, const com::zustring&) {
    // Any non-zero byte reads as true, so that a damaged byte never makes an invalid bool.
    unsigned char byte = value ? 1 : 0;
    if (m_archive->IsWriting()) {
        // True is stored as 1 and false as 0; a read finding 2 still gives true, and a failed read
        // keeps the old value.
        m_archive->Write(&byte, 1);
    } else if (m_archive->Read(&byte, 1) == 1) {
        value = byte != 0;
    }
}

void BinarySerializator::Serialize(com::zustring& value, const com::zustring&) {
    if (m_archive->IsWriting()) {
        m_archive->WriteString(value);
    } else {
        m_archive->ReadString(value);
    }
}

} // namespace meta
