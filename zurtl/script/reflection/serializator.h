#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/math/math_forward.h>

#include <cstdint>

class ZuChunkNode;

namespace io {
class RawArchive;
} // namespace io

namespace lua {
class TableLinkBase;
} // namespace lua

namespace rtl {
class Archive;
} // namespace rtl

/// Moves the named fields of a reflected object to and from a medium, one call per field. The direction is fixed
/// when the serialiser is made, so one function of the object's class serves saving and loading alike:
///
///     void Lamp::Serialize(meta::Serializator& s) {
///         s.Serialize(m_brightness, "f_brightness");
///         s.Serialize(m_colour, "c3_colour");
///     }
///     meta::ChunkSerializator toChunk(node, true);      // or a BinarySerializator, a LuaSerializator
///     lamp.Serialize(toChunk);
///
/// The media: a chunk node (scalars become items, math values child nodes; doubles are narrowed to float), a raw
/// archive (raw bytes in call order, names ignored) and a script table reached through a table link (fields of the
/// table at a dotted path).
///
/// 64-bit integers, shorts and chars are not moved by any serialiser: those calls leave both the value and the
/// medium as they are. Stored files rely on this, since no medium has ever held them.
///
/// Failures: the chunk serialiser raises `rtl::SerializeException` for an item or node that cannot be written or
/// that reading misses; the binary one passes on the archive's errors; the script one raises nothing, and a field
/// missing from the table keeps its value. Serialisers hold no resources. The thread that owns the medium (for
/// scripts, the script layer's).
namespace meta {

class ZURTL_API Serializator {
public:
    Serializator(const Serializator&) = delete;
    Serializator& operator=(const Serializator&) = delete;
    virtual ~Serializator();

    virtual void Serialize(mt::Color4& value, const com::zustring& name) = 0;
    virtual void Serialize(mt::Color3& value, const com::zustring& name) = 0;
    virtual void Serialize(mt::Angles& value, const com::zustring& name) = 0;
    virtual void Serialize(mt::Vector3& value, const com::zustring& name) = 0;
    virtual void Serialize(mt::Vector2& value, const com::zustring& name) = 0;
    virtual void Serialize(com::zustring& value, const com::zustring& name) = 0;
    virtual void Serialize(double& value, const com::zustring& name) = 0;
    virtual void Serialize(float& value, const com::zustring& name) = 0;
    virtual void Serialize(std::uint64_t& value, const com::zustring& name) = 0;
    virtual void Serialize(std::int64_t& value, const com::zustring& name) = 0;
    virtual void Serialize(unsigned int& value, const com::zustring& name) = 0;
    virtual void Serialize(int& value, const com::zustring& name) = 0;
    virtual void Serialize(unsigned short& value, const com::zustring& name) = 0;
    virtual void Serialize(short& value, const com::zustring& name) = 0;
    virtual void Serialize(char& value, const com::zustring& name) = 0;
    virtual void Serialize(bool& value, const com::zustring& name) = 0;

    /// 1 for serialisers that find fields by name (chunk, script), 0 for the binary one, which ignores names.
    [[nodiscard]] std::uint32_t UsesNames() const { return m_usesNames; }
    /// True when writing to the medium, false when reading fields back.
    [[nodiscard]] bool IsStoring() const { return m_store; }

protected:
    Serializator(std::uint32_t usesNames, bool store) : m_usesNames(usesNames), m_store(store) {}

    std::uint32_t m_usesNames;
    bool m_store;
};

/// The operations of a concrete serialiser: the eleven field types it moves, defined by it, and the five it does
/// not move, which do nothing.
#define ZURTL_SERIALIZATOR_OPERATIONS                                                                                  \
    void Serialize(mt::Color4& value, const com::zustring& name) override;                                             \
    void Serialize(mt::Color3& value, const com::zustring& name) override;                                             \
    void Serialize(mt::Angles& value, const com::zustring& name) override;                                             \
    void Serialize(mt::Vector3& value, const com::zustring& name) override;                                            \
    void Serialize(mt::Vector2& value, const com::zustring& name) override;                                            \
    void Serialize(com::zustring& value, const com::zustring& name) override;                                          \
    void Serialize(double& value, const com::zustring& name) override;                                                 \
    void Serialize(float& value, const com::zustring& name) override;                                                  \
    void Serialize(std::uint64_t&, const com::zustring&) override {}                                                   \
    void Serialize(std::int64_t&, const com::zustring&) override {}                                                    \
    void Serialize(unsigned int& value, const com::zustring& name) override;                                           \
    void Serialize(int& value, const com::zustring& name) override;                                                    \
    void Serialize(unsigned short&, const com::zustring&) override {}                                                  \
    void Serialize(short&, const com::zustring&) override {}                                                           \
    void Serialize(char&, const com::zustring&) override {}                                                            \
    void Serialize(bool& value, const com::zustring& name) override;

/// Fields as the items and child nodes of one chunk node; names are matched without regard to case.
class ZURTL_API ChunkSerializator : public Serializator {
public:
    ChunkSerializator(ZuChunkNode* node, bool store);
    /// Over the archive's current node, storing when the archive stores; later moves of the archive's cursor do
    /// not affect it.
    explicit ChunkSerializator(rtl::Archive& archive);

    ZURTL_SERIALIZATOR_OPERATIONS

private:
    ZuChunkNode* m_node;
};

/// Fields as raw little-endian bytes in call order: bool 1 byte; int, unsigned int, float 4; double and
/// `mt::Vector2` 8; `mt::Vector3`, `mt::Angles`, `mt::Color3` 12; `mt::Color4` 16; a string as a u32 length and its
/// characters (a length above 500,000,000 is the archive's size error, and the string keeps its text). The
/// direction follows the archive's write mode at every call.
class ZURTL_API BinarySerializator : public Serializator {
public:
    explicit BinarySerializator(io::RawArchive& archive);

    ZURTL_SERIALIZATOR_OPERATIONS

private:
    template <typename T>
    void MoveBytes(T& value);

    io::RawArchive* m_archive;
};

/// Fields of the table at a dotted path from a link's table (an empty path is the link's table itself). Storing
/// makes the missing tables of the path; a value that puts nothing removes the field. Reading leaves a field whose
/// table or entry is missing as it was. `path` is referred to, not copied: it must outlive the serialiser.
class ZURTL_API LuaSerializator : public Serializator {
public:
    LuaSerializator(lua::TableLinkBase* link, const com::zustring& path, bool store);

    ZURTL_SERIALIZATOR_OPERATIONS

private:
    template <typename T>
    void Move(T& value, const com::zustring& name);

    lua::TableLinkBase* m_link;
    const com::zustring* m_path;
};

} // namespace meta
