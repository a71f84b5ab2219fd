#pragma once

#include <zurtl/core/export.h>
#include <zurtl/script/reflection/class_table.h>
#include <zurtl/script/reflection/internal_link_entry.h>

#include <cstdint>

namespace io {
class RawArchive;
} // namespace io

/// The items by which a class table tells object packs how to copy, store and restore an object, beside
/// `pk::InternalLinkEntry` (kind 11, a pointer to one object of the pack):
///
///     struct Mesh { Vertex* vertices; std::uint32_t vertexCount; std::vector<Part> parts; Material material; };
///     static meta::Entry s_meshEntries[] = {
///         {meta::kInternalArray, 0, meta::MakeItem<pk::InternalArrayEntry>(offsetof(Mesh, vertices), &s_vertexTable,
///                                                                           offsetof(Mesh, vertexCount))},
///         {meta::kEmbeddedVector, 0, meta::MakeItem<pk::EmbeddedVectorEntry>(offsetof(Mesh, parts), &s_partTable)},
///         {meta::kEmbeddedObject, 0, meta::MakeItem<pk::EmbeddedObjectEntry>(offsetof(Mesh, material),
///                                                                            &s_materialTable)},
///         {}};
///
/// Pointer, vector and reference members are followed in the class's own table and in its ancestors'; custom data
/// (kind 13) and hooks (kind 14) only in the class's own table, and only the first of each kind.
namespace pk {

/// The opaque context that a pack hands to every after-load hook.
struct ZURTL_API InitContext {
    std::uint32_t m_data = 0;
};

/// A pointer to an array of objects of the pack (kind 12), whose element count is the u32 member at `m_countOffset`.
class ZURTL_API InternalArrayEntry : public meta::Item, public PtrEntryBase {
public:
    InternalArrayEntry(std::uint32_t offset, const meta::Table* const* target, std::uint32_t countOffset)
        : PtrEntryBase{offset, target}, m_countOffset(countOffset) {}
    ~InternalArrayEntry() override;

    std::uint32_t m_countOffset;
};

/// An object of another reflected class held inside the object (kind 15).
class ZURTL_API EmbeddedObjectEntry : public meta::Item, public PtrEntryBase {
public:
    EmbeddedObjectEntry(std::uint32_t offset, const meta::Table* const* target) : PtrEntryBase{offset, target} {}
    ~EmbeddedObjectEntry() override;
};

/// A `std::vector` member of objects of a reflected class (kind 16); in a loaded pack it points into the pack and
/// must not grow or be destroyed.
class ZURTL_API EmbeddedVectorEntry : public meta::Item, public PtrEntryBase {
public:
    EmbeddedVectorEntry(std::uint32_t offset, const meta::Table* const* target) : PtrEntryBase{offset, target} {}
    ~EmbeddedVectorEntry() override;
};

/// A pointer to anywhere inside an object of the same pack, not only its start (kind 17).
class ZURTL_API PackReferenceEntry : public meta::Item {
public:
    explicit PackReferenceEntry(std::uint32_t offset) : m_offset(offset) {}
    ~PackReferenceEntry() override;

    std::uint32_t m_offset;
};

/// Data that a class writes beside the image (kind 13), element by element, in pass 0 or pass 1. Saving is given
/// the object in the builder's memory, loading the object in the pack.
class ZURTL_API CustomDataEntry : public meta::Item {
public:
    using SaveFunction = void (*)(const void* object, io::RawArchive& archive);
    using LoadFunction = void (*)(void* object, io::RawArchive& archive);

    CustomDataEntry(SaveFunction save, LoadFunction load, std::uint8_t pass)
        : m_save(save), m_load(load), m_pass(pass) {}
    ~CustomDataEntry() override;

    SaveFunction m_save;
    LoadFunction m_load;
    std::uint8_t m_pass;
};

/// Called for each object of the class once its pack is loaded and its pointers restored, and before the pack lets
/// it go (kind 14). Either may be null.
class ZURTL_API PackHooksEntry : public meta::Item {
public:
    using AfterLoadFunction = void (*)(void* object, const InitContext* context);
    using BeforeReleaseFunction = void (*)(void* object);

    PackHooksEntry(AfterLoadFunction afterLoad, BeforeReleaseFunction beforeRelease)
        : m_afterLoad(afterLoad), m_beforeRelease(beforeRelease) {}
    ~PackHooksEntry() override;

    AfterLoadFunction m_afterLoad;
    BeforeReleaseFunction m_beforeRelease;
};

} // namespace pk
