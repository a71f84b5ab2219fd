#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

namespace io {
class RawArchive;
} // namespace io

namespace meta {
class Table;
} // namespace meta

/// A loaded object pack: the image that `pk::DynamicPack` wrote, read in one piece, its offsets turned back into
/// pointers, its classes' after-load hooks run and their custom data restored. The objects are used in place.
///
///     pk::Pack pack("levels/level1.pak", &context, "level pack 3");   // throws on any failure
///     auto* level = static_cast<Level*>(pack.GetObjectInternal("level", &Level::m_classMetaData));
///
/// The file is checked throughout: a wrong signature, an unregistered class and classes laid out otherwise than
/// when the pack was built are the three `pk::` exceptions; a damaged structure (a failed check point, a short
/// file, a class index, offset or count outside the image, blocks that overlap, a pointer or named object that does
/// not lead to where an object of its class begins) is the raw archive's error, the format error for what lies
/// inside the image. A constructor that throws leaves nothing behind: if
/// after-load hooks had run, the release hooks run too.
///
/// Each named object has a reference word before it: hosts count their uses up in it, `ReleaseResource` counts one
/// down (never below zero), and the pack is still captured while any word is not zero. The pack owns its image;
/// pointers into it die with it. The host's thread only.
namespace pk {

struct InitContext;

class ZURTL_API Pack {
public:
    Pack(const com::zustring& fileName, const InitContext* context, const com::zustring& signature);
    /// Clears the pack's pointers, runs the release hooks and frees the image.
    ~Pack();
    Pack(const Pack&) = delete;
    Pack& operator=(const Pack&) = delete;

    /// The named object, or null when the pack has no such name or, with a `table`, when the object's class is
    /// not `table` and does not derive from it.
    [[nodiscard]] void* GetObjectInternal(const com::zustring& name, const meta::Table* table) const;
    /// Counts one use of a named object down; other addresses and words already at zero are left alone.
    void ReleaseResource(void* object);
    [[nodiscard]] bool HaveCapturedResources() const;
    /// "<name> refs: <count>\n\r" for each named object still in use, in name order.
    [[nodiscard]] com::zustring GetCapturedResourcesString() const;
    /// Reads the custom data of the second pass from the file again.
    void RestoreCustomData();

    /// True when the address lies in the pack's image.
    [[nodiscard]] bool Contains(const void* address) const;
    [[nodiscard]] const com::zustring& GetFileName() const { return m_fileName; }

private:
    struct Named {
        std::uint32_t offset;
        std::uint32_t count;
        const meta::Table* table;
    };
    struct ByBytes {
        bool operator()(const com::zustring& a, const com::zustring& b) const {
            return std::string_view(a) < std::string_view(b);
        }
    };
    /// A class of the file, with what the loader needs of it.
    struct ClassInfo;
    struct Block {
        std::uint32_t offset;
        std::uint32_t count;
        const ClassInfo* info;
    };
    struct Plans;

    void Load(const com::zustring& signature);
    void ReadClasses(io::RawArchive& archive, std::uint32_t count, std::uint32_t checksum);
    /// Checks every block against the image and the others, and notes where its objects begin.
    void IndexBlocks(io::RawArchive& archive);
    /// Reads the image and restores its pointers.
    void ReadAndRestoreImage(io::RawArchive& archive);
    void ReadNamedObjects(io::RawArchive& archive, std::uint32_t count);
    void RunAfterLoadHooks();
    void RestorePass(io::RawArchive& archive, std::uint8_t pass);
    void Release();
    [[nodiscard]] std::uint32_t BlockCount() const;
    [[nodiscard]] Block BlockAt(std::uint32_t index) const;
    [[nodiscard]] unsigned char* Base() const { return reinterpret_cast<unsigned char*>(m_image.get()); }
    [[nodiscard]] unsigned char* ElementAt(const Block& block, std::uint32_t element) const;
    /// The reference word of the named object at that address, or null.
    [[nodiscard]] unsigned char* FindReferenceWord(const void* object) const;

    std::unique_ptr<std::max_align_t[]> m_image;
    std::uint32_t m_imageSize = 0;
    std::map<com::zustring, Named, ByBytes> m_named;
    std::vector<std::uint32_t> m_namedOffsets;
    std::vector<ClassInfo> m_classes;
    /// The blocks as the file holds them: image offset, element count and class index, 4 bytes each.
    std::vector<unsigned char> m_blockRecords;
    const InitContext* m_context;
    std::uint32_t m_customDataPosition = 0;
    com::zustring m_fileName;
    std::unique_ptr<Plans> m_plans;
    /// Whether any class of the pack has hooks, or custom data of each pass: else those walks are left out.
    bool m_anyHooks = false;
    bool m_anyCustom[2] = {false, false};
    bool m_hooksRan = false;
};

} // namespace pk
